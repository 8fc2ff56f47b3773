// The booklet rules of the booklet and folding dialogs over a small
// description: the finisher's sheet limit, the wrappers that lower the
// sheets per subset to it and dim the unit controls, and the folding
// group titles that dim only with both of their choices.
#include "ui/dialogs/booklet_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/controls/creep_controls.h"
#include "ui/controls/unit_wrapped_controls.h"
#include "ui/dialogs/folding_dialog.h"
#include "ui/host/described_data_mgr.h"

namespace {

// Builds a small feature description as text, loads it into a data manager, and asks the booklet
// rules about settings made there. The fixture stores 20 sheets per subset, so the limit of 15
// used below is exceeded by default. Change tests hand a wrapper a proposed option that is not yet
// stored: CheckChangeDefault reports a constraint level, and ResolveChange collects the settings
// to change along with it. Unit control tests store a setting first and then ask for a level. The
// last test puts a fake engine beneath the folding wrapper to choose which options are dimmed.
std::string PickOne(const std::string& feature, std::initializer_list<const char*> options) {
  // The first option becomes the default, so the order of a list matters and the list must not be
  // empty.
  std::string text = "*Feature: " + feature + "\n{\n    *DefaultOption: " + *options.begin() + "\n";
  for (const char* option : options) text += std::string("    *Option: ") + option + "\n    {\n    }\n";
  return text + "}\n";
}

// Options are matched as strings, so a keyword here must agree letter for letter with the ones the
// tests store or dim, BiFoldMutiple included. SheetsPerSubsets accepts 1 to 50, which puts a
// proposed 0 out of range.
const std::string kBookletDescription =
    PickOne("PageLayout", {"None", "Booklet"}) + PickOne("Divide", {"NoSubsets", "CustomSubsets"}) +
    PickOne("BookletFinishing", {"Off", "Fold", "FoldAndStaple"}) +
    PickOne("MaxBookletNumber", {"Max_15", "20", "Many", "Booklet_9x"}) + PickOne("CenterMargin", {"Off", "On"}) +
    PickOne("PrintPosition", {"Adjust", "NotAdjust"}) +
    PickOne("TabMarginShift", {"NoShift", "LetterTemplate", "A4Template", "Custom"}) + PickOne("Creep", {"Off", "On"}) +
    PickOne("FoldingType",
            {"Off", "BiFoldSingleInside", "BiFoldSingleOutside", "BiFoldMutiple", "BiFoldAndStapleMultiple"}) +
    "*Feature: SheetsPerSubsets\n{\n    *InputType: Integer\n    *MinValue: 1\n    *MaxValue: 50\n"
    "    *DefaultOption: 20\n}\n"
    "*Feature: PDLKind\n{\n    *InputType: Text\n    *MaxLength: 8\n    *DefaultOption: \"PS\"\n}\n";

class BookletRules : public DescribedDataMgrTest {
 protected:
  BookletRules() : DescribedDataMgrTest(kBookletDescription) {
    Set("PageLayout", "Booklet");
    Set("BookletFinishing", "FoldAndStaple");
    Set("Divide", "NoSubsets");
    // EXPECT is used because a constructor cannot return early through ASSERT.
    EXPECT_EQ(dataMgr_.SetCurrentOptionInt("SheetsPerSubsets", 20), S_OK);
  }
  // PDLKind is free text and has no option list, so it is stored as a string. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  void SetText(const std::string& feature, const std::string& value) {
    ASSERT_EQ(dataMgr_.SetCurrentOptionA(feature, value), S_OK) << feature;
  }
};

TEST_F(BookletRules, TheLimitIsTheNumberAfterTheLastUnderscore) {
  const struct {
    const char* option;
    // "20" has no underscore and is read from its start, "Booklet_9x" stops at the first character
    // after the 9, and "Many" has no digits and gives 0.
    int limit;
  } cases[] = {{"Max_15", 15}, {"20", 20}, {"Many", 0}, {"Booklet_9x", 9}};
  for (const auto& c : cases) {
    Set("MaxBookletNumber", c.option);
    EXPECT_EQ(Qvpf::GetBookletSheetLimit(dataMgr_), c.limit) << c.option;
  }
}

// A limit the finisher does not tell (no digits) holds nothing back: the
// test is false and no change of the sheets to 0 is proposed.
TEST_F(BookletRules, AnUnknownLimitHoldsNothingBack) {
  // UpdateSheetsPerSubset needs custom subsets here: with 20 sheets stored, the limit 15 is
  // exceeded and the answer is true.
  Set("Divide", "CustomSubsets");
  Set("MaxBookletNumber", "Max_15");
  EXPECT_TRUE(Qvpf::UpdateSheetsPerSubset(dataMgr_));
  Set("MaxBookletNumber", "Many");
  EXPECT_FALSE(Qvpf::UpdateSheetsPerSubset(dataMgr_));
  // Goes back to NoSubsets so that CustomSubsets is a real change when it is proposed below.
  Set("Divide", "NoSubsets");
  Qvpf::CCstHandler_Divide divide(cst_.get(), &dataMgr_);
  Qvpf::CFinalSolutionsInfo solutions;
  ASSERT_TRUE(divide.ResolveChange(0, 0, "Divide", "CustomSubsets", solutions));
  // Taken as a true limit, 0 would be exceeded by the stored 20 and the sheets would be lowered to
  // 0.
  EXPECT_FALSE(solutions.Contains("SheetsPerSubsets", "0"));
}

