/*
 * Runs tables of texts and numbers through the conversions. The three strict parsers return
 * whether the whole text was valid and write their result only then; an empty optional in a table
 * marks a refusal. ParseNumber has no failure answer and yields a number for any text in its
 * table. Rows at the limits of 32 bits check that overflow is caught rather than wrapped.
 */
#include "framework/base/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

using namespace Qvpf;

// Preset before each strict parse. No table expects 77 as a result, so finding it afterwards
// proves that a refused text left the output alone.
constexpr DWORD kUntouched = 77;

// Null and empty text count as 0, but otherwise only digits are taken: no sign, no blanks.
// 4294967296 is one more than a DWORD holds.
TEST(NumberText, ParseUnsignedDecimal) {
  const struct {
    const char* text;
    std::optional<DWORD> value;
  } cases[] = {
      {nullptr, 0u},      {"", 0u},           {"0", 0u},   {"007", 7u}, {"4294967295", UINT_MAX},
      {"4294967296", {}}, {"9999999999", {}}, {"12a", {}}, {" 1", {}},  {"+1", {}},
      {"-1", {}},         {"1 ", {}},
  };
  for (const auto& c : cases) {
    DWORD value = kUntouched;
    EXPECT_EQ(ParseUnsignedDecimal(c.text, value), c.value.has_value()) << (c.text ? c.text : "null");
    EXPECT_EQ(value, c.value.value_or(kUntouched)) << (c.text ? c.text : "null");
  }
}

// The range is lopsided: -2147483648 is valid while 2147483648 is not, so the limit depends on the
// sign. Leading zeros do not count towards overflow, and a lone minus reads as 0.
TEST(NumberText, ParseSignedDecimal) {
  const struct {
    const char* text;
    std::optional<LONG> value;
  } cases[] = {
      {nullptr, 0},
      {"", 0},
      {"2147483647", INT_MAX},
      {"2147483648", {}},
      {"-2147483648", INT_MIN},
      {"-2147483649", {}},
      {"-", 0},
      {"-0", 0},
      {"-000", 0},
      {"-05", -5},
      {"-5x", {}},
      {"--5", {}},
      {"+5", {}},
      {"12", 12},
      {"-00000000002147483648", INT_MIN},
  };
  for (const auto& c : cases) {
    LONG value = static_cast<LONG>(kUntouched);
    EXPECT_EQ(ParseSignedDecimal(c.text, value), c.value.has_value()) << (c.text ? c.text : "null");
    EXPECT_EQ(value, c.value.value_or(static_cast<LONG>(kUntouched))) << (c.text ? c.text : "null");
  }
}

// Null is refused here, unlike in the decimal parsers, though empty text is still 0. Nine digits
// are too many for 32 bits, and a 0x prefix fails at its x.
TEST(NumberText, ParseHexDword) {
  const struct {
    const char* text;
    std::optional<DWORD> value;
  } cases[] = {
      {"FFFFFFFF", UINT_MAX},
      {"ffffffff", UINT_MAX},
      {"1aB", 0x1ABu},
      {"", 0u},
      {"00000001", 1u},
      {"123456789", {}},
      {"0x1", {}},
      {"g", {}},
      {" 1", {}},
      {"-1", {}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    DWORD value = kUntouched;
    EXPECT_EQ(ParseHexDword(c.text, value), c.value.has_value()) << (c.text ? c.text : "null");
    EXPECT_EQ(value, c.value.value_or(kUntouched)) << (c.text ? c.text : "null");
  }
}

// A 0x at the very start selects base 16; the rest is read leniently, with blanks and a sign
// allowed, up to the first character that does not fit. " 0x1A" has its prefix too late, so it is
// read as decimal and stops at the x with 0. Negative numbers wrap, and numbers too large become
// UINT_MAX.
TEST(NumberText, ParseNumber) {
  const struct {
    const char* text;
    DWORD value;
  } cases[] = {
      {"0x1A", 26},
      {"0X1a", 26},
      {"26", 26},
      {"abc", 0},
      {"", 0},
      {"-1", UINT_MAX},
      {"-2", UINT_MAX - 1},
      {"+7", 7},
      {"  42", 42},
      {"12abc", 12},
      {" 0x1A", 0},
      {"0x", 0},
      {"0x 1A", 26},
      {"0x-1", UINT_MAX},
      {"4294967295", UINT_MAX},
      {"99999999999", UINT_MAX},
      {"0xFFFFFFFFF", UINT_MAX},
      {"-99999999999", UINT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

// The magnitude of INT_MIN does not fit an int, so plain negation would overflow.
TEST(NumberText, IntToString) {
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(-5), "-5");
  EXPECT_EQ(IntToString(INT_MAX), "2147483647");
  EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
}

TEST(NumberText, TenthMmToPoints) {
  const struct {
    LONG tenth_mm;
    LONG points;
  } cases[] = {
      {0, 0},
      {1, 0},
      {5, 1},
      {2100, 595},
      {2970, 842},
      {-2970, -842},
      {-5, -1},
      {4318, 1224},  // 17 in
      {INT_MAX, 608735522},
      {INT_MIN, -608735522},
  };
  for (const auto& c : cases) EXPECT_EQ(TenthMmToPoints(c.tenth_mm), c.points) << c.tenth_mm;
}

}  // namespace
