// Locale fields and the preferred interface language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

namespace {

class LocaleInfo : public ::testing::Test {
 protected:
  void TearDown() override { qvtest::Reset(); }
};

std::u16string Text(LCID lcid, DWORD type) {
  WCHAR buffer[32] = {};
  const int n = GetLocaleInfoW(lcid, type, buffer, 32);
  return n > 0 ? std::u16string(buffer, n - 1) : u"<failed>";
}

DWORD LocaleNumber(LCID lcid, DWORD type) {
  // The seed matches no value expected here, so a call that writes nothing is noticed.
  DWORD value = 0xDEADBEEF;
  // LOCALE_RETURN_NUMBER writes a DWORD into the text buffer. Sizes are still counted in WCHARs,
  // so its 4 bytes are passed, and answered, as 2.
  EXPECT_EQ(GetLocaleInfoW(lcid, type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value), 2), 2);
  return value;
}

TEST_F(LocaleInfo, DefaultLocalesFollowTheTestLocale) {
  struct Case {
    LCID lcid;
    DWORD country;
    DWORD measure;
    std::u16string decimal;
    std::u16string name;
  };
  const std::vector<Case> cases = {
      {0x0409, 1, 1, u".", u"en-US"},  {0x0411, 81, 0, u".", u"ja-JP"}, {0x0407, 49, 0, u",", u"de-DE"},
      {0x040C, 33, 0, u",", u"fr-FR"}, {0x0809, 44, 0, u".", u"en-GB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    qvtest::SetLocale(c.lcid);
    // The two default identifiers must resolve to the locale just set, and so agree with the
    // explicit one.
    for (LCID which : {static_cast<LCID>(LOCALE_USER_DEFAULT), static_cast<LCID>(LOCALE_SYSTEM_DEFAULT), c.lcid}) {
      EXPECT_EQ(LocaleNumber(which, LOCALE_ICOUNTRY), c.country);
      EXPECT_EQ(LocaleNumber(which, LOCALE_IMEASURE), c.measure);
      const std::string country = std::to_string(c.country);
      EXPECT_EQ(Text(which, LOCALE_ICOUNTRY), std::u16string(country.begin(), country.end()));
      EXPECT_EQ(Text(which, LOCALE_IMEASURE), c.measure ? u"1" : u"0");
      EXPECT_EQ(Text(which, LOCALE_SDECIMAL), c.decimal);
      EXPECT_EQ(Text(which, LOCALE_SNAME), c.name);
    }
  }
}

TEST_F(LocaleInfo, NumbersAsTextAreDecimalButTheLanguageIsHexadecimal) {
  EXPECT_EQ(Text(0x0411, LOCALE_ICOUNTRY), u"81");
  EXPECT_EQ(Text(0x0404, LOCALE_ICOUNTRY), u"886");
  EXPECT_EQ(Text(0x0411, LOCALE_IDEFAULTANSICODEPAGE), u"932");
  EXPECT_EQ(LocaleNumber(0x0407, LOCALE_ILANGUAGE), 0x0407u);
  EXPECT_EQ(Text(0x0407, LOCALE_ILANGUAGE), u"0407");
  // Four lower-case hexadecimal digits with leading zeros: 0x040C gives "040c".
  EXPECT_EQ(Text(0x040C, LOCALE_ILANGUAGE), u"040c");
  EXPECT_EQ(Text(0x0C0A, LOCALE_ILANGUAGE), u"0c0a");
}

TEST_F(LocaleInfo, SizeQueryAndErrors) {
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNAME, nullptr, 0), 6);  // "en-US" and NUL
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, nullptr, 0), 2);
  WCHAR small[3];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNAME, small, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // One WCHAR cannot hold the DWORD, which needs two.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER, small, 1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetLocaleInfoW(0x7777, LOCALE_ICOUNTRY, small, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x4242, small, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  // The decimal separator is a text, so asking for it as a number is refused.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER, small, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  // A null buffer is a size query when the size is 0; with a size of 3 it is an error.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SNAME, nullptr, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(LocaleInfo, PreferredUiLanguageIsAListOfOne) {
  qvtest::SetLocale(0x0411);
  ULONG count = 0, size = 0;
  // The first call passes no list and learns the size.
  ASSERT_TRUE(GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size));
  EXPECT_EQ(size, 7u);  // "ja-JP", NUL, NUL
  std::vector<WCHAR> list(size);
  // A separate variable is used because the call may write to its size argument; `size` keeps the
  // 7 needed for the call after.
  ULONG too_small = size - 1;
  EXPECT_FALSE(GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, list.data(), &too_small));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_TRUE(GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, list.data(), &size));
  EXPECT_EQ(count, 1u);
  // The length is given explicitly, or the string would end at the first NUL and the list's second
  // one would go unchecked.
  EXPECT_EQ(std::u16string(list.data(), list.size()), std::u16string(u"ja-JP\0\0", 7));
  // `size` is both input and output, so it is set to the full capacity again.
  size = static_cast<ULONG>(list.size());
  ASSERT_TRUE(GetUserPreferredUILanguages(MUI_LANGUAGE_ID, &count, list.data(), &size));
  EXPECT_EQ(std::u16string(list.data()), u"0411");
  // Neither names nor identifiers are asked for, so the call is refused.
  EXPECT_FALSE(GetUserPreferredUILanguages(0, &count, list.data(), &size));
}

}  // namespace

// The order of a short date's parts agrees with the locale's short date:
// 3 April 2024 shows the year first (2), the day first (1) or the month
// first (0).
TEST_F(LocaleInfo, TheDateOrderIsThatOfTheShortDate) {
  // Day 3 and month 4 are single digits that differ, so their places can be told apart in the
  // text, with or without leading zeros.
  const SYSTEMTIME day{2024, 4, 3, 3, 0, 0, 0, 0};
  for (LCID lcid : {0x0409, 0x0809, 0x1009, 0x0407, 0x040C, 0x0410, 0x0C0A, 0x0413, 0x0411, 0x0412, 0x0804, 0x0404,
                    0x0416, 0x0408, 0x0419, 0x0422}) {
    SCOPED_TRACE(lcid);
    WCHAR buffer[32] = {};
    ASSERT_GT(GetDateFormatW(lcid, DATE_SHORTDATE, &day, nullptr, buffer, 32), 0);
    const std::u16string date(buffer);
    const size_t year = date.find(u"2024"), day3 = date.find(u'3'), month4 = date.find(u'4');
    // The year is tested first because its own 4 would otherwise be taken for the month.
    // "03/04/2024" has the 3 at index 1 and the 4 at index 4, giving 1; "4/3/2024" has the 4 at 0
    // and the 3 at 2, giving 0.
    const DWORD order = year == 0 ? 2 : day3 < month4 ? 1 : 0;
    EXPECT_EQ(LocaleNumber(lcid, LOCALE_IDATE), order) << std::string(date.begin(), date.end());
  }
}
