/*
 * Tests the length and blank rules for job texts, whose bytes may be Shift-JIS pairs.
 * CheckTextLength can cut the text in place and answers twice, with a return value and with a
 * status that gives the reason; IsBlankText decides what counts as blank. Both tests are tables of
 * independent cases.
 */
#include "framework/jobcontrol/job_text_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Qvpf;

constexpr char kIdeographicSpace[] = "\x81\x40";

TEST(JobTextRules, CheckTextLength) {
  // The cases pin the order of the steps: cut, too long, blank, too short. Cutting abcdef to 4
  // with a minimum of 5 therefore ends as too short, with the text already cut. A maximum of 0
  // means no limit in the plain check, but refuses a one-letter text with kTextLengthOnly and cuts
  // everything away with kTextCutToMax. An empty text returns 0 with kTextStatusNone, so 0 alone
  // does not mean that a rule was broken.
  const struct {
    const char* name;
    std::string text;
    DWORD flags;
    WORD min, max;
    int accepted;
    WORD status;
    std::string after;
  } cases[] = {
      {"empty", "", 0, 0, 10, 0, kTextStatusNone, ""},
      {"empty length only", "", kTextLengthOnly, 0, 10, 0, kTextStatusNone, ""},
      {"fits", "abc", 0, 1, 3, 1, kTextStatusNone, "abc"},
      {"too long", "abcd", 0, 0, 3, 0, kTextStatusTooLong, "abcd"},
      {"no maximum", "abcdefgh", 0, 0, 0, 1, kTextStatusNone, "abcdefgh"},
      {"too short", "ab", 0, 3, 8, 0, kTextStatusTooShort, "ab"},
      {"length only ignores minimum", "a", kTextLengthOnly, 5, 3, 1, kTextStatusNone, "a"},
      {"length only maximum 0", "a", kTextLengthOnly, 0, 0, 0, kTextStatusTooLong, "a"},
      {"length only ignores blank", "  ", kTextLengthOnly | kTextRejectBlank | 1, 0, 4, 1, kTextStatusNone, "  "},
      {"cut", "abcdef", kTextCutToMax, 0, 4, 1, kTextStatusNone, "abcd"},
      {"cut keeps shorter text", "ab", kTextCutToMax, 0, 4, 1, kTextStatusNone, "ab"},
      {"cut to nothing", "abc", kTextCutToMax, 0, 0, 0, kTextStatusNone, ""},
      {"cut then too short", "abcdef", kTextCutToMax, 5, 4, 0, kTextStatusTooShort, "abcd"},
      // The fifth byte is a lead byte: the safe cut drops it with its trail.
      {"Shift-JIS safe cut", "abcd\x82\xa0z", kTextCutToMax | kTextShiftJisSafeCut, 0, 5, 1, kTextStatusNone, "abcd"},
      {"Shift-JIS safe cut after a pair", "ab\x82\xa0zz", kTextCutToMax | kTextShiftJisSafeCut, 0, 4, 1,
       kTextStatusNone, "ab\x82\xa0"},
      {"plain cut splits a pair", "abcd\x82\xa0z", kTextCutToMax, 0, 5, 1, kTextStatusNone, "abcd\x82"},
      {"Shift-JIS cut to nothing", "\x82\xa0", kTextCutToMax | kTextShiftJisSafeCut, 0, 1, 0, kTextStatusNone, ""},
      {"blank refused", "   ", kTextRejectBlank | 1, 0, 8, 0, kTextStatusBlank, "   "},
      {"blank without a low flag", "   ", kTextRejectBlank, 0, 8, 1, kTextStatusNone, "   "},
      {"blank flag alone is no rule", "   ", 1, 0, 8, 1, kTextStatusNone, "   "},
      {"ideographic spaces blank", std::string(kIdeographicSpace) + kIdeographicSpace, 0x40001, 0, 8, 0,
       kTextStatusBlank, "\x81\x40\x81\x40"},
      {"ideographic spaces single-byte", std::string(kIdeographicSpace) + kIdeographicSpace, 0x40011, 0, 8, 1,
       kTextStatusNone, "\x81\x40\x81\x40"},
      {"too long before blank", "     ", kTextRejectBlank | 1, 0, 3, 0, kTextStatusTooLong, "     "},
      {"blank before too short", " ", kTextRejectBlank | 1, 3, 8, 0, kTextStatusBlank, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    // Preset so that the call has to write the status even when it finds nothing wrong.
    WORD status = 0xFFFF;
    EXPECT_EQ(CheckTextLength(text, c.flags, c.min, c.max, status), c.accepted);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(text, c.after);
  }
}

TEST(JobTextRules, IsBlankText) {
  // An empty text is not blank, and neither is a tab. The last case needs the explicit length of 3
  // to keep the zero byte in the string; the text counts as ending there, so the x behind it does
  // not matter.
  const struct {
    std::string text;
    DWORD flags;
    DWORD blank;
  } cases[] = {
      {"", 0, 0},
      {" ", 0, kBlankText},
      {"  \x81\x40 ", 0, kBlankText},
      {"\x81\x40", kTextSingleByteChars, 0},
      {" a ", 0, 0},
      {"\t", 0, 0},
      // A lead byte at the end has no trail.
      {" \x81", 0, 0},
      // The lead byte takes the space after it as its trail.
      {"\x82 ", 0, 0},
      {std::string(" \0x", 3), 0, kBlankText},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBlankText(c.text, c.flags), c.blank) << c.text;
}

}  // namespace