TEST_F(BookletRules, CustomSubsetsOverTheLimitLowerTheSheets) {
  Set("MaxBookletNumber", "Max_15");
  const struct {
    const char* pdl;
    DWORD level;
    // The number of conditions the wrapper must list as reasons: none for a silent change, four
    // when the level is kCstSelectionChange.
    size_t conditions;
  } cases[] = {
      {"PS", Qvpf::kCstSilentChange, 0}, {"PCL", Qvpf::kCstSilentChange, 0}, {"MRQ", Qvpf::kCstSelectionChange, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdl);
    SetText("PDLKind", c.pdl);
    Qvpf::CCstHandler_Divide divide(cst_.get(), &dataMgr_);
    Qvpf::CWhyCstInfo why;
    ASSERT_TRUE(divide.CheckChangeDefault(0, 0, "Divide", "CustomSubsets", why));
    EXPECT_EQ(why.GetLevel(), c.level);
    ASSERT_EQ(why.GetConditions().size(), c.conditions);
    // The silent cases have an empty list, so indexing it must be skipped for them.
    if (c.conditions) {
      EXPECT_EQ(why.GetConditions()[0].feature, "SheetsPerSubsets");
      // The condition names the stored value that breaks the limit, 20, whereas the solution below
      // carries the limit itself, 15.
      EXPECT_EQ(why.GetConditions()[0].option, "20");
      EXPECT_EQ(why.GetConditions()[3].feature, "BookletFinishing");
    }
    Qvpf::CFinalSolutionsInfo solutions;
    ASSERT_TRUE(divide.ResolveChange(0, 0, "Divide", "CustomSubsets", solutions));
    EXPECT_TRUE(solutions.Contains("SheetsPerSubsets", "15"));
    // "NoSubsets" is never adjusted.
    Qvpf::CWhyCstInfo none;
    ASSERT_TRUE(divide.CheckChangeDefault(0, 0, "Divide", "NoSubsets", none));
    EXPECT_EQ(none.GetLevel(), Qvpf::kCstNormal);
  }
}

TEST_F(BookletRules, FoldAndStapleLowersTheSheetsUnderPsOnly) {
  Set("MaxBookletNumber", "Max_15");
  Set("Divide", "CustomSubsets");
  // Finishing is turned off so that FoldAndStaple is a change; the custom subsets and the 20
  // sheets are already stored when it is proposed.
  Set("BookletFinishing", "Off");
  const struct {
    const char* pdl;
    bool lowered;
  } cases[] = {{"PS", true}, {"MRQ", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdl);
    SetText("PDLKind", c.pdl);
    Qvpf::CCstHandler_BookletFinishing finishing(cst_.get(), &dataMgr_);
    Qvpf::CWhyCstInfo why;
    ASSERT_TRUE(finishing.CheckChangeDefault(0, 0, "BookletFinishing", "FoldAndStaple", why));
    // For MRQ this only demands a level other than kCstSilentChange; it does not fix which one.
    EXPECT_EQ(why.GetLevel() == Qvpf::kCstSilentChange, c.lowered);
    Qvpf::CFinalSolutionsInfo solutions;
    // A true result does not mean that something was proposed: MRQ also returns true, yet adds no
    // sheet change.
    ASSERT_TRUE(finishing.ResolveChange(0, 0, "BookletFinishing", "FoldAndStaple", solutions));
    EXPECT_EQ(solutions.Contains("SheetsPerSubsets", "15"), c.lowered);
  }
}

TEST_F(BookletRules, UnitControlsDimWhileTheyCannotApply) {
  Qvpf::CCstHandler_BookletCreationUnits units(cst_.get(), &dataMgr_);
  Qvpf::CCstHandler_BookletCreationUnitsText text(cst_.get(), &dataMgr_);
  EXPECT_EQ(units.GetFeatureConstraintLevel("Units"), Qvpf::kCstNormal);
  Set("PageLayout", "None");
  // The wrapper was built before this change and still answers by it, so it reads the setting at
  // each call.
  EXPECT_EQ(units.GetFeatureConstraintLevel("Units"), Qvpf::kCstDimout);
  Set("CenterMargin", "On");
  // PageLayout is still None here, so the text wrapper follows CenterMargin even while the other
  // one dims.
  EXPECT_EQ(text.GetFeatureConstraintLevel("Units"), Qvpf::kCstNormal);
  Set("CenterMargin", "Off");
  EXPECT_EQ(text.GetFeatureConstraintLevel("Units"), Qvpf::kCstDimout);
}

