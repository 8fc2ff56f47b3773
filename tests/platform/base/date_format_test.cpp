// Dates, times and the time zone in a locale's own way, under the test
// clock and locale.
#include <gtest/gtest.h>

#include <string>

#include <win/testing.h>
#include <win/windows.h>

namespace {

class DateFormat : public ::testing::Test {
 protected:
  // Puts locale and clock back, so that a test which sets them does not affect the next.
  void TearDown() override { qvtest::Reset(); }
};

// Thursday, 17 December 2026, 14:05:09 local time.
constexpr SYSTEMTIME kDay{2026, 12, 4, 17, 14, 5, 9, 0};

// A positive result counts the closing NUL, so the text is one unit shorter; zero means failure.
std::u16string DateText(LCID lcid, DWORD flags, LPCWSTR picture) {
  WCHAR text[80] = {};
  const int n = GetDateFormatW(lcid, flags, &kDay, picture, text, 80);
  return n > 0 ? std::u16string(text, n - 1) : u"<failed>";
}

std::u16string TimeText(LCID lcid, DWORD flags, LPCWSTR picture) {
  WCHAR text[80] = {};
  const int n = GetTimeFormatW(lcid, flags, &kDay, picture, text, 80);
  return n > 0 ? std::u16string(text, n - 1) : u"<failed>";
}

TEST_F(DateFormat, EachLocaleWritesItsOwnDateAndTime) {
  const struct {
    LCID lcid;
    const char16_t* shortDate;
    const char16_t* longDate;
    const char16_t* time;
  } cases[] = {
      {0x0409, u"12/17/2026", u"Thursday, December 17, 2026", u"2:05:09 PM"},
      {0x0809, u"17/12/2026", u"17 December 2026", u"14:05:09"},
      {0x0407, u"17.12.2026", u"Donnerstag, 17. Dezember 2026", u"14:05:09"},
      {0x040C, u"17/12/2026", u"jeudi 17 d\u00e9cembre 2026", u"14:05:09"},
      {0x0411, u"2026/12/17", u"2026\u5e7412\u670817\u65e5", u"14:05:09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    EXPECT_EQ(DateText(c.lcid, DATE_SHORTDATE, nullptr), c.shortDate);
    EXPECT_EQ(DateText(c.lcid, DATE_LONGDATE, nullptr), c.longDate);
    EXPECT_EQ(TimeText(c.lcid, 0, nullptr), c.time);
  }
  EXPECT_EQ(TimeText(0x0409, TIME_NOSECONDS, nullptr), u"2:05 PM");
  // Text in single quotes is copied as it stands: ddd gives "Do", the comma and space stay, and
  // d.M.yy gives 17.12.26.
  EXPECT_EQ(DateText(0x0407, 0, u"ddd', 'd.M.yy"), u"Do, 17.12.26");
  // HH is the 24-hour form, the h in quotes is literal, and a single t gives just the first letter
  // of PM.
  EXPECT_EQ(TimeText(0x0409, 0, u"HH'h'mm t"), u"14h05 P");
}

TEST_F(DateFormat, TheUsersLocaleAndTheTestClockAreTheDefaults) {
  qvtest::SetLocale(0x0407);
  // 1 January 23:30 UTC plus 90 minutes is 2 January 01:00, so the date shows that the offset is
  // applied before the day is taken.
  qvtest::SetClock({2026, 1, 4, 1, 23, 30, 0, 0}, 90);
  WCHAR text[32] = {};
  ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, 32), 0);
  EXPECT_EQ(std::u16string(text), u"02.01.2026") << "local time is 90 minutes past UTC";
  TIME_ZONE_INFORMATION zone{};
  EXPECT_EQ(GetTimeZoneInformation(&zone), static_cast<DWORD>(TIME_ZONE_ID_UNKNOWN));
  // Bias is what has to be added to local time to reach UTC, hence the negative sign.
  EXPECT_EQ(zone.Bias, -90);
  EXPECT_EQ(std::u16string(zone.StandardName), u"UTC+01:30");
  qvtest::SetClock({2026, 1, 4, 1, 23, 30, 0, 0});
  GetTimeZoneInformation(&zone);
  EXPECT_EQ(std::u16string(zone.StandardName), u"UTC");
}

TEST_F(DateFormat, SizesAndRefusalsFollowTheLocaleProtocol) {
  // A null buffer of size 0 asks for the size: "12/17/2026" is 10 units, plus the NUL.
  EXPECT_EQ(GetDateFormatW(0x0409, DATE_SHORTDATE, &kDay, nullptr, nullptr, 0), 11);
  WCHAR small[4] = {};
  SetLastError(0);
  EXPECT_EQ(GetDateFormatW(0x0409, DATE_SHORTDATE, &kDay, nullptr, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The buffer is too small here as well, yet the unknown locale is what gets reported.
  EXPECT_EQ(GetDateFormatW(0x1234, DATE_SHORTDATE, &kDay, nullptr, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The result "17" would fit, so the refusal comes from joining a picture with a format flag.
  EXPECT_EQ(GetDateFormatW(0x0409, DATE_SHORTDATE, &kDay, u"d", small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

}  // namespace
