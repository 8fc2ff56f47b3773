// Resource references in description values.
#include "framework/description/resource_ref.h"

#include "framework/base/number_text.h"
#include "framework/base/text_convert.h"
#include "framework/description/dxd_access.h"
#include "framework/description/statement_keywords.h"

namespace Qvpf {

namespace {

constexpr std::string_view kReferenceStart = "RESDLL.";

}  // namespace

bool ParseResourceRef(CDeviceDescription_PlugIn* description, std::string_view text, std::u16string& module,
                      DWORD& id) {
  // The first "RESDLL." counts, wherever it stands in the value, and the key ends at the next dot.
  // In "RESDLL.Main.120" the key is "Main" and the id text "120"; everything behind that dot is
  // handed over as the number.
  const size_t start = text.find(kReferenceStart);
  if (start == std::string_view::npos) return false;
  const size_t keyStart = start + kReferenceStart.size();
  const size_t dot = text.find('.', keyStart);
  if (dot == std::string_view::npos) return false;
  const std::string key(text.substr(keyStart, dot - keyStart));
  const std::string idText(text.substr(dot + 1));
  DWORD number = 0;
  // The text is checked before the description is opened, so a value without a usable reference
  // costs no statement lookup.
  if (idText.empty() || !ParseUnsignedDecimal(idText.c_str(), number)) return false;

  CDXDAccess access(description);
  DDNodeRef feature{};
  DDNodeRef option{};
  if (!access.FindConstruct(nullptr, kFeatureStatement, "RESDLL", &feature) ||
      !access.FindConstruct(&feature, kOptionStatement, key.c_str(), &option))
    return false;
  std::string name;
  // The result is not checked: an option without "*Name:" leaves the name empty and still counts
  // as found.
  access.GetKeywordValue(&option, "*Name:", 0, name);
  module = Utf8ToWide(name);
  id = number;
  return true;
}

}  // namespace Qvpf
