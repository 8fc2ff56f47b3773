// The calling protocol of MultiByteToWideChar / WideCharToMultiByte and the
// exact UTF-8 <-> UTF-16 rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

namespace {

// Converts with the two-call protocol; a failure leaves the text empty and
// carries the last error.
struct Wide {
  std::u16string text;
  // Zero means success; otherwise the code read straight after the sizing call.
  DWORD error = 0;
};
struct Narrow {
  std::string text;
  DWORD error = 0;
};

// The first call passes no buffer and only asks for the length; the second must fill exactly that
// many units. The explicit length keeps embedded NULs and adds no terminator. An empty input would
// come back as ERROR_INVALID_PARAMETER, because a source length of 0 is refused.
Wide ToWide(UINT cp, const std::string& in, DWORD flags = 0) {
  const int n = MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n == 0) return {{}, GetLastError()};
  std::u16string out(static_cast<size_t>(n), u'\0');
  EXPECT_EQ(MultiByteToWideChar(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n), n);
  return {out, 0};
}

// Mirrors ToWide. Both default-character arguments stay null, since UTF-8 refuses them and this
// helper serves UTF-8 as well as the legacy pages.
Narrow ToNarrow(UINT cp, const std::u16string& in, DWORD flags = 0) {
  const int n = WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), nullptr, 0, nullptr, nullptr);
  if (n == 0) return {{}, GetLastError()};
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(WideCharToMultiByte(cp, flags, in.data(), static_cast<int>(in.size()), out.data(), n, nullptr, nullptr), n);
  return {out, 0};
}

TEST(CodePageConvert, NulTerminatedSourceCountsTheNul) {
  WCHAR wide[8];
  // With length -1 the terminator is converted and counted: 'a', 'b' and NUL make 3.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 3), 3);
  // Both strings are built with an explicit length; otherwise the NUL under test would end them.
  EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"ab\0", 3));
  // An explicit length converts exactly those bytes, embedded NULs included.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", 2, wide, 8), 2);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a\0b", 3, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide, 3), std::u16string(u"a\0b", 3));

  char narrow[8];
  // U+00E9 takes two bytes in UTF-8, so the result is 3 with the NUL. In 1252 below it is one
  // byte, so the result is 2.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, nullptr, 0, nullptr, nullptr), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, narrow, 3, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(narrow, 3), std::string("\xC3\xA9\0", 3));
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u00e9", -1, narrow, 8, nullptr, nullptr), 2);
  EXPECT_EQ(std::string(narrow, 2), std::string("\xE9\0", 2));
}

TEST(CodePageConvert, ShortBufferFailsWithoutWriting) {
  // Filled with a marker so that a write into the short buffer can be seen.
  WCHAR wide[4] = {u'x', u'x', u'x', u'x'};
  SetLastError(0);
  // "abc" with its terminator needs 4 units and only 3 are offered.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(wide[0], u'x');

  char narrow[4] = {'x', 'x', 'x', 'x'};
  SetLastError(0);
  // The character takes two bytes in 932 and one is offered. The marker must survive, so not even
  // the lead byte may be written.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", 1, narrow, 1, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(narrow[0], 'x');
}

TEST(CodePageConvert, RefusesBadArguments) {
  WCHAR wide[4];
  char narrow[4];
  BOOL used = FALSE;
  // Wrapping the calls in std::function lets both conversion directions share one loop. Each row
  // spoils one thing in an otherwise valid call. A null output is refused only because its size is
  // 4; with size 0 it would be the usual length query.
  const std::pair<const char*, std::function<int()>> cases[] = {
      {"mb null source", [&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, wide, 4); }},
      {"mb empty source", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 4); }},
      {"mb length -2", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", -2, wide, 4); }},
      {"mb negative size", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", -1, wide, -1); }},
      {"mb null output", [&] { return MultiByteToWideChar(CP_UTF8, 0, "a", -1, nullptr, 4); }},
      {"mb unknown page", [&] { return MultiByteToWideChar(12345, 0, "a", -1, wide, 4); }},
      {"wc null source", [&] { return WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, narrow, 4, nullptr, nullptr); }},
      {"wc empty source", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", 0, narrow, 4, nullptr, nullptr); }},
      {"wc null output", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", -1, nullptr, 4, nullptr, nullptr); }},
      {"wc unknown page", [&] { return WideCharToMultiByte(12345, 0, u"a", -1, narrow, 4, nullptr, nullptr); }},
      {"wc utf-8 default char", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", -1, narrow, 4, "?", nullptr); }},
      {"wc utf-8 used flag", [&] { return WideCharToMultiByte(CP_UTF8, 0, u"a", -1, narrow, 4, nullptr, &used); }},
      {"wc empty default char", [&] { return WideCharToMultiByte(1252, 0, u"a", -1, narrow, 4, "", nullptr); }},
  };
  for (const auto& [what, call] : cases) {
    SetLastError(0);
    EXPECT_EQ(call(), 0) << what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << what;
  }
}

TEST(CodePageConvert, RefusesFlagsThePageDoesNotTake) {
  WCHAR wide[4];
  char narrow[4];
  // The flags depend on the page: UTF-8 takes neither MB_PRECOMPOSED nor WC_NO_BEST_FIT_CHARS, and
  // 1252 does not take WC_ERR_INVALID_CHARS.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  EXPECT_EQ(WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"a", -1, narrow, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a", -1, narrow, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  // The flags each side does take.
  EXPECT_EQ(MultiByteToWideChar(1252, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, "a", -1, wide, 4), 2);
  EXPECT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, u"a", -1, narrow, 4, nullptr, nullptr), 2);
}

