// The numbers the stored special pages keep in place of option keywords.
#include "framework/jobcontrol/special_pages_values.h"

#include <vector>

#include "framework/model/device_model_mgr.h"
#include "framework/model/features/feature_kind_support.h"

namespace Qvpf {

namespace {

// Translates between option keywords and the numbers stored for them. Build asks the manager for
// the options of each group's features and files each option under its masked "*Value:" number.
// Keyword then looks up by number, and Number searches by option text; both find nothing until
// Build has run.
struct ValueGroup {
  const char* features[2];  // in the order their options are gathered
  WORD mask;
};

// In the order of SpecialPagesValueGroup.
constexpr ValueGroup kValueGroups[kSpecialPagesValueGroupCount] = {
    {{"CoverOptions", nullptr}, 0xFF},
    {{"SPPaperSize", "SPPaperSize2nd"}, 0xFFFF},
    {{"SPPaperColor", "SPPaperColor2nd"}, 0xFF},
    {{"SPPaperType", "SPPaperType2nd"}, 0xFF},
    {{"CoverPrintingOptions", "BackCoverPrintingOptions"}, 0xFF},
    {{"InsertOptions", nullptr}, 0xFF},
    {{"ExceptionDuplex", nullptr}, 0xFF},
    {{"SPTray8Inserter", "SPTray8Inserter2nd"}, 0xFF},
    {{"Units", nullptr}, 0xFF},
};

// The enumerator indexes both kValueGroups and m_tables, so the two orders must stay equal.
size_t IndexOf(SpecialPagesValueGroup group) { return static_cast<size_t>(group); }

}  // namespace

void CSpecialPagesValueTables::Build(IDeviceModelMgr& manager) {
  for (size_t g = 0; g < kSpecialPagesValueGroupCount; ++g) {
    for (const char* feature : kValueGroups[g].features) {
      if (!feature) continue;
      std::vector<std::string> options;
      // A feature that cannot be read is passed over; the rest of the group is still gathered.
      if (FAILED(manager.GetOptionKeywords(feature, options, 0))) continue;
      for (const std::string& option : options) {
        std::vector<std::string> values;
        if (FAILED(manager.GetOptionAttributeList(feature, option, "*Value:", values)) || values.empty()) continue;
        // The mask drops the high bits: in an 8-bit group 300 (0x12C) is filed as 44 (0x2C).
        const auto number =
            static_cast<WORD>(static_cast<DWORD>(ReadSignedNumber(values.front())) & kValueGroups[g].mask);
        m_tables[g][number] = option;
      }
    }
  }
}

std::string CSpecialPagesValueTables::Keyword(SpecialPagesValueGroup group, WORD number) const {
  const auto& table = m_tables[IndexOf(group)];
  const auto found = table.find(number);
  return found == table.end() ? std::string() : found->second;
}

WORD CSpecialPagesValueTables::Number(SpecialPagesValueGroup group, const std::string& keyword) const {
  // The map runs in ascending order, so the first match has the smallest number.
  for (const auto& [number, option] : m_tables[IndexOf(group)])
    if (option == keyword) return number;
  return 0;
}

}  // namespace Qvpf