// The rules of the print-position, tab-margin and creep controls: each
// wrapper's answer for a setting of the dialog.
TEST_F(BookletRules, OtherUnitControlsFollowTheirSetting) {
  Qvpf::CCstHandler_PrintPositionUnits position(cst_.get(), &dataMgr_);
  Qvpf::CCstHandler_TabMarginShift tab(cst_.get(), &dataMgr_);
  Qvpf::CCstHandler_CreepSettingUnits creep(cst_.get(), &dataMgr_);
  const struct {
    // Holds a reference, so the three wrappers must outlive the table.
    Qvpf::ICstHandler& handler;
    const char* feature;
    const char* option;
    DWORD level;
  } cases[] = {{position, "PrintPosition", "NotAdjust", Qvpf::kCstHide},
               {position, "PrintPosition", "Adjust", Qvpf::kCstNormal},
               {tab, "TabMarginShift", "Custom", Qvpf::kCstNormal},
               {tab, "TabMarginShift", "A4Template", Qvpf::kCstDimout},
               {tab, "TabMarginShift", "NoShift", Qvpf::kCstDimout},
               {creep, "Creep", "Off", Qvpf::kCstDimout},
               {creep, "Creep", "On", Qvpf::kCstNormal}};
  for (const auto& c : cases) {
    Set(c.feature, c.option);
    EXPECT_EQ(c.handler.GetFeatureConstraintLevel("Units"), c.level) << c.feature << "=" << c.option;
  }
  const struct {
    const char* option;
    bool shifts;
    int shift;
  } shifts[] = {{"LetterTemplate", true, 127}, {"A4Template", true, 127}, {"NoShift", true, 0}, {"Custom", false, 0}};
  for (const auto& c : shifts) {
    // Starts at a value no case expects, so that NoShift's 0 must have been written by the call.
    int shift = -1;
    EXPECT_EQ(Qvpf::TabMarginTemplateShift(c.option, shift), c.shifts) << c.option;
    // With Custom the function returns false, and the test makes no demand on the output value.
    if (c.shifts) {
      EXPECT_EQ(shift, c.shift) << c.option;
    }
  }
}

// Bi-fold and staple over the limit asks under PS and lowers the sheets.
TEST_F(BookletRules, BiFoldAndStapleOverTheLimitAsksUnderPs) {
  Set("MaxBookletNumber", "Max_15");
  Set("Divide", "CustomSubsets");
  SetText("PDLKind", "PS");
  Qvpf::CCstHandler_FoldingType folding(cst_.get(), &dataMgr_);
  Qvpf::CWhyCstInfo why;
  ASSERT_TRUE(folding.CheckChangeDefault(0, 0, "FoldingType", "BiFoldAndStapleMultiple", why));
  // Under PS this asks, while the same excess reached through Divide or BookletFinishing is
  // changed silently.
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstSelectionChange);
  Qvpf::CFinalSolutionsInfo solutions;
  ASSERT_TRUE(folding.ResolveChange(0, 0, "FoldingType", "BiFoldAndStapleMultiple", solutions));
  EXPECT_TRUE(solutions.Contains("SheetsPerSubsets", "15"));
  SetText("PDLKind", "MRQ");
  EXPECT_FALSE(Qvpf::IsSubsetLimitExceeded(dataMgr_, "FoldingType", "BiFoldAndStapleMultiple"));
}

// The engine's answer for the folding options: the listed ones dimmed.
class DimmedFoldingOptions : public Qvpf::CCstHandler_Override {
 public:
  DimmedFoldingOptions(Qvpf::ICstHandler* inner, std::vector<std::string> dimmed)
      : CCstHandler_Override(inner), dimmed_(std::move(dimmed)) {}
  bool CollectConstrainedOptionsFor(DWORD_PTR, DWORD_PTR, const std::string& feature,
                                    Qvpf::CCstOptionsInfo& options) override {
    // Questions about other features succeed and leave the list untouched.
    if (feature != "FoldingType") return true;
    for (const std::string& option : dimmed_) options.Add(option, Qvpf::kCstDimout, {});
    return true;
  }

 private:
  std::vector<std::string> dimmed_;
};

// Both bi-fold single choices dimmed dim their title; one of the two
// bi-fold multiple choices does not.
TEST_F(BookletRules, AFoldingTitleDimsOnlyWithBothItsChoices) {
  // Dims both single choices but only one multiple choice; BiFoldAndStapleMultiple stays free and
  // keeps its title normal.
  DimmedFoldingOptions engine(cst_.get(), {"BiFoldSingleInside", "BiFoldSingleOutside", "BiFoldMutiple"});
  Qvpf::CCstHandler_FoldingType folding(&engine, &dataMgr_);
  EXPECT_EQ(folding.GetFeatureConstraintLevel("BiFoldSingleTitle"), Qvpf::kCstDimout);
  EXPECT_EQ(folding.GetFeatureConstraintLevel("BiFoldMultipleTitle"), Qvpf::kCstNormal);
  // None of this title's choices are in the dimmed list, and finding none must not count as
  // finding both dimmed.
  EXPECT_EQ(folding.GetFeatureConstraintLevel("CTriFoldSingleTitle"), Qvpf::kCstNormal);
}

}  // namespace