// One input with its lenient result. In C0 AF, C0 can never start a sequence and AF is then a
// stray continuation, so there are two replacements. ED allows only 80..9F next, so ED A0 80 falls
// into three parts. F0 9F 98 is a valid beginning that merely stops, so it counts as one part and
// gives a single U+FFFD.
struct Utf8Case {
  const char* what;
  std::string bytes;
  std::u16string wide;
};

// Ill-formed sequences give one U+FFFD per maximal ill-formed part.
const Utf8Case kUtf8Cases[] = {
    {"ascii", "Az~", u"Az~"},
    {"two-byte", "\xC2\xA9", u"\u00A9"},
    {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
    {"four-byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"byte order mark kept",
     "\xEF\xBB\xBF"
     "a",
     u"\uFEFF"
     u"a"},
    {"lone continuation", "\x80", u"\uFFFD"},
    {"never a lead byte",
     "\xFF"
     "a",
     u"\uFFFD"
     u"a"},
    {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"five-byte form", "\xF8\x88\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"truncated at end", "a\xF0\x9F\x98", u"a\uFFFD"},
    {"truncated before ascii",
     "\xE2\x82"
     "A",
     u"\uFFFD"
     u"A"},
};

TEST(CodePageConvert, Utf8ToUtf16) {
  for (const Utf8Case& c : kUtf8Cases) {
    const Wide got = ToWide(CP_UTF8, c.bytes);
    EXPECT_EQ(got.error, 0u) << c.what;
    EXPECT_EQ(got.text, c.wide) << c.what;
    // The error flag turns every replacement into a failure.
    const bool ill_formed = c.wide.find(u'\uFFFD') != std::u16string::npos;
    const Wide strict = ToWide(CP_UTF8, c.bytes, MB_ERR_INVALID_CHARS);
    EXPECT_EQ(strict.error, ill_formed ? static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION) : 0u) << c.what;
  }
}

TEST(CodePageConvert, Utf16ToUtf8) {
  // A surrogate without its partner becomes EF BF BD, the UTF-8 form of U+FFFD. The reversed pair
  // holds two such units and gives six bytes, while D83D DE00 in the right order is one character
  // of four bytes.
  const struct {
    const char* what;
    std::u16string wide;
    std::string bytes;
    bool ill_formed;
  } cases[] = {
      {"bmp", u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC", false},
      {"pair", u"\U0001F600", "\xF0\x9F\x98\x80", false},
      {"lone high",
       u"\xD800"
       u"a",
       "\xEF\xBF\xBD"
       "a",
       true},
      {"lone low", u"\xDC00", "\xEF\xBF\xBD", true},
      {"high at end", u"a\xD83D", "a\xEF\xBF\xBD", true},
      {"reversed pair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD", true},
  };
  for (const auto& c : cases) {
    const Narrow got = ToNarrow(CP_UTF8, c.wide);
    EXPECT_EQ(got.error, 0u) << c.what;
    EXPECT_EQ(got.text, c.bytes) << c.what;
    // The flag must fail exactly the rows marked ill-formed and leave the others alone.
    const Narrow strict = ToNarrow(CP_UTF8, c.wide, WC_ERR_INVALID_CHARS);
    EXPECT_EQ(strict.error, c.ill_formed ? static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION) : 0u) << c.what;
  }
}

TEST(CodePageConvert, DefaultCharacter) {
  char out[16];
  // Starts as TRUE so that the FALSE expected after a lossless conversion must have been written.
  BOOL used = TRUE;
  int n = WideCharToMultiByte(1252, 0, u"caf\u00E9", 4, out, 16, nullptr, &used);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "caf\xE9");
  EXPECT_EQ(used, FALSE);

  // One default per UTF-16 unit that the page cannot hold, surrogates included.
  n = WideCharToMultiByte(1252, 0, u"a\u65E5\U0001F600\xD800", -1, out, 16, nullptr, &used);
  // The six bytes are 'a', one '?' for U+65E5, two for the surrogate pair of U+1F600, one for the
  // lone D800, and the NUL.
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)), std::string("a????\0", 6));
  EXPECT_EQ(used, TRUE);

  // The caller's character replaces '?'. The length of 2 leaves out the terminator, so two bytes
  // come back.
  n = WideCharToMultiByte(1252, 0, u"x\u65E5", 2, out, 16, "*", nullptr);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "x*");
  // On a DBCS page a default character may be a lead and trail byte.
  n = WideCharToMultiByte(932, 0, u"\u0E01", 1, out, 16, "\x81\x45", &used);
  // A single UTF-16 unit produced both bytes of the default character.
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)), "\x81\x45");
  EXPECT_EQ(used, TRUE);
}

