// Country codes, measurement systems and code pages of the locales the
// regional defaults are told apart by.
#include <gtest/gtest.h>

#include <win/testing.h>
#include <win/windows.h>

namespace {

DWORD Number(LCID lcid, DWORD type) {
  DWORD value = 0xDEADBEEF;
  EXPECT_EQ(GetLocaleInfoW(lcid, type | LOCALE_RETURN_NUMBER, reinterpret_cast<LPWSTR>(&value), 2), 2);
  return value;
}

TEST(LocaleCountry, EachLocaleAnswersItsDiallingCodeAndMetricMeasure) {
  const struct {
    LCID lcid;
    DWORD country;
    DWORD ansiPage;
  } cases[] = {{0x0416, 55, 1252}, {0x0408, 30, 1253}, {0x0419, 7, 1251}, {0x0422, 380, 1251}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lcid);
    qvtest::SetLocale(c.lcid);
    EXPECT_EQ(Number(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY), c.country);
    EXPECT_EQ(Number(LOCALE_USER_DEFAULT, LOCALE_IMEASURE), 0u);
    EXPECT_EQ(Number(c.lcid, LOCALE_IDEFAULTANSICODEPAGE), c.ansiPage);
  }
  qvtest::Reset();
}

}  // namespace
