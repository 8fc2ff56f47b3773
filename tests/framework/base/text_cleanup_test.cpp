/*
 * Calls each text helper with literal input and compares the result with a literal expectation.
 * The caption and URL tests run tables of pairs, and the user name test plants a name through a
 * test hook before it reads it back.
 */
#include "framework/base/text_cleanup.h"

#include <gtest/gtest.h>

#include <win/testing.h>

namespace {

using namespace Qvpf;

// "(&A)" goes as a whole, but "(&AB)" loses only its ampersand because more than one character
// follows it. In "((&A)&B)" the first pass leaves "(&B)", whose ampersand alone is then dropped.
TEST(TextCleanup, StripAccessKeys) {
  const struct {
    std::u16string caption;
    std::u16string stripped;
  } cases[] = {
      {u"Print(&P)", u"Print"},
      {u"(&A)", u""},
      {u"(&AB)", u"(AB)"},
      {u"&File", u"File"},
      {u"A&&B", u"A&B"},
      {u"&&", u"&"},
      {u"&&&", u"&"},
      {u"Save(&", u"Save("},
      {u"Close(&)", u"Close()"},
      {u"a(&b)c(&d)", u"ac"},
      // A group that only forms once another is removed is left for the
      // second pass.
      {u"((&A)&B)", u"(B)"},
      {u"\u5370\u5237(&P)...", u"\u5370\u5237..."},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripAccessKeys(c.caption), c.stripped);
}

TEST(TextCleanup, RemoveLineFeeds) {
  EXPECT_EQ(RemoveLineFeeds(u"a\r\nb\n\nc"), u"a\rbc");
  EXPECT_EQ(RemoveLineFeeds(u"\n"), u"");
}

TEST(TextCleanup, ToUpperAscii) {
  EXPECT_EQ(ToUpperAscii("azAZ09_-"), "AZAZ09_-");
  // Only ASCII letters change; other bytes, UTF-8 ones among them, stay.
  EXPECT_EQ(ToUpperAscii("caf\xC3\xA9 \xFF"), "CAF\xC3\xA9 \xFF");
}

// Escaping works on bytes, not characters, and leaves only ASCII letters and digits as they are.
TEST(TextCleanup, UrlEncode) {
  const struct {
    std::string bytes;
    std::string encoded;
  } cases[] = {
      {"a b", "a+b"},
      {"a/b", "a%2Fb"},
      {"\xE9", "%E9"},
      {"-_.~", "%2D%5F%2E%7E"},
      {"AZaz09", "AZaz09"},
      {std::string("\0\x7F", 2), "%00%7F"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.bytes), c.encoded) << c.bytes;
}

TEST(TextCleanup, GetCurrentUserName) {
  qvtest::SetUserName(u"J\u00FCrgen \u00D8deg\u00E5rd");
  std::u16string name;
  EXPECT_TRUE(GetCurrentUserName(name));
  EXPECT_EQ(name, u"J\u00FCrgen \u00D8deg\u00E5rd");
  // The checks above do not leave the test on failure, so the planted name is still cleared.
  qvtest::Reset();
}

}  // namespace
