// The job's user name and the country class and flag of the user's locale.
#include "render/context/user_region.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <string_view>

#include "framework/model/process_environment.h"

#include <win/wcsicmp.h>

namespace Qvpf {

namespace {

constexpr char16_t kUnknownUser[] = u"UnknownUser";

// The user's country as LOCALE_ICOUNTRY gives it.
bool UserCountry(int& country) {
  WCHAR text[8] = {};
  // The length counts the terminator: "81" gives 3, so the loop reads two digits; 0 is a failed
  // call and 1 an empty text.
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 8);
  if (length <= 1) return false;
  country = 0;
  for (int i = 0; i < length - 1; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    country = country * 10 + (text[i] - u'0');
  }
  return true;
}

struct CountryRow {
  int country;
  BYTE countryClass;
  BYTE flag;
};

constexpr CountryRow kCountries[] = {
    {7, 0, 0},   {20, 0, 0},  {27, 0, 0},  {30, 0, 0}, {31, 0, 0},  {32, 0, 0},  {33, 0, 0},  {34, 0, 0},  {36, 0, 0},
    {39, 0, 0},  {40, 0, 0},  {41, 0, 0},  {43, 0, 0}, {44, 0, 0},  {45, 0, 0},  {46, 0, 0},  {47, 0, 0},  {48, 0, 0},
    {49, 0, 0},  {61, 0, 0},  {64, 0, 0},  {90, 0, 0}, {91, 0, 0},  {212, 0, 0}, {351, 0, 0}, {353, 0, 0}, {358, 0, 0},
    {359, 0, 0}, {420, 0, 0}, {1, 4, 0},   {2, 4, 0},  {51, 3, 0},  {52, 3, 0},  {54, 3, 0},  {55, 3, 0},  {56, 3, 0},
    {57, 3, 0},  {58, 3, 0},  {593, 3, 0}, {60, 2, 0}, {62, 2, 0},  {63, 2, 0},  {65, 2, 0},  {66, 2, 0},  {82, 2, 0},
    {84, 2, 0},  {886, 2, 0}, {81, 1, 0},  {86, 2, 1}, {852, 2, 1},
};
static_assert(std::size(kCountries) == 50);

const CountryRow* FindCountry(int country) {
  for (const CountryRow& row : kCountries)
    if (row.country == country) return &row;
  return nullptr;
}

}  // namespace

LPWSTR GetJobUserName(LPWSTR buffer, DWORD size) {
  if (!buffer || size == 0) return nullptr;
  std::u16string name;
  WCHAR system[257] = {};
  DWORD length = 257;
  // On success the length includes the terminator, which is left out of the name.
  if (GetUserNameW(system, &length) && length > 1) name.assign(system, length - 1);
  if (name.empty() || _wcsicmp(name.c_str(), u"System") == 0) {
    std::u16string fallback;
    name.clear();
    // A default name is taken only when it fits with its terminator, else the user becomes
    // "UnknownUser"; a system name that is too long is cut below instead.
    if (GetDefaultUserName(fallback) && fallback.size() < size) name = fallback;
  }
  const size_t first = name.find_first_not_of(u"\u0020\u3000");
  if (first == std::u16string::npos) name = kUnknownUser;
  // When the name was replaced, first is still npos and substr would throw, so the replacement is
  // taken from 0.
  const std::u16string_view kept = std::u16string_view(name).substr(name == kUnknownUser ? 0 : first);
  // Leaves room for the terminator; a size of 1 gives an empty string.
  const size_t count = std::min<size_t>(kept.size(), size - 1);
  std::copy_n(kept.begin(), count, buffer);
  buffer[count] = 0;
  return buffer;
}

int GetRegionPaperClass(WORD* paperClass) {
  int country = 0;
  if (!paperClass || !UserCountry(country)) return 0;
  // The ranges leave out 55 and 593, which therefore get class 1.
  const bool letter = (country >= 1 && country <= 2) || (country >= 50 && country <= 54) ||
                      (country >= 56 && country <= 59) || (country >= 500 && country <= 592) ||
                      (country >= 594 && country <= 599);
  *paperClass = letter ? 0 : 1;
  return 1;
}

int GetCountryClass(BYTE* countryClass, BOOL fold) {
  int country = 0;
  if (!countryClass || !UserCountry(country)) return 0;
  const CountryRow* row = FindCountry(country);
  BYTE value = row ? row->countryClass : 0;
  // Class 2 becomes 1 and class 3 becomes 0, so a folded answer is 0, 1 or 4.
  if (fold && value == 2) value = 1;
  if (fold && value == 3) value = 0;
  *countryClass = value;
  return 1;
}

BYTE GetCountryFlag() {
  // 255 means not asked yet and 254 a failed read; neither is a flag of the table, so a failure is
  // stored and repeated as well.
  static std::atomic<BYTE> answer{255};
  const BYTE stored = answer.load();
  if (stored != 255) return stored;
  int country = 0;
  BYTE flag = 254;
  if (UserCountry(country)) {
    const CountryRow* row = FindCountry(country);
    flag = row ? row->flag : 0;
  }
  BYTE expected = 255;
  // When two threads get here at once, the first exchange wins; the other finds the stored flag in
  // expected and answers that.
  return answer.compare_exchange_strong(expected, flag) ? flag : expected;
}

}  // namespace Qvpf
