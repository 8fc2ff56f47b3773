// The page-list grammar and its checks, the custom-size ranges, and the
// special-page rule checker over the sample printer: each element raises
// the flags of the rows it breaks, with the sample's lists and
// constraints, and a run always starts from every flag "False".
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/host/sample_sheet.h"
#include "ui/specialpages/page_list.h"
#include "ui/specialpages/sp_custom_size.h"
#include "ui/specialpages/sp_list_view_display_info.h"
#include "ui/specialpages/sp_rule_checker.h"
#include "ui/specialpages/sp_rule_flags.h"
#include "ui/specialpages/sp_rules.h"

namespace {

using namespace Qvpf;

// Tests the special-page rules from the bottom up: the page text is split into ranges and graded,
// macro text becomes a size range, the rule table is checked for its order and contents, and the
// checker is run over real elements. The first parts are plain functions without state. The
// checker reads its elements from a shared registry and writes "True" or "False" flags into the
// sheet's data, so a test fills the list, evaluates, and then reads the flags. Emptying the list
// alone changes no flag until the next evaluation.
std::string Pairs(const std::string& text) {
  std::vector<PageRange> ranges;
  ParsePageText(text, ranges);
  std::string shape;
  // An open end is stored as a special number. Both are printed as "open", and the place inside
  // the brackets tells which side is meant.
  const auto bound = [](long long n) {
    return n == kPageOpenStart || n == kPageOpenEnd ? std::string("open") : std::to_string(n);
  };
  for (const PageRange& r : ranges) shape += "(" + bound(r.first) + "," + bound(r.second) + ")";
  return shape;
}

TEST(PageListText, TokensFollowCommasBlanksAndHyphens) {
  // A blank separates like a comma, except around a hyphen, where "3 - 5" stays one range. In
  // "3--5" the first hyphen closes "3" with an open end and the second starts a new range with an
  // open start. Empty pieces between commas give nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"1 2", "(1,1)(2,2)"},
      {"3 - 5, 8", "(3,5)(8,8)"},
      {"3-", "(3,open)"},
      {"-5", "(open,5)"},
      {"3--5", "(3,open)(open,5)"},
      {"-", "(open,open)"},
      {"1,,,2", "(1,1)(2,2)"},
      {" , ", ""},
      {"7-9,12-", "(7,9)(12,open)"},
      {"99999999999999", "(1099511627776,1099511627776)"},  // saturates, never an open end
  };
  for (const auto& [text, pairs] : cases) EXPECT_EQ(Pairs(text), pairs) << text;
}

TEST(PageListText, ChecksGiveTheFirstFaultsCode) {
  // The cases fix the codes: 0 is accepted, 1 is a wrong character or a false "characters"
  // argument, 2 has no digit at all, 3 is a page outside the limits, 4 is a range that runs
  // backwards, and 5 is an open end in the wrong place. "-3, 7-" passes, but without its comma it
  // gives 5. 4294967297 is 2^32 + 1 and would pass as page 1 if it were cut to 32 bits.
  const struct {
    const char* text;
    bool characters;
    int code;
  } cases[] = {
      // A hyphen alone holds no digit; beside a number it is two open ends.
      {"", true, 0},
      {"3 - 5, 8", true, 0},
      {"5-3", true, 4},
      {"-", true, 2},
      {"1, -", true, 5},
      {"-3, 7-", true, 0},
      {"-3 7-", true, 5},
      {"3--5", true, 5},
      {"1000", true, 3},
      {"0", true, 3},
      {"abc", true, 1},
      {"1", false, 1},
      {"- ,", true, 2},
      {"4294967297", true, 3},  // a long run of digits is no page in range
      {"1-99999999999999999999", true, 3},
  };
  // The limits passed are 1 and 999, which is why both "0" and "1000" give code 3.
  for (const auto& c : cases) EXPECT_EQ(CheckPageText(c.text, c.characters, 1, 999), c.code) << c.text;
}