TEST(CodePageConvert, UndefinedBytesOfLegacyPages) {
  // The replacement depends on the page: U+30FB for 932, '?' for the others here. In 932 a space
  // cannot be a trail byte, so after the lone lead 0x81 it must come through as a space and not be
  // swallowed.
  const struct {
    const char* what;
    UINT cp;
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {"1253 hole", 1253,
       "a\xAA"
       "b",
       u"a?b"},
      {"932 lead before a space", 932, "\x81 ", u"\u30FB "},
      {"932 lead at end", 932, "a\x82", u"a\u30FB"},
      {"936 lead at end", 936, "\xD6", u"?"},
      // The letter a stateful page holds back for a combining mark is kept.
      {"1255 letter before a hole", 1255, "\xF9\xFF", u"\u05E9?"},
  };
  for (const auto& c : cases) {
    const Wide got = ToWide(c.cp, c.bytes);
    EXPECT_EQ(got.text, c.wide) << c.what;
    // With the error flag the same bytes must fail instead of being replaced.
    EXPECT_EQ(ToWide(c.cp, c.bytes, MB_ERR_INVALID_CHARS).error, static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION))
        << c.what;
  }
}

// The tests change the machine's code pages, which outlive a single test, so TearDown resets them
// for those that follow.
class MachineCodePages : public ::testing::Test {
 protected:
  void TearDown() override { qvtest::Reset(); }
};

TEST_F(MachineCodePages, AcpAndOemcpFollowTheMachine) {
  // The two pages differ so that mixing them up shows: 0x82 starts a pair in 932 and is U+00E9 on
  // its own in 437.
  qvtest::SetAnsiCodePage(932);
  qvtest::SetOemCodePage(437);
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_EQ(ToWide(CP_ACP, "\x82\xA0").text, u"\u3042");
  EXPECT_EQ(ToWide(CP_THREAD_ACP, "\x82\xA0").text, u"\u3042");
  EXPECT_EQ(ToWide(CP_OEMCP, "\x82").text, u"\u00E9");
  // IsDBCSLeadByte takes no page and follows the ANSI one. Under UTF-8 below the same byte is no
  // longer a lead byte, although UTF-8 is multi-byte too.
  EXPECT_TRUE(IsDBCSLeadByte(0x82));

  qvtest::SetAnsiCodePage(CP_UTF8);
  EXPECT_EQ(ToWide(CP_ACP, "\xC3\xA9").text, u"\u00E9");
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
}

TEST(CodePageInfo, LeadBytesOfTheDbcsPages) {
  const struct {
    UINT cp;
    // First and last byte of each range, both inclusive; empty for pages without lead bytes.
    std::vector<std::pair<BYTE, BYTE>> ranges;
  } pages[] = {
      {932, {{0x81, 0x9F}, {0xE0, 0xFC}}},
      {936, {{0x81, 0xFE}}},
      {949, {{0x81, 0xFE}}},
      {950, {{0x81, 0xFE}}},
      {1252, {}},
      {CP_UTF8, {}},
  };
  for (const auto& page : pages) {
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(page.cp, &info)) << page.cp;
    EXPECT_EQ(info.DefaultChar[0], '?');
    // 4 bytes for UTF-8, 1 for a page without lead ranges, 2 for the DBCS pages.
    EXPECT_EQ(info.MaxCharSize, page.cp == CP_UTF8 ? 4u : page.ranges.empty() ? 1u : 2u) << page.cp;
    for (size_t i = 0; i < page.ranges.size(); ++i) {
      // LeadByte holds the ranges as flat pairs; for 932 it reads 81 9F E0 FC.
      EXPECT_EQ(info.LeadByte[2 * i], page.ranges[i].first) << page.cp;
      EXPECT_EQ(info.LeadByte[2 * i + 1], page.ranges[i].second) << page.cp;
    }
    // A zero follows the last pair and ends the list: index 4 for 932, index 0 for 1252.
    EXPECT_EQ(info.LeadByte[2 * page.ranges.size()], 0) << page.cp;
    // The counter is an int because a BYTE would wrap from 255 to 0 and never leave the loop.
    for (int b = 0; b < 256; ++b) {
      bool lead = false;
      for (const auto& [first, last] : page.ranges) lead = lead || (b >= first && b <= last);
      EXPECT_EQ(IsDBCSLeadByteEx(page.cp, static_cast<BYTE>(b)) != FALSE, lead) << page.cp << " byte " << b;
    }
  }
}

