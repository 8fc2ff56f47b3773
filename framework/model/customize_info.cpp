// An administrator's customization of a feature ("*CustomizeFlag:").
#include "framework/model/customize_info.h"

#include <cstdint>

#include "framework/model/device_model_mgr.h"
#include "framework/model/dm_lite_access.h"
#include "framework/model/driver_customize_info.h"

namespace Qvpf {

namespace {

// Answers whether a feature is customized or locked, and to which option, from its attributes.
// GetAttributeValues chooses the source, the manager or the cache, and the other questions are
// built on it. A missing or empty attribute counts as no customization, so the answer is then
// false. ParseWideNumber stands apart and uses only the digit helpers.
constexpr char kCustomizeFlag[] = "*CustomizeFlag:";
constexpr char kDefaultOption[] = "DefaultOption";
// The feature data cache knows the default by its statement keyword.
constexpr char kCacheDefaultOption[] = "*DefaultOption:";

// The value of a digit in the base, or -1.
int DigitValue(char16_t c, int base) {
  // Letters get their value whatever the base, and the last comparison sorts them out: 'a' is 10,
  // valid in base 16 but -1 in base 10.
  int value = -1;
  if (c >= u'0' && c <= u'9')
    value = c - u'0';
  else if (c >= u'a' && c <= u'f')
    value = c - u'a' + 10;
  else if (c >= u'A' && c <= u'F')
    value = c - u'A' + 10;
  return value < base ? value : -1;
}

// One or more digits of the base and nothing else; the value wraps at 32 bits.
bool ParseDigits(std::u16string_view digits, int base, std::uint32_t& value) {
  if (digits.empty()) return false;
  std::uint32_t result = 0;
  for (char16_t c : digits) {
    const int digit = DigitValue(c, base);
    if (digit < 0) return false;
    // Unsigned arithmetic makes the wrap well defined: 4294967296 gives 0.
    result = result * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  value = result;
  return true;
}

}  // namespace

HRESULT CCustomizeInfo::GetAttributeValues(const std::string& feature, const std::string& attribute,
                                           std::vector<std::string>& values) {
  // The manager is asked first; with neither source the call fails.
  if (m_pManager) return m_pManager->GetFeatureAttributeList(feature, attribute, values);
  if (m_pCache)
    return m_pCache->GetFeatureAttributeValue(feature, attribute == kDefaultOption ? kCacheDefaultOption : attribute,
                                              values);
  return E_FAIL;
}

bool CCustomizeInfo::GetCustomizeFlags(const std::string& feature, CCustomizeState& state) {
  std::vector<std::string> values;
  if (FAILED(GetAttributeValues(feature, kCustomizeFlag, values)) || values.empty()) return false;
  ParseCustomizeFlag(state, values.front());
  return true;
}

bool CCustomizeInfo::IsLocked(const std::string& feature) {
  CCustomizeState state;
  // A failed read ends the test before the flags are looked at, so the feature counts as not
  // locked. Flags of 0x6 satisfy both this and HasCustomizedDefault, 0x4 only this.
  return GetCustomizeFlags(feature, state) && (state.GetFlags() & CCustomizeState::kNotChange);
}

bool CCustomizeInfo::HasCustomizedDefault(const std::string& feature) {
  CCustomizeState state;
  return GetCustomizeFlags(feature, state) && (state.GetFlags() & CCustomizeState::kDefaultOption);
}

// Reads the default without looking at the flags, so it can succeed for a feature that is not
// customized. The output is written only on success.
bool CCustomizeInfo::GetDefaultOption(const std::string& feature, std::string& option) {
  std::vector<std::string> values;
  if (FAILED(GetAttributeValues(feature, kDefaultOption, values)) || values.empty()) return false;
  option = values.front();
  return true;
}

bool CCustomizeInfo::IsLockedToOption(const std::string& feature, const std::string& option) {
  std::string defaultOption;
  // The default is read only for a locked feature; without a default the answer is false.
  return IsLocked(feature) && GetDefaultOption(feature, defaultOption) && defaultOption == option;
}

bool CCustomizeInfo::IsCurrentDefaultOption(const std::string& feature, const std::string& option) {
  // The current option is asked of the manager alone, so an object built over the cache always
  // answers false.
  if (!m_pManager) return false;
  std::string current;
  std::string defaultOption;
  if (FAILED(m_pManager->GetCurrentOptionA(feature, current))) return false;
  return GetDefaultOption(feature, defaultOption) && defaultOption == option && current == option;
}

bool ParseWideNumber(const std::u16string& text, int* value) {
  if (!value) return false;
  const std::u16string_view view(text);
  // A bare "0x" is too short to count as hexadecimal; it is read as decimal and fails at the 'x'.
  // Signs and spaces fail too, and 0xFFFFFFFF gives -1.
  const bool hex = view.size() > 2 && view[0] == u'0' && (view[1] == u'x' || view[1] == u'X');
  std::uint32_t number = 0;
  if (!ParseDigits(hex ? view.substr(2) : view, hex ? 16 : 10, number)) return false;
  *value = static_cast<int>(number);
  return true;
}

}  // namespace Qvpf