TEST(CustomSizeRanges, TheMacroTextGivesTheRangeAndItsConditions) {
  SPSizeRange range;
  // The four numbers come in the order least width, least length, greatest width, greatest length,
  // and the conditions follow after further "^" signs. The tail "-9(1,2)" changes none of the
  // results.
  ParseConstraintMacroText("Name^A(100000,148000,297000,420000)^<=WIDTH(150000)^>=LENGTH(200000)-9(1,2)", range);
  EXPECT_EQ(range.minWidth, 100000);
  EXPECT_EQ(range.minLength, 148000);
  EXPECT_EQ(range.maxWidth, 297000);
  EXPECT_EQ(range.maxLength, 420000);
  EXPECT_EQ(range.widthOperator, "<=");
  EXPECT_EQ(range.widthLimit, 150000);
  EXPECT_EQ(range.lengthOperator, ">=") << "not read as \">\"";
  EXPECT_EQ(range.lengthLimit, 200000);
  SPSizeRange ignored;
  // A bare "=" is no operator that is read, and HEIGHT is no dimension that is read, so both
  // operators stay empty.
  ParseConstraintMacroText("X^(1,2,3,4)^=WIDTH(5)^<HEIGHT(6)", ignored);
  EXPECT_TRUE(ignored.widthOperator.empty() && ignored.lengthOperator.empty());
}

TEST(CustomSizeRanges, ASizeBreaksTheRangeOutsideItOrWhereBothConditionsHold) {
  SPSizeRange range;
  ParseConstraintMacroText("R^(100000,148000,297000,420000)", range);
  // Sizes are given as length, then width, in tenths of a millimetre, while the range counts
  // thousandths. 2970 by 2100 is thus 297000 by 210000 and fits, while a length of 4300 is 430000
  // and exceeds 420000.
  EXPECT_FALSE(IsOutsideCustomRange(range, 2970, 2100));
  EXPECT_TRUE(IsOutsideCustomRange(range, 4300, 2100));
  ParseConstraintMacroText("R^(100000,148000,297000,420000)^<=WIDTH(150000)^<=LENGTH(200000)", range);
  // The size lies inside the range, but length 180000 <= 200000 and width 120000 <= 150000 hold
  // together, which marks it as a conflict. At a length of 2500 the first of these fails, and the
  // size is accepted.
  EXPECT_TRUE(IsOutsideCustomRange(range, 1800, 1200));
  EXPECT_FALSE(IsOutsideCustomRange(range, 2500, 1200)) << "only the width condition holds";
  EXPECT_TRUE(IsOutsideCustomRange(SPSizeRange{}, 2970, 2100)) << "an undefined macro flags every size";
}