TEST(CodePageInfo, UnknownPage) {
  CPINFO info;
  SetLastError(0);
  EXPECT_FALSE(GetCPInfo(12345, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  // FALSE is also the answer for an ordinary byte, so only the last error tells that the page is
  // unknown.
  EXPECT_FALSE(IsDBCSLeadByteEx(12345, 0x81));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(GetCPInfo(1252, nullptr));
}

// Bytes iconv leaves undefined and Windows maps: read and written back alike,
// so a file rewritten through the page keeps them.
TEST(CodePageConvert, WindowsBytesRoundTrip) {
  // 0xA0 appears in both 932 tables: alone it maps to U+F8F0, but after the lead 0x82 it completes
  // the pair for U+3042. The last row has both, one after the other.
  const struct {
    UINT cp;
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
      {1250, "x\x81\x83", u"x\u0081\u0083"},
      {1258, "a\x81", u"a\u0081"},  // the letter the page holds back is kept
      {932, "\x80\xA0\xFD\xFE\xFF", u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
      {932, "\x82\xA0\xA0", u"\u3042\uF8F0"},  // 0xA0 as a trail byte stays a pair
  };
  for (const auto& c : cases) {
    // The strict flag proves that these bytes count as defined and are not silently replaced.
    const Wide wide = ToWide(c.cp, c.bytes, MB_ERR_INVALID_CHARS);
    EXPECT_EQ(wide.error, 0u) << c.cp;
    EXPECT_EQ(wide.text, c.wide) << c.cp;
    // Best fit is turned off so that the way back must be an exact mapping and not a lookalike.
    const Narrow narrow = ToNarrow(c.cp, c.wide, WC_NO_BEST_FIT_CHARS);
    EXPECT_EQ(narrow.text, c.bytes) << c.cp;
  }
  // U+0080 is no byte of 1252: 0x80 is the euro sign there.
  EXPECT_EQ(ToNarrow(1252, u"\u0080").text, "?");
}

TEST(CodePageConvert, BestFitUnlessRefused) {
  // A '?' in best_fit marks a character without a lookalike. In the first row U+0100, U+0107 and
  // U+0141 become A, c and L, while U+0219 has none in 1252.
  const struct {
    UINT cp;
    std::u16string wide;
    std::string best_fit;
  } cases[] = {
      {1252, u"\u0100\u0107\u0141\u0219", "AcL?"},
      {437, u"\u2018x\u2019 \u201Cy\u201D \u2013", "'x' \"y\" -"},
      {850, u"\u0160koda", "Skoda"},
      {1251, u"caf\u00E9", "cafe"},
      {1252, u"\uFF21\uFF42", "Ab"},
      {932, u"\u00E9", "e"},
  };
  for (const auto& c : cases) {
    char out[32];
    BOOL used = TRUE;
    int n = WideCharToMultiByte(c.cp, 0, c.wide.data(), static_cast<int>(c.wide.size()), out, 32, nullptr, &used);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.best_fit) << c.cp;
    // A best-fit replacement does not count as using the default character: "Skoda" must leave the
    // flag FALSE, "AcL?" must set it.
    EXPECT_EQ(used, c.best_fit.find('?') != std::string::npos) << c.cp;
    // Refused, each character the page lacks is the default character.
    n = WideCharToMultiByte(c.cp, WC_NO_BEST_FIT_CHARS, c.wide.data(), static_cast<int>(c.wide.size()), out, 32,
                            nullptr, &used);
    const std::string strict(out, static_cast<size_t>(n));
    EXPECT_EQ(strict.size(), c.best_fit.size()) << c.cp;
    EXPECT_NE(strict, c.best_fit) << c.cp;
    // Each row has at least one character its page lacks, so the flag must now be set in all of
    // them.
    EXPECT_EQ(used, TRUE) << c.cp;
  }
}

}  // namespace
