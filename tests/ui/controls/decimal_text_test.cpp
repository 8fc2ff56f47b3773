// Lengths in the user's unit and decimal texts with the user's separator.
#include "ui/controls/decimal_text.h"

#include <gtest/gtest.h>

namespace {

using namespace Qvpf;

// One table serves both directions, so a row must convert without rounding loss: 254 tenths are
// 25.4 mm, shown as 100 hundredths of an inch or 72 points, and each turns back into 254.
TEST(Units, LengthsConvertBetweenTenthsOfAMillimetreAndTheShownUnit) {
  const struct {
    int stored;
    int units;
    int shown;
  } cases[] = {
      {254, kUnitsInches, 100},  // 1.00 inch
      {254, kUnitsPoints, 72},
      {125, kUnitsMillimeter, 125},
      {-254, kUnitsInches, -100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LengthToDisplay(c.stored, c.units), c.shown) << c.stored << " " << c.units;
    EXPECT_EQ(LengthToStored(c.shown, c.units), c.stored) << c.shown << " " << c.units;
  }
}

TEST(DecimalText, ParsesWithTheSeparatorAndRefusesMisplacedOnes) {
  const struct {
    const char16_t* text;
    // The divisor scales the result, while places caps the digits after the separator: "1.5" with
    // 100 and 2 gives 150, but "12.55" with one place is refused.
    int divisor;
    int places;
    const char16_t* separator;
    bool ok;
    int value;
  } cases[] = {
      {u"12.5", 10, 1, u".", true, 125},  {u"12", 10, 1, u".", true, 120},    {u"12.", 10, 1, u".", true, 120},
      {u"-.5", 10, 1, u".", true, -5},    {u"12.55", 10, 1, u".", false, 0},  {u".5", 10, 1, u".", false, 0},
      {u"1.2.3", 100, 2, u".", false, 0}, {u"1.00", 100, 2, u".", true, 100}, {u"12,5", 10, 1, u",", true, 125},
      {u"1.5", 100, 2, u".", true, 150},
  };
  for (const auto& c : cases) {
    // No row expects -999, so finding it afterwards proves that a refused text leaves the caller's
    // value untouched.
    int value = -999;
    EXPECT_EQ(ParseDecimalText(c.text, value, c.divisor, c.places, c.separator, false), c.ok)
        << std::u16string(c.text).size();
    EXPECT_EQ(value, c.ok ? c.value : -999);
  }
}

TEST(DecimalText, FormatsWithTheSeparatorAndTheSign) {
  // In integers -5 / 10 is 0, which carries no sign, so the minus has to be written separately
  // from the whole part.
  EXPECT_EQ(FormatDecimalValue(-5, 10, 1, u".", false), u"-0.5");
  EXPECT_EQ(FormatDecimalValue(120, 10, 1, u".", false), u"12.0");
  // The last argument drops a fraction of zero.
  EXPECT_EQ(FormatDecimalValue(120, 10, 1, u".", true), u"12");
  EXPECT_EQ(FormatDecimalValue(125, 10, 1, u",", false), u"12,5");
  EXPECT_EQ(FormatDecimalValue(100, 100, 2, u".", false), u"1.00");
  EXPECT_EQ(FormatDecimalValue(72, 1, 0, u".", false), u"72");
}

TEST(DecimalText, BlankTextIsWhiteSpaceOnly) {
  EXPECT_TRUE(IsBlankText(u" \t"));
  // Empty text does not count as blank, so a caller must test for it separately.
  EXPECT_FALSE(IsBlankText(u""));
  EXPECT_FALSE(IsBlankText(u" a"));
}

TEST(Placeholders, FillsEachPlaceholderInTurnAndNothingElse) {
  EXPECT_EQ(FillPlaceholders(u"(%s - %s %s)", {u"0.0", u"99.9", u"mm"}, 128), u"(0.0 - 99.9 mm)");
  // Other directives of a description's text stay as they are, and a
  // placeholder without an argument shows nothing.
  EXPECT_EQ(FillPlaceholders(u"%d %n %s%% %s", {u"x"}, 128), u"%d %n x% ");
  // The limit applies to the filled-in result, cutting six characters to three.
  EXPECT_EQ(FillPlaceholders(u"%s", {u"abcdef"}, 3), u"abc");
}

}  // namespace
