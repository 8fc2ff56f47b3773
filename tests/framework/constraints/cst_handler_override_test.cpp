// The handler wrappers over a real engine and manager: the output-bin rule
// that the printing start applies, and the margin entries that own their
// paper sizes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/constraints/constraint_action.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_handler_override.h"
#include "framework/constraints/cst_infos.h"
#include "sample_data_mgr.h"
#include "support/model_managers.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A pick-one feature whose first option is the default.
std::string OverrideFeature(const std::string& name, const std::vector<std::string>& options) {
  // `options` must not be empty, since front() is read unchecked. For Stacker with False and True
  // this writes False as the default and then one empty block for each option.
  std::string text = "*Feature: " + name + "\n{\n    *DefaultOption: " + options.front() + "\n";
  for (const std::string& option : options) text += "    *Option: " + option + "\n    {\n    }\n";
  return text + "}\n";
}

// Holds the features the bin rule is tested with. The first option of each is the neutral one, so
// an untouched model asks for no finishing at all.
const std::string kFinishing =
    OverrideFeature("JobType", {"NormalPrint", "SaveToMailBox"}) +
    OverrideFeature("Finisher", {"None", "BFinisher", "DFinisher", "AFinisher"}) +
    OverrideFeature("OutputMethod", {"None", "FaceUp", "FaceDown", "MailBin3"}) +
    OverrideFeature("OutputBin", {"CenterTray", "CenterTrayUpper", "FinisherTray", "BookletTray", "HCSTopTray",
                                  "MainBin3", "SideTray", "TopTray"}) +
    OverrideFeature("Stacker", {"False", "True"}) + OverrideFeature("InnerOutputTray", {"False", "True"}) +
    OverrideFeature("StapleInMenu", {"Off", "Staple1"}) +
    OverrideFeature("FoldingType", {"Off", "BiFoldSingleInside"}) +
    OverrideFeature("EnableMixSizePrint", {"False", "True"}) +
    OverrideFeature("PunchHoleInMenu", {"None", "CoilPunch", "2Holes"}) +
    OverrideFeature("OffsetStacking", {"None", "On"}) + OverrideFeature("PageLayout", {"None", "Booklet"});

class OutputBinRule : public testing::Test {
 protected:
  void Set(const Pairs& settings) {
    // A refused setting ends this loop but not the calling test, which goes on with the failure
    // recorded.
    for (const auto& [feature, option] : settings)
      ASSERT_EQ(model_.manager().SetCurrentOptionA(feature, option), S_OK) << feature << "=" << option;
  }
  std::string Current(const std::string& feature) {
    std::string option;
    model_.manager().GetCurrentOptionA(feature, option);
    return option;
  }

  qvtest::TextModelManager model_{kFinishing};
};

