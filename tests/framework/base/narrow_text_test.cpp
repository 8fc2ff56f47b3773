#include "framework/base/narrow_text.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/number_text.h"

namespace {

using Qvpf::AttributeText;
using Qvpf::Equals;

TEST(NarrowText, AttributeTextStaysInsideItsSize) {
  // The bytes sit in a buffer without a terminator after them, so a read past
  // the size would show as extra text (and under ASan as an overflow).
  const char bytes[] = {'P', 'S', '\0', 'x', 'A', 'B', 'C'};
  const struct {
    const void* data;
    DWORD size;
    std::string text;
  } cases[] = {
      {bytes, 3, "PS"},        // the size counts the terminator
      {bytes, 2, "PS"},        // the size leaves the terminator out
      {bytes, 1, "P"},         // cut at the size
      {bytes, 0, ""},          // nothing to read
      {bytes + 4, 3, "ABC"},   // no terminator inside the size
      {bytes + 3, 4, "xABC"},  // the whole value
      {nullptr, 5, ""},        // no value
  };
  for (const auto& c : cases) EXPECT_EQ(AttributeText(c.data, c.size), c.text) << c.size;
}

TEST(NarrowText, EqualsTreatsNullAsEqualToNothing) {
  const struct {
    LPCSTR a;
    LPCSTR b;
    bool equal;
  } cases[] = {
      {"PaperSize", "PaperSize", true},
      {"PaperSize", "papersize", false},
      {"", "", true},
      {"A", "AB", false},
      {nullptr, "A", false},
      {"A", nullptr, false},
      {nullptr, nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Equals(c.a, c.b), c.equal) << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
}

TEST(NarrowText, DigitsAreAsciiOnly) {
  for (char c : std::string("0123456789")) EXPECT_TRUE(Qvpf::IsDigit(c)) << c;
  for (char c : std::string("/:aA \x80\xB2-+.")) EXPECT_FALSE(Qvpf::IsDigit(c)) << int(c);
  const struct {
    char32_t c;
    int value;
  } hex[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},       {'g', -1},
             {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {U'\uFF10', -1}, {0xFFFFFFFF, -1}};
  for (const auto& h : hex) EXPECT_EQ(Qvpf::HexDigitValue(h.c), h.value) << static_cast<unsigned>(h.c);
}

}  // namespace
