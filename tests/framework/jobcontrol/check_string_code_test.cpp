/*
 * Checks which texts CCheckStringCode accepts for an option or a whole feature, using a small
 * printer description held here as text. The fixture builds a model from that description, and
 * each rules object reads its ranges through the model's manager. Wide text is judged by its bytes
 * in the device code page, so the double-byte tests first select the feature set that names code
 * page 932. Where no rule applies, any text passes.
 */
#include "framework/jobcontrol/check_string_code.h"

#include <gtest/gtest.h>

#include <win/testing.h>

#include "framework/jobcontrol/device_code_page.h"
#include "support/model_managers.h"

namespace {

using namespace Qvpf;

// The numbers are hexadecimal, with or without 0x. Single-byte ranges come in pairs, so 20,7E
// allows 0x20 to 0x7E; double-byte ranges come in fours, so 81,40,9F,FC runs from 0x8140 to
// 0x9FFC. ODDDB has three numbers on purpose, and Comment has a zero in its list.
constexpr char kPjlInfoDescription[] = R"(*Feature: PJLInfo
{
    *InputType: Text
    *Option: JOAU
    {
        *CodeRange: Ascii
        {
            *MinMaxSb: 20,7E
            *InhibitCharsSb: 22
        }
    }
    *Option: MIXED
    {
        *CodeRange: Mixed
        {
            *MinMaxSb: 0x20,0x7E
            *MinMaxDb: 81,40,9F,FC
            *InhibitCharsDb: 81,40
        }
    }
    *Option: DBONLY
    {
        *CodeRange: Wide
        {
            *MinMaxDb: 81,40,9F,FC
        }
    }
    *Option: ODDDB
    {
        *CodeRange: Odd
        {
            *MinMaxSb: 20,7E
            *MinMaxDb: 81,40,9F
        }
    }
    *Option: NONE
    {
    }
}
*Feature: Comment
{
    *InputType: Text
    *CodeRange: Digits
    {
        *MinMaxSb: 30,39,0,41
    }
}
*Feature: pfsst_FeatureSet
{
    *DefaultOption: Standard
    *Option: Standard
    {
    }
    *Option: Japan
    {
        *CodePage: 932
    }
}
)";

class CheckStringCode : public testing::Test {
 protected:
  void TearDown() override { qvtest::Reset(); }
  // Japan is the option that carries a CodePage entry; the default, Standard, has none.
  void UseJapanese() { model_.values().Set("pfsst_FeatureSet", "Japan"); }
  CCheckStringCode Option(const char* option) { return CCheckStringCode(&model_.manager(), "PJLInfo", option); }

  qvtest::TextModelManager model_{kPjlInfoDescription};
};

TEST_F(CheckStringCode, DeviceCodePageComesFromTheFeatureSet) {
  // Standard names no code page, so the answer falls back to the system's ANSI page set here, as
  // it does without a manager.
  qvtest::SetAnsiCodePage(1252);
  EXPECT_EQ(GetDescriptionCodePage(&model_.manager()), 1252u);
  EXPECT_EQ(GetDescriptionCodePage(nullptr), 1252u);
  UseJapanese();
  EXPECT_EQ(GetDescriptionCodePage(&model_.manager()), 932u);
}

TEST_F(CheckStringCode, SingleByteRulesOfAnOption) {
  const CCheckStringCode rules = Option("JOAU");
  const struct {
    std::u16string text;
    bool valid;
  } cases[] = {
      {u"Plain ASCII ~!", true}, {u"", true},           {u"say \"hi\"", false}, {u"tab\there", false},
      {u"line\nfeed", false},    {u"caf\u00e9", false}, {u"\u65e5", false},
  };
  // JOAU has no double-byte range, so the single-bytes-only flag must not change any answer.
  for (const auto& c : cases) {
    EXPECT_EQ(rules.IsValidText(c.text, false), c.valid);
    EXPECT_EQ(rules.IsValidText(c.text, true), c.valid);
  }
  EXPECT_TRUE(rules.IsValidDeviceText("Plain"));
  EXPECT_FALSE(rules.IsValidDeviceText("a\"b"));
  EXPECT_FALSE(rules.IsValidDeviceText("\x1b"));
  // A null device text counts as valid, like the empty text above.
  EXPECT_TRUE(rules.IsValidDeviceText(nullptr));
}

TEST_F(CheckStringCode, DoubleByteRulesInTheDeviceCodePage) {
  UseJapanese();
  const struct {
    const char* option;
    std::u16string text;
    bool valid, singleOnly;
  } cases[] = {
      {"MIXED", u"ab\u65e5", true, false},  // 0x93FA lies in 0x8140-0x9FFC
      {"MIXED", u"ab\u65e5", false, true},  // no double-byte character when single bytes only
      {"MIXED", u"\u3000", false, false},   // 0x8140 is forbidden
      {"MIXED", u"\u30fc", true, false},    // 0x815B
      {"MIXED", u"\u00e9", false, false},   // no form in the device code page
      {"DBONLY", u"\u65e5", true, false},   // no single-byte range: double bytes only
      {"DBONLY", u"a", false, false},
      {"DBONLY", u"a\u65e5", true, true},  // single bytes only and no single-byte rule: no rule
      {"ODDDB", u"\u65e5", false, false},  // a double-byte list that is not in fours allows none
      {"ODDDB", u"abc", true, false},
      {"NONE", u"\u65e5 anything \"", true, false},
  };
  for (const auto& c : cases) {
    // The trace names the last character of the text, which is the deciding one in most rows;
    // back() needs each text to be non-empty.
    SCOPED_TRACE(testing::Message() << c.option << " U+" << std::hex << static_cast<int>(c.text.back()));
    EXPECT_EQ(Option(c.option).IsValidText(c.text, c.singleOnly), c.valid);
  }
  const CCheckStringCode mixed = Option("MIXED");
  // The bytes 93 FA are U+65E5 in code page 932, so the device text gets the same answer as the
  // wide text in the first row.
  EXPECT_TRUE(mixed.IsValidDeviceText("ab\x93\xfa"));
  EXPECT_FALSE(mixed.IsValidDeviceText("ab\x93"));  // a lead byte with no trail
  EXPECT_FALSE(mixed.IsValidDeviceText("\x81\x40"));
  EXPECT_FALSE(mixed.IsValidDeviceText("\xe0\x40"));  // above the range
}

TEST_F(CheckStringCode, RulesOfTheFeatureItselfSkipZeroNumbers) {
  // "30,39,0,41": the 0 is skipped, so 0x41 is left unpaired and allows nothing.
  const CCheckStringCode digits(&model_.manager(), "Comment");
  // The pair 30,39 covers the digits 0 to 9. The A below is 0x41, which would pass if the skipped
  // zero still counted as the start of a range.
  EXPECT_TRUE(digits.IsValidText(u"0123456789", false));
  EXPECT_FALSE(digits.IsValidText(u"12A", false));
  // A feature that the description does not have brings no rules, and neither does a null manager
  // below, so even the quote that JOAU forbids passes.
  const CCheckStringCode unknown(&model_.manager(), "NoSuchFeature");
  EXPECT_TRUE(unknown.IsValidText(u"\"anything\"", false));
  const CCheckStringCode unbound(nullptr, "PJLInfo", "JOAU");
  EXPECT_TRUE(unbound.IsValidDeviceText("\""));
}

}  // namespace