// Neighbouring rows mostly differ in one setting, to show which one decides. InnerOutputTray alone
// gives CenterTrayLower, FaceDown with it gives CenterTrayUpper, and BFinisher on top of both
// gives CenterTray. With DFinisher and Stacker, the fold, the kind of punch or the offset picks
// among four trays. CenterTrayALT and CenterTrayLower are expected although kFinishing lists no
// such options, so the returned name need not be one that can be set in this model.
TEST_F(OutputBinRule, ChoosesTheBinTheFinishingCallsFor) {
  const struct {
    Pairs settings;
    const char* bin;
  } cases[] = {
      {{}, "CenterTray"},
      {{{"JobType", "SaveToMailBox"}, {"Finisher", "AFinisher"}, {"OutputMethod", "FaceUp"}}, "FinisherTray"},
      {{{"JobType", "SaveToMailBox"}, {"Finisher", "BFinisher"}}, "CenterTrayALT"},
      {{{"OutputMethod", "FaceUp"}}, "SideTray"},
      {{{"OutputMethod", "MailBin3"}}, "MainBin3"},
      {{{"OutputMethod", "FaceDown"}, {"InnerOutputTray", "True"}}, "CenterTrayUpper"},
      {{{"OutputMethod", "FaceDown"}, {"InnerOutputTray", "True"}, {"Finisher", "BFinisher"}}, "CenterTray"},
      {{{"Stacker", "True"}}, "HCSTopTray"},
      {{{"InnerOutputTray", "True"}}, "CenterTrayLower"},
      {{{"Finisher", "BFinisher"}}, "CenterTrayALT"},
      {{{"Finisher", "BFinisher"}, {"StapleInMenu", "Staple1"}}, "FinisherTray"},
      {{{"Finisher", "DFinisher"}, {"Stacker", "True"}, {"FoldingType", "BiFoldSingleInside"}}, "BookletTray"},
      {{{"Finisher", "DFinisher"}, {"Stacker", "True"}, {"PunchHoleInMenu", "CoilPunch"}}, "HCSTopTray"},
      {{{"Finisher", "DFinisher"}, {"Stacker", "True"}, {"PunchHoleInMenu", "2Holes"}}, "TopTray"},
      {{{"Finisher", "DFinisher"}, {"Stacker", "True"}, {"OffsetStacking", "On"}}, "FinisherTray"},
      // No such macro in the description: the finisher's own tray.
      {{{"Finisher", "AFinisher"}}, "FinisherTray"},
  };
  const std::unique_ptr<Qvpf::ICstHandler> engine = Qvpf::CreateCstHandler(model_.description(), &model_.manager());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bin);
    // The rows share one model, so each starts by undoing the last. A feature that a new row sets
    // must be added here too, or its value leaks into the rows after it.
    Set({{"JobType", "NormalPrint"},
         {"Finisher", "None"},
         {"OutputMethod", "None"},
         {"Stacker", "False"},
         {"InnerOutputTray", "False"},
         {"StapleInMenu", "Off"},
         {"FoldingType", "Off"},
         {"PunchHoleInMenu", "None"},
         {"OffsetStacking", "None"}});
    Set(c.settings);
    EXPECT_EQ(Qvpf::SelectOutputBin(model_.manager(), *engine), c.bin);
  }
}

TEST_F(OutputBinRule, ThePrintingStartSetsTheBin) {
  Set({{"OutputMethod", "MailBin3"}});
  Qvpf::CFinalSolutionsInfo solutions;
  // Runs the rule through the manager's own entry point, which also stores the result: MailBin3 as
  // the output method becomes MainBin3 in OutputBin.
  EXPECT_TRUE(model_.manager().ApplyPrintingStartConstraints(solutions));
  EXPECT_EQ(Current("OutputBin"), "MainBin3");

  // A bin already right is not proposed again.
  const std::unique_ptr<Qvpf::ICstHandler> engine = Qvpf::CreateCstHandler(model_.description(), &model_.manager());
  // The rule wraps the plain engine by raw pointer, so `engine` is declared first and outlives it.
  const std::unique_ptr<Qvpf::ICstHandler> rule = Qvpf::CreateOutputBinHandler(engine.get(), &model_.manager());
  Qvpf::CFinalSolutionsInfo proposed;
  // Relies on the step above having stored MainBin3. The call still succeeds, and only the empty
  // list shows that there was nothing to change.
  EXPECT_TRUE(rule->ResolveChange(0, 0, "", "", proposed));
  EXPECT_TRUE(proposed.GetSolutions().empty());
}

// Put together by a lambda that runs once at start-up. Each of the three entries gets a paper size
// and four margins, with names such as MarginsEntry1_Left. "5" comes first for each margin and so
// is its default, the value that the reset test looks for.
const std::string kMargins = [] {
  // The entries take the paper sizes by their paper numbers.
  std::string text = "*Feature: PaperSize\n{\n    *DefaultOption: A4\n";
  for (const auto& [size, number] : Pairs{{"A4", "9"}, {"A5", "11"}, {"Letter", "1"}})
    text += "    *Option: " + size + "\n    {\n        *DdmMap: " + number + "\n    }\n";
  text += "}\n";
  for (const char* entry : {"MarginsEntry1", "MarginsEntry2", "MarginsEntry3"}) {
    text += OverrideFeature(std::string(entry) + "_PaperSize", {"NotDefined", "A4", "A5", "Letter"});
    for (const char* side : {"_Left", "_Right", "_Top", "_Bottom"})
      text += OverrideFeature(std::string(entry) + side, {"5", "10", "20"});
  }
  return text;
}();

