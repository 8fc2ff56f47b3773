// Clock queries and the FILETIME / SYSTEMTIME conversions, checked against
// glibc's calendar (timegm / gmtime_r).
#include <gtest/gtest.h>

#include <ctime>
#include <random>

#include <win/testing.h>
#include <win/windows.h>

namespace {

// Checks the calendar conversions and the clock queries. Ticks and FileTime move a FILETIME to and
// from one 64-bit count of 100 ns units, Time builds SYSTEMTIME inputs, and kEpochTicks shifts
// between 1601 and the Unix epoch so that gmtime_r can serve as the reference. One test pins the
// clock and another reads the machine's, so the fixture resets the platform after each test.
constexpr ULONGLONG kEpochTicks = 116444736000000000ULL;  // 1970-01-01 as FILETIME

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
ULONGLONG Ticks(const FILETIME& ft) { return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }
FILETIME FileTime(ULONGLONG t) { return {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)}; }

// Leaves wDayOfWeek at 0; the conversion to FILETIME works from the date alone.
SYSTEMTIME Time(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  st.wMilliseconds = ms;
  return st;
}

class Clock : public ::testing::Test {
 protected:
  void TearDown() override { qvtest::Reset(); }
};

TEST_F(Clock, ConversionsAgreeWithTheCCalendar) {
  // A fixed seed repeats the same dates on every run, so a failure can be reproduced.
  std::mt19937_64 random(42);
  std::uniform_int_distribution<long long> seconds(-11644473600LL, 32503680000LL);  // 1601 .. 3000
  for (int i = 0; i < 2000; ++i) {
    const time_t t = seconds(random);
    tm expected{};
    gmtime_r(&t, &expected);
    // Before 1970 t is negative; the cast wraps and the unsigned sum wraps back. The lowest t,
    // -11644473600, cancels kEpochTicks and leaves just the 1230000 ticks.
    const ULONGLONG ticks = kEpochTicks + static_cast<ULONGLONG>(t * 10000000LL) + 1230000;  // + 123 ms
    const FILETIME ft = FileTime(ticks);
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the calendar numbers.
    EXPECT_EQ(st.wYear, expected.tm_year + 1900);
    EXPECT_EQ(st.wMonth, expected.tm_mon + 1);
    EXPECT_EQ(st.wDay, expected.tm_mday);
    EXPECT_EQ(st.wDayOfWeek, expected.tm_wday);
    EXPECT_EQ(st.wHour, expected.tm_hour);
    EXPECT_EQ(st.wMinute, expected.tm_min);
    EXPECT_EQ(st.wSecond, expected.tm_sec);
    EXPECT_EQ(st.wMilliseconds, 123);
    FILETIME back{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &back));
    EXPECT_EQ(Ticks(back), ticks);
  }
}

TEST_F(Clock, RefusesTimesWindowsRefuses) {
  // One fault in each: 29 February of a common year, month 13, a year before 1601, day 0, hour 24,
  // minute 60, millisecond 1000.
  const SYSTEMTIME bad[] = {Time(2023, 2, 29),
                            Time(2024, 13, 1),
                            Time(1600, 12, 31),
                            Time(2024, 1, 0),
                            Time(2024, 1, 1, 24),
                            Time(2024, 1, 1, 0, 60),
                            Time(2024, 1, 1, 0, 0, 0, 1000)};
  for (const auto& st : bad) {
    FILETIME ft{1, 1};
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  const SYSTEMTIME leap = Time(2024, 2, 29);
  FILETIME ft{};
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
  // The first value with the top bit set, which is already out of range for the conversion.
  const FILETIME too_late = FileTime(0x8000000000000000ULL);
  SYSTEMTIME st{};
  EXPECT_FALSE(FileTimeToSystemTime(&too_late, &st));
  const FILETIME zero = FileTime(0);
  ASSERT_TRUE(FileTimeToSystemTime(&zero, &st));
  EXPECT_EQ(st.wYear, 1601);
  EXPECT_EQ(st.wDayOfWeek, 1);  // a Monday
}

TEST_F(Clock, TestClockDrivesEveryQuery) {
  // The second argument is the local offset in minutes: 23:30 on the 9th becomes 01:00 on the
  // 10th.
  qvtest::SetClock(Time(2024, 3, 9, 23, 30, 15, 250), 90);
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  EXPECT_EQ(utc.wDay, 9);
  EXPECT_EQ(utc.wHour, 23);
  EXPECT_EQ(utc.wMilliseconds, 250);
  EXPECT_EQ(utc.wDayOfWeek, 6);  // a Saturday
  EXPECT_EQ(local.wDay, 10);     // UTC + 90 minutes crosses midnight
  EXPECT_EQ(local.wHour, 1);
  EXPECT_EQ(local.wMinute, 0);

  FILETIME now{}, local_now{};
  GetSystemTimeAsFileTime(&now);
  const SYSTEMTIME st = Time(2024, 3, 9, 23, 30, 15, 250);
  FILETIME expected{};
  SystemTimeToFileTime(&st, &expected);
  EXPECT_EQ(Ticks(now), Ticks(expected));
  ASSERT_TRUE(FileTimeToLocalFileTime(&now, &local_now));
  // 90 minutes in 100 ns units, 54000000000.
  EXPECT_EQ(Ticks(local_now) - Ticks(now), 90ULL * 60 * 10000000);

  const ULONGLONG ticks = GetTickCount64();
  qvtest::AdvanceClock(1500);
  // The exact difference shows that a set clock stands still between advances.
  EXPECT_EQ(GetTickCount64() - ticks, 1500u);
  // The 32-bit count is the low half of the 64-bit one.
  EXPECT_EQ(GetTickCount(), static_cast<DWORD>(GetTickCount64()));
}

TEST_F(Clock, MachineClockIsNow) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const long long unix_seconds = static_cast<long long>((Ticks(now) - kEpochTicks) / 10000000);
  // Two seconds of slack cover the gap between the two clock reads.
  EXPECT_LE(std::llabs(unix_seconds - static_cast<long long>(time(nullptr))), 2);
  const ULONGLONG before = GetTickCount64();
  Sleep(20);
  EXPECT_GE(GetTickCount64() - before, 20u);
}

}  // namespace
