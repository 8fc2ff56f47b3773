// Conversions between the Windows time forms (FILETIME ticks of 100 ns since
// 1601-01-01, SYSTEMTIME fields) and the POSIX ones, shared by the clock, the
// file times and the test clock.
#include "base/time_convert.h"

namespace qvplat {

namespace {

// Turns ticks into calendar fields or a timespec and back. The calendar conversions split a time
// into whole days and a remainder, shift the day count between the 1601 and 1970 origins, and use
// DaysFromCivil and CivilFromDays, which undo each other. Both work in 400-year eras of 146097
// days. Arithmetic around 1970 is signed, because earlier times are negative there.
constexpr long long kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr long long kDaysFrom1601To1970 = 134774;

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the table unchecked.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a Gregorian date.
long long DaysFromCivil(int y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last. For
  // 1970-01-01 that gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and the sum comes to 0.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<long long>(era) * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
  z += 719468;
  // Division truncates toward zero, so negative days are moved back first to round the era down.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365: doe 135080 becomes 134991, which gives year
  // 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, so doy 306 gives mp 10, which is January, and day 1.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400) + (m <= 2);
}

}  // namespace

std::optional<ULONGLONG> SystemTimeToTicks(const SYSTEMTIME& st) {
  // The month is tested before DaysInMonth uses it. The last year allowed keeps the result below
  // 2^63 ticks.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999)
    return std::nullopt;
  const long long days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kDaysFrom1601To1970;
  const long long seconds = days * kSecondsPerDay + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
  return static_cast<ULONGLONG>(seconds) * kTicksPerSecond + st.wMilliseconds * kTicksPerMillisecond;
}

std::optional<SYSTEMTIME> TicksToSystemTime(ULONGLONG ticks) {
  if (ticks >= 0x8000000000000000ULL) return std::nullopt;
  // Drops anything finer than a millisecond, so a round trip through SYSTEMTIME can lose up to
  // 9999 ticks.
  const ULONGLONG ms_total = ticks / kTicksPerMillisecond;
  const long long seconds = static_cast<long long>(ms_total / 1000);
  const long long days = seconds / kSecondsPerDay;
  const long long in_day = seconds % kSecondsPerDay;
  int y;
  unsigned m, d;
  CivilFromDays(days - kDaysFrom1601To1970, y, m, d);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  st.wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
  st.wHour = static_cast<WORD>(in_day / 3600);
  st.wMinute = static_cast<WORD>(in_day / 60 % 60);
  st.wSecond = static_cast<WORD>(in_day % 60);
  st.wMilliseconds = static_cast<WORD>(ms_total % 1000);
  return st;
}

ULONGLONG TimespecToTicks(const timespec& ts) {
  const long long ticks = static_cast<long long>(ts.tv_sec) * static_cast<long long>(kTicksPerSecond) +
                          ts.tv_nsec / 100 + static_cast<long long>(kUnixEpochAsFiletime);
  // Times before 1601 become 0.
  return ticks < 0 ? 0 : static_cast<ULONGLONG>(ticks);
}

timespec TicksToTimespec(ULONGLONG ticks) {
  const long long since_epoch = static_cast<long long>(ticks) - static_cast<long long>(kUnixEpochAsFiletime);
  long long seconds = since_epoch / static_cast<long long>(kTicksPerSecond);
  long long rest = since_epoch % static_cast<long long>(kTicksPerSecond);
  // tv_nsec may not be negative, so a second is borrowed: one tick before 1970 becomes -1 s and
  // 999999900 ns.
  if (rest < 0) {
    rest += static_cast<long long>(kTicksPerSecond);
    --seconds;
  }
  return timespec{static_cast<time_t>(seconds), static_cast<long>(rest * 100)};
}

}  // namespace qvplat
