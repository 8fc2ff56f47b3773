/*
 * Runs text through the UTF-8, UTF-16 and code page conversions and compares the results with
 * literals, covering ill-formed input, embedded nulls and unknown pages. The ANSI test swaps the
 * system code page, which is shared state, so the fixture resets it after each test.
 */
#include "framework/base/text_convert.h"

#include <gtest/gtest.h>

#include <win/testing.h>

namespace {

using namespace Qvpf;

class TextConvert : public ::testing::Test {
 protected:
  void TearDown() override { qvtest::Reset(); }
};

TEST_F(TextConvert, Utf8RoundTrips) {
  const struct {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"", u""},
      {"Letter", u"Letter"},
      {"A4 \xC3\xA9t\xC3\xA9", u"A4 \u00E9t\u00E9"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
      {"\xF0\x9F\x96\xA8 printer", u"\U0001F5A8 printer"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(WideToUtf8(c.wide), c.utf8) << c.utf8;
  }
}

// The explicit lengths carry the null into the strings; a plain literal would already end there.
TEST_F(TextConvert, StopsAtTheFirstNul) {
  EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), u"ab");
  EXPECT_EQ(WideToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
  EXPECT_EQ(WideToMultiByte(std::u16string(u"\0x", 2), 1252), "");
}

TEST_F(TextConvert, IllFormedUtf8BecomesReplacementCharacters) {
  // The literal is split because a hex escape swallows the hex digits after it, and "b" is one.
  EXPECT_EQ(Utf8ToWide("a\xFF"
                       "b"),
            u"a\uFFFD"
            u"b");
  EXPECT_EQ(WideToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
}

TEST_F(TextConvert, AnsiFollowsTheSystemCodePage) {
  qvtest::SetAnsiCodePage(1252);
  EXPECT_EQ(AnsiToWide("caf\xE9 \x80"), u"caf\u00E9 \u20AC");
  // U+65E5 has no place in page 1252 and comes out as a question mark.
  EXPECT_EQ(WideToAnsi(u"caf\u00E9 \u65E5"), "caf\xE9 ?");
  EXPECT_EQ(AnsiToUtf8("\xE9"), "\xC3\xA9");

  qvtest::SetAnsiCodePage(932);
  // The second character ends in byte 0x5C, an ASCII backslash, so this catches handling byte by
  // byte.
  EXPECT_EQ(AnsiToWide("\x82\xA0\x95\x5C"), u"\u3042\u8868");
  EXPECT_EQ(WideToAnsi(u"\u8868"), "\x95\x5C");
  EXPECT_EQ(AnsiToUtf8("\x82\xA0"), "\xE3\x81\x82");
}

TEST_F(TextConvert, GivenCodePage) {
  EXPECT_EQ(MultiByteToWide("\xCF\xF0\xE8", 1251), u"\u041F\u0440\u0438");
  EXPECT_EQ(WideToMultiByte(u"\u041F\u0440\u0438", 1251), "\xCF\xF0\xE8");
  // A page the system does not know fails both calls: the empty string.
  EXPECT_EQ(MultiByteToWide("abc", 12345), u"");
  EXPECT_EQ(WideToMultiByte(u"abc", 12345), "");
}

TEST_F(TextConvert, MultiByteToWideAlloc) {
  std::unique_ptr<WCHAR[]> buffer;
  // The count includes the terminator: two letters, one accented letter and the null make 4.
  ASSERT_EQ(MultiByteToWideAlloc("ab\xC3\xA9", CP_UTF8, buffer), 4);
  EXPECT_EQ(std::u16string(buffer.get(), 4), std::u16string(u"ab\u00E9\0", 4));

  // A failed length query leaves the caller's buffer alone.
  const WCHAR* before = buffer.get();
  EXPECT_EQ(MultiByteToWideAlloc(nullptr, CP_UTF8, buffer), 0);
  EXPECT_EQ(MultiByteToWideAlloc("abc", 12345, buffer), 0);
  EXPECT_EQ(buffer.get(), before);

  // An empty string still counts its terminator, which tells it apart from the 0 of a failure.
  EXPECT_EQ(MultiByteToWideAlloc("", CP_UTF8, buffer), 1);
  EXPECT_EQ(buffer[0], u'\0');
}

}  // namespace