TEST(SpecialPageRuleTable, RowsRunInOrderWithTheirFamiliesAndMirrors) {
  const std::vector<SPRule>& rules = GetSPRules();
  ASSERT_EQ(rules.size(), 106u);
  // Row numbers start at 1 and follow the index without gaps, so rules[13] is row 14 and rules[98]
  // is row 99. A row inserted in the middle would shift the indexes used below.
  for (size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(rules[i].row, static_cast<int>(i) + 1);
  size_t flags = 0;
  for (const SPRule& rule : rules) flags += rule.flags.size();
  EXPECT_GT(flags, 200u);
  const SPRule& r14 = rules[13];
  ASSERT_EQ(r14.flags.size(), 4u);
  EXPECT_EQ(r14.flags[3].flag, "SP_CNST_6646_COIL");
  EXPECT_EQ(r14.flags[3].mirror, "SP_CNST_7110_COIL");
  // The list name is a C string, so its characters are compared and not its address.
  EXPECT_STREQ(r14.flags[3].list, "@CM_PaperSize_CanSelectWhen_LEF_PunchHole_Coil");
  EXPECT_EQ(r14.mirror, SPMirror::kWhenTested);
  EXPECT_EQ(rules[60].mirror, SPMirror::kEveryElement) << "row 61";
  const SPRule& r92 = rules[91];
  ASSERT_EQ(r92.flags.size(), 7u);
  EXPECT_EQ(r92.flags[5].flag, "SP_CNST_7181_HCSTACK");
  EXPECT_STREQ(r92.flags[5].list, "@CM_PaperType_CanOutput_OutputMethod_None");
  EXPECT_EQ(rules[98].guard, SPGuard::kOtherSizesOnly);
  EXPECT_EQ(rules[98].write, SPWrite::kEngine);
  for (int unguarded : {34, 36, 38}) EXPECT_EQ(rules[unguarded - 1].guard, SPGuard::kNone) << unguarded;
  EXPECT_EQ(rules[17].guard, SPGuard::kFirstFlag);
  EXPECT_EQ(rules[17].flags.size(), 7u);
}

class SpecialPageRules : public qvtest::SampleSheet {
 protected:
  // The elements stay in the registry after a test, so they have to be removed here.
  ~SpecialPageRules() override { Pages().Reset(); }

  static CSP_ListViewDisplayInfo& Pages() { return FindSpecialPagesData(GetSpecialPagesRegistry(), 0); }
  // By default a cover is blank and does not come from the inserter; the punch test relies on
  // both.
  static void Cover(int kind, const std::string& size, const std::string& type, const std::string& tray = "Off",
                    const std::string& printing = "Blank") {
    Pages().Elements().push_back(std::make_unique<CSP_CoverElement>("Both", size, "White", type, printing, tray,
                                                                    "Millimeters", 2970, 2100, kind, 0));
  }
  // Length comes before width, as in the elements' constructors and unlike the macro's ranges.
  static void Insert(const std::string& size, const std::string& type, const std::string& tray, int length = 2970,
                     int width = 2100) {
    Pages().Elements().push_back(
        std::make_unique<CSP_InsertElement>("After", size, "White", type, tray, "Millimeters", 1, 3, length, width, 0));
  }
  static void Exception(const std::string& size, const std::string& type, int length = 2970, int width = 2100) {
    Pages().Elements().push_back(
        std::make_unique<CSP_ExceptionElement>(size, "White", type, "Millimeters", length, width, 0, "None", 1, 2));
  }
  // The flags are read from the sheet's data, so they show the state after the last evaluation and
  // not the state of the list.
  std::map<std::string, std::string> Flags() {
    std::map<std::string, std::string> flags;
    for (const char* flag : kSPRuleFlags) flags[flag] = Current(flag);
    return flags;
  }
  // The map sorts by flag name, so the results of two runs can be compared directly.
  std::vector<std::string> Raised() {
    std::vector<std::string> raised;
    for (const auto& [flag, value] : Flags())
      if (value == "True") raised.push_back(flag);
    return raised;
  }
  bool IsRaised(const std::string& flag) { return Current(flag) == "True"; }
  // A new checker is made for each run; what remains between runs is the list and the flags in the
  // data.
  void Evaluate() { CSPRuleChecker(data()).EvaluateRules(); }
};

TEST_F(SpecialPageRules, WithoutSpecialPagesEveryFlagEndsFalse) {
  // A flag left "True" from before must be cleared by a run even though there is no element to
  // test.
  Set("SP_CNST_6624", "True");
  Evaluate();
  for (const auto& [flag, value] : Flags()) EXPECT_EQ(value, "False") << flag;
}

TEST_F(SpecialPageRules, ThinPaperIsFlaggedByItsExactNameAndRunsRepeatTheirFlags) {
  Cover(kSPFrontCover, "A4", "Thin");
  Evaluate();
  EXPECT_TRUE(IsRaised("SP_CNST_6624_6644_6681_THIN_PAPER"));
  EXPECT_TRUE(IsRaised("SP_CNST_6624")) << "thin paper is no punch paper of the sample";
  EXPECT_TRUE(IsRaised("SP_CNST_7031")) << "one element raises it whatever it is";
  const std::vector<std::string> first = Raised();
  // The second run over the same list has to end with exactly the same flags, neither adding to
  // nor losing any of the first run's.
  Evaluate();
  EXPECT_EQ(Raised(), first);
  Pages().Elements().clear();
  Cover(kSPFrontCover, "A4", "thin");
  Evaluate();
  EXPECT_FALSE(IsRaised("SP_CNST_6624_6644_6681_THIN_PAPER")) << "the name is compared exactly";
}

TEST_F(SpecialPageRules, ABlankCoverFromATrayRaisesThePunchFamilyAndItsMirror) {
  // The tray argument is left at "Off", which is the case that raises the punch rows; the second
  // half changes that argument alone.
  Cover(kSPFrontCover, "A3", "Plain");
  Evaluate();
  EXPECT_TRUE(IsRaised("SP_CNST_6626_2HOLES"));
  EXPECT_TRUE(IsRaised("SP_CNST_7108_2HOLES")) << "the mirror follows its family flag";
  Pages().Elements().clear();
  Cover(kSPFrontCover, "A3", "Plain", "On");
  Evaluate();
  EXPECT_FALSE(IsRaised("SP_CNST_6626_2HOLES")) << "a cover from the inserter is not punched";
  EXPECT_FALSE(IsRaised("SP_CNST_7108_2HOLES"));
  EXPECT_TRUE(IsRaised("SP_CNST_7645")) << "a cover from the inserter";
}

TEST_F(SpecialPageRules, ElementsRaiseOnlyTheRowsOfTheirKind) {
  // An insert shares the paper and size of the cover in the punch test, so the difference in the
  // flags comes from the kind of element.
  Insert("A3", "Plain", "Off");
  Evaluate();
  EXPECT_TRUE(IsRaised("SP_CNST_6646_2HOLES"));
  EXPECT_TRUE(IsRaised("SP_CNST_7110_2HOLES"));
  EXPECT_TRUE(IsRaised("SP_CNST_6558")) << "every insert raises its group";
  EXPECT_TRUE(IsRaised("SP_CNST_6972"));
  EXPECT_FALSE(IsRaised("SP_CNST_6551")) << "a cover's group";
  EXPECT_FALSE(IsRaised("SP_CNST_6626_2HOLES")) << "a cover's punch row";
  Pages().Elements().clear();
  // Two equal exceptions are evaluated in one run; the checks below look for the exceptions' own
  // flags and for the absence of the insert and inserter ones.
  Exception("A4", "Plain");
  Exception("A4", "Plain");
  Evaluate();
  EXPECT_TRUE(IsRaised("SP_CNST_6589"));
  EXPECT_TRUE(IsRaised("SP_CNST_7019"));
  EXPECT_FALSE(IsRaised("SP_CNST_7645")) << "exceptions never come from the inserter";
  EXPECT_FALSE(IsRaised("SP_CNST_6558"));
}

// The unguarded custom-size rows test every element; a later element
// inside the range does not take back an earlier one's conflict.
TEST_F(SpecialPageRules, ACustomSizeConflictStaysRaisedWithinARun) {
  // The large size breaks the range and the second one does not, so a run that kept just the last
  // element's answer would end with "False".
  Exception("SpecifySize", "Plain", 4500, 3100);
  Exception("SpecifySize", "Plain", 2970, 2100);
  Evaluate();
  for (const char* flag : {"SP_CNST_6663", "SP_CNST_6666", "SP_CNST_6668"}) EXPECT_TRUE(IsRaised(flag)) << flag;
  // Reversing puts the large size last. The conflict has to be found in either order, and the
  // large element is now the one that pop_back() removes.
  Pages().Elements().reverse();
  Evaluate();
  for (const char* flag : {"SP_CNST_6663", "SP_CNST_6666", "SP_CNST_6668"}) EXPECT_TRUE(IsRaised(flag)) << flag;
  Pages().Elements().pop_back();
  // The flags stay raised within a run but not across runs: with the large element gone, the new
  // run starts from "False" and nothing raises them again.
  Evaluate();
  for (const char* flag : {"SP_CNST_6663", "SP_CNST_6666", "SP_CNST_6668"}) EXPECT_FALSE(IsRaised(flag)) << flag;
}

TEST_F(SpecialPageRules, TheInvertRangeDecidesForCustomSizesThroughTheConstraints) {
  // Both measurements are small enough to meet the two conditions at once, and it takes the pair
  // of them to raise the flag.
  Exception("SpecifySize", "Plain", 1300, 950);
  Evaluate();
  EXPECT_TRUE(IsRaised("SP_CNST_PaperSize_CannotInvert")) << "both the sample's conditions hold";
  // The small exception must leave the list first, or it would raise the flag again in the next
  // run.
  Pages().Elements().clear();
  Exception("SpecifySize", "Plain", 2970, 2100);
  Evaluate();
  EXPECT_FALSE(IsRaised("SP_CNST_PaperSize_CannotInvert"));
}

}  // namespace