// The entries' paper sizes as the user interface's facade reports them; the
// margins themselves are the manager's.
class EntryData : public qvtest::SampleDataMgr {
 public:
  using qvtest::SampleDataMgr::SampleDataMgr;
  HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) override {
    // An entry's paper size never reaches the manager, whose own copy stays at NotDefined; to give
    // an entry another paper, change the map below.
    const auto found = entries.find(feature);
    if (found == entries.end()) return qvtest::SampleDataMgr::GetCurrentOptionA(feature, option);
    option = found->second;
    return S_OK;
  }
  std::map<std::string, std::string> entries = {{"MarginsEntry1_PaperSize", "NotDefined"},
                                                {"MarginsEntry2_PaperSize", "A4"},
                                                {"MarginsEntry3_PaperSize", "Letter"}};
};

class MarginEntries : public testing::Test {
 protected:
  MarginEntries() {
    // The order matters: the facade takes the engine, and the margin wrapper takes both as raw
    // pointers. The members are declared in the same order, so the wrapper is destroyed first.
    engine_ = Qvpf::CreateCstHandler(model_.description(), &model_.manager());
    data_ = std::make_unique<EntryData>(model_.manager(), *engine_);
    margins_ = std::make_unique<Qvpf::CCstHandler_PrintMarginsPaperSize>(engine_.get(), data_.get());
  }

  qvtest::TextModelManager model_{kMargins};
  std::unique_ptr<Qvpf::ICstHandler> engine_;
  std::unique_ptr<EntryData> data_;
  std::unique_ptr<Qvpf::CCstHandler_PrintMarginsPaperSize> margins_;
};

TEST_F(MarginEntries, APaperSizeOneEntryOwnsIsHiddenInTheOthers) {
  const auto hidden = [&](const std::string& entry) {
    Qvpf::CCstOptionsInfo options;
    EXPECT_TRUE(margins_->CollectConstrainedOptionsFor(0, 0, entry, options));
    Pairs levels;
    // The level is turned into text only so that the result fits Pairs and can be compared in one
    // go.
    for (const auto& option : options.GetEntries()) levels.emplace_back(option.option, std::to_string(option.level));
    return levels;
  };
  // Entry 1 owns no paper and loses both A4 and Letter. Entry 2 keeps its own A4 and loses only
  // Letter. A5 belongs to no entry and is hidden in neither, and entry 1's NotDefined does not
  // count as owned.
  EXPECT_EQ(hidden("MarginsEntry1_PaperSize"), (Pairs{{"A4", "9"}, {"Letter", "9"}}));
  EXPECT_EQ(hidden("MarginsEntry2_PaperSize"), (Pairs{{"Letter", "9"}}));
}

TEST_F(MarginEntries, AChangedEntryIsSilentAndResetsItsOwnMargins) {
  Qvpf::CWhyCstInfo why;
  // Entry 3 holds Letter, so A5 is a real change. The check fills `why`, and creating the action
  // from it must leave the level as it was.
  ASSERT_TRUE(margins_->CheckChangeDefault(0, 0, "MarginsEntry3_PaperSize", "A5", why));
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstSilentChange);
  EXPECT_TRUE(margins_->CreateActionFor("MarginsEntry3_PaperSize", "A5", why) != nullptr);
  EXPECT_EQ(why.GetLevel(), Qvpf::kCstSilentChange);

  Qvpf::CFinalSolutionsInfo solutions;
  ASSERT_TRUE(margins_->ResolveChange(0, 0, "MarginsEntry3_PaperSize", "A5", solutions));
  // All four margins of the changed entry go back to "5", while the check after the loop makes
  // sure that entry 2 is left out.
  for (const char* side : {"_Left", "_Right", "_Top", "_Bottom"})
    EXPECT_TRUE(solutions.Contains(std::string("MarginsEntry3") + side, "5")) << side;
  EXPECT_FALSE(solutions.Contains("MarginsEntry2_Left", "5"));

  // The paper the entry already has changes nothing.
  Qvpf::CWhyCstInfo same;
  // Letter still counts as the current paper, because ResolveChange above only filled `solutions`
  // and did not touch the entries. The level is therefore normal and no margin is reset, though
  // both calls succeed.
  ASSERT_TRUE(margins_->CheckChangeDefault(0, 0, "MarginsEntry3_PaperSize", "Letter", same));
  EXPECT_EQ(same.GetLevel(), Qvpf::kCstNormal);
  Qvpf::CFinalSolutionsInfo unchanged;
  ASSERT_TRUE(margins_->ResolveChange(0, 0, "MarginsEntry3_PaperSize", "Letter", unchanged));
  EXPECT_FALSE(unchanged.Contains("MarginsEntry3_Left", "5"));
}

}  // namespace
