// The driver's per-user registry root, named by the description.
#include "framework/description/user_registry_root.h"

#include "framework/base/text_convert.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/dxd_access.h"

namespace Qvpf {

std::u16string GetUserRegistryRoot(HANDLE printer) {
  // A description that does not load names no sub-key either.
  CDXDAccess access(FindPrinterDescription(printer));
  std::string subKey;
  if (!access.GetKeywordValue(nullptr, "*RegSubKey:", 0, subKey)) return u"Software\\Undefined\\Print Driver Data";
  return u"Software\\" + Utf8ToWide(subKey);
}

}  // namespace Qvpf
