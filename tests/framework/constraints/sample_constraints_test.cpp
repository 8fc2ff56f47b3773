// The constraints of the sample printer: what a change sets off, how it
// resolves, what the user interface is told, and the start-up rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/base/settings_kind.h"
#include "framework/constraints/check_constraints_with_retry.h"
#include "framework/constraints/cst_dmm.h"
#include "framework/constraints/cst_handler.h"
#include "support/model_managers.h"

namespace {

using Qvpf::CstFeatureOption;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Reduces entries to feature and option, so that gtest can compare whole lists and print them on a
// mismatch. The order is kept and is therefore part of what the cases expect. It serves the
// conditions as well as the solutions, since both are lists of CstFeatureOption.
Pairs SolutionPairs(const std::vector<CstFeatureOption>& entries) {
  Pairs pairs;
  for (const CstFeatureOption& entry : entries) pairs.emplace_back(entry.feature, entry.option);
  return pairs;
}

// Settings of the sample as a user leaves them; a case changes some first.
const Pairs kDefaults = {{"HardDisk", "True"},
                         {"DuplexOption", "True"},
                         {"Duplex", "None"},
                         {"Finisher", "None"},
                         {"StapleInMenu", "Off"},
                         {"JobType", "NormalPrint"},
                         {"Copies", "1"},
                         {"OutputColor", "Auto"},
                         {"TonerSave", "Off"},
                         {"RGBColorCorrection", "Off"},
                         {"MediaType", "Plain"},
                         {"InputBin", "Auto"},
                         {"PaperSize", "A4"},
                         {"TrayComposition", "4TrayHC"},
                         {"AccountingSystem", "Standard"},
                         {"SecurePrintPasscode", "2468"}};

// Puts a constraint handler on a sample model whose settings start from kDefaults. gtest builds a
// new fixture for each TEST_F, so tests do not influence one another, but the rows inside one test
// share the same model and handler and have to reset the settings themselves.
class SampleConstraints : public testing::Test {
 protected:
  // The defaults are written before the handler is created, so a handler that reads settings on
  // creation would find kDefaults and not the model's own start values.
  SampleConstraints() {
    Set(kDefaults);
    handler_ = Qvpf::CreateCstHandler(model_.description(), &model_.manager());
  }
  // Writes the pairs through the manager in list order on top of what is there, so features not
  // named keep their value and a later pair for the same feature wins. ASSERT_EQ needs a void
  // function and, when a write fails, leaves Set but not the calling test.
  void Set(const Pairs& settings) {
    for (const auto& [feature, option] : settings)
      ASSERT_EQ(model_.manager().SetCurrentOptionA(feature, option), S_OK) << feature;
  }

  // Declared before handler_, which is created with a pointer to this model's manager. Members are
  // destroyed in reverse order, so the handler goes first.
  qvtest::SampleModelManager model_;
  std::unique_ptr<Qvpf::ICstHandler> handler_;
};

// Asks for one change per row and compares the whole explanation: level, conditions (the settings
// in conflict with the request), solutions (the values proposed) and message name. In the rows
// with kCstNotAllow the solutions are empty, because a refusal proposes nothing.
TEST_F(SampleConstraints, ChangesExplainTheirConflicts) {
  // A row's "before" lists just what differs from kDefaults. That is why the Env10 row reports
  // MediaType=Plain, and the SamplePrint row Copies=1, although neither row sets them.
  const struct {
    Pairs before;
    std::string feature, value;
    DWORD level;
    Pairs conditions, solutions;
    std::string message;
  } cases[] = {
      {{}, "OutputColor", "Color", Qvpf::kCstNormal, {}, {}, ""},
      // Without a hard disk only normal jobs print (forced; the normal
      // arrays are not asked).
      {{{"HardDisk", "False"}}, "JobType", "SecurePrint", Qvpf::kCstNotAllow, {{"HardDisk", "False"}}, {}, ""},
      {{{"HardDisk", "False"}, {"JobType", "SecurePrint"}},
       "AllProp",
       "OPEN",
       Qvpf::kCstSilentChange,
       {{"HardDisk", "False"}, {"JobType", "SecurePrint"}},
       {{"JobType", "NormalPrint"}},
       ""},
      {{}, "JobType", "SamplePrint", Qvpf::kCstNotAllow, {{"Copies", "1"}}, {}, ""},
      {{{"JobType", "SamplePrint"}, {"Copies", "3"}},
       "Copies",
       "1",
       Qvpf::kCstNotAllow,
       {{"JobType", "SamplePrint"}},
       {},
       ""},
      {{{"Duplex", "DuplexLongEdge"}},
       "DuplexOption",
       "False",
       Qvpf::kCstChange,
       {{"Duplex", "DuplexLongEdge"}},
       {{"Duplex", "None"}},
       "MSG_DuplexUnitRemoved"},
      // The follow-up comes from a macro, evaluated with the finisher gone.
      {{{"Finisher", "BFinisher"}, {"StapleInMenu", "Staple1"}},
       "Finisher",
       "None",
       Qvpf::kCstChange,
       {{"StapleInMenu", "Staple1"}},
       {{"StapleInMenu", "Off"}},
       "MSG_FinisherRemoved"},
      // The refusal names the finisher in its way.
      {{{"Finisher", "BFinisher"}}, "StapleInMenu", "Staple2", Qvpf::kCstNotAllow, {{"Finisher", "BFinisher"}}, {}, ""},
      {{{"Finisher", "BFinisher"}}, "StapleInMenu", "Staple1", Qvpf::kCstNormal, {}, {}, ""},
      {{{"Duplex", "DuplexLongEdge"}},
       "MediaType",
       "Transparency",
       Qvpf::kCstSelectionChange,
       {{"Duplex", "DuplexLongEdge"}},
       {{"Duplex", "None"}},
       "MSG_OneSidedMedia"},
      // Two arrays act; the strongest level counts and the last one names
      // the message.
      {{{"InputBin", "Tray1"}},
       "PaperSize",
       "Env10",
       Qvpf::kCstSelection,
       {{"InputBin", "Tray1"}, {"MediaType", "Plain"}},
       {{"InputBin", "Bypass"}, {"MediaType", "Envelope"}},
       "MSG_EnvelopeMediaType"},
      {{{"TonerSave", "On"}},
       "RGBColorCorrection",
       "Photo",
       Qvpf::kCstChange,
       {{"TonerSave", "On"}},
       {{"RGBColorCorrection", "Off"}},
       ""},
      {{{"SecurePrintPasscode", "12"}},
       "JobType",
       "SecurePrint",
       Qvpf::kCstNotAllow,
       {{"SecurePrintPasscode", "12"}},
       {},
       "MSG_PasswordTooShort"},
      {{{"TrayComposition", "2Tray"}},
       "InputBin",
       "Tray3",
       Qvpf::kCstNotAllow,
       {{"TrayComposition", "2Tray"}},
       {},
       "MSG_TrayNotInstalled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature + "=" + c.value);
    // The model is shared by all rows, so the settings of the previous row have to be undone
    // first. This works because every feature named in a "before" also stands in kDefaults; a new
    // row that changes another feature would leak into the rows after it.
    Set(kDefaults);
    Set(c.before);
    // A new object for each row, so that no condition or solution of the row before can be taken
    // for one of this row.
    Qvpf::CWhyCstInfo why;
    // The result is true for refused changes too, so it is not the verdict; the level is. For
    // example JobType=SamplePrint with one copy returns true with the level kCstNotAllow.
    ASSERT_TRUE(handler_->CheckChangeDefault(0, 0, c.feature, c.value, why));
    EXPECT_EQ(why.GetLevel(), c.level);
    EXPECT_EQ(SolutionPairs(why.GetConditions()), c.conditions);
    EXPECT_EQ(SolutionPairs(why.GetSolutions()), c.solutions);
    EXPECT_EQ(why.GetMessageName(), c.message);
  }
}

// Checks the step after the explanation, in which the follow-ups are carried through until the
// settings agree or the request fails. In a resolved row the solutions contain the request itself
// beside its follow-ups: PaperSize=Env10 from Tray1 gives InputBin=Bypass, MediaType=Envelope and
// PaperSize=Env10.
TEST_F(SampleConstraints, ChangesResolveWithTheirFollowUps) {
  // "resolved" and "solutions" are independent: a refused row may still carry an entry, so a
  // caller has to look at the result before it uses the list.
  const struct {
    Pairs before;
    std::string feature, value;
    bool resolved;
    Pairs solutions;
  } cases[] = {
      {{{"Duplex", "DuplexLongEdge"}}, "DuplexOption", "False", true, {{"Duplex", "None"}, {"DuplexOption", "False"}}},
      {{{"InputBin", "Tray1"}},
       "PaperSize",
       "Env10",
       true,
       {{"InputBin", "Bypass"}, {"MediaType", "Envelope"}, {"PaperSize", "Env10"}}},
      {{{"Finisher", "BFinisher"}, {"StapleInMenu", "Staple1"}},
       "Finisher",
       "None",
       true,
       {{"Finisher", "None"}, {"StapleInMenu", "Off"}}},
      // Refused: blocked, or a follow-up that changes the setting back.
      {{}, "JobType", "SamplePrint", false, {}},
      {{{"TonerSave", "On"}}, "RGBColorCorrection", "Photo", false, {{"RGBColorCorrection", "Off"}}},
      // A forced refusal puts the stored value in place of the request.
      {{{"HardDisk", "False"}}, "JobType", "SecurePrint", false, {{"JobType", "NormalPrint"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature + "=" + c.value);
    // Same reset as in the test above, for the same reason: the rows share one model.
    Set(kDefaults);
    Set(c.before);
    Qvpf::CFinalSolutionsInfo solutions;
    EXPECT_EQ(Qvpf::CheckConstraintsWithRetry(*handler_, 0, 0, c.feature, c.value, solutions), c.resolved);
    EXPECT_EQ(SolutionPairs(solutions.GetSolutions()), c.solutions);
    EXPECT_FALSE(solutions.GetWarning());  // the sample is no customized driver
    // Holds for resolved and refused rows alike. A value left pending in the engine view would be
    // read in place of the stored one and distort the next row, which uses the same handler.
    EXPECT_TRUE(handler_->GetEngineView()->GetPendingOptions().empty());
  }
}

// Covers what a user interface asks for: first the level of whole features, then the constrained
// options of one feature, and last the yes or no questions on a single option.
TEST_F(SampleConstraints, TheInterfaceSeesWhatIsConstrained) {
  // Just three settings differ from kDefaults; the other levels expected below follow from the
  // defaults, such as AccountingSystem=Standard.
  Set({{"JobType", "SamplePrint"}, {"OutputColor", "Gray"}, {"DuplexOption", "False"}});
  // The level checks follow a refresh in both places where the settings have changed. Keep that
  // order when adding a group: Set, refresh, then read the levels.
  handler_->RefreshConstrainedFeatures();
  const struct {
    const char* feature;
    DWORD level;
  } features[] = {{"Collate", Qvpf::kCstChecked},
                  {"SecurePrintPasscode", Qvpf::kCstNormal},
                  {"DepartmentCode", Qvpf::kCstHide},
                  {"Duplex", Qvpf::kCstDimout},
                  {"RGBColorCorrection", Qvpf::kCstNotAllow},
                  {"TonerSave", Qvpf::kCstNormal},
                  // The administrator's pre-configuration keeps the color mode on the sheet.
                  {"OutputColor", Qvpf::kCstShow}};
  for (const auto& f : features) EXPECT_EQ(handler_->GetFeatureConstraintLevel(f.feature), f.level) << f.feature;
  // Just the job type changes here, and two levels move with it: SecurePrintPasscode from
  // kCstNormal to kCstShow, and Collate from kCstChecked back to kCstNormal.
  Set({{"JobType", "SecurePrint"}});
  handler_->RefreshConstrainedFeatures();
  EXPECT_EQ(handler_->GetFeatureConstraintLevel("SecurePrintPasscode"), Qvpf::kCstShow);
  EXPECT_EQ(handler_->GetFeatureConstraintLevel("Collate"), Qvpf::kCstNormal);

  // These come on top of the settings above, so the job type is still SecurePrint. The option
  // queries below are made without another refresh.
  Set({{"PaperSize", "Env10"}, {"TrayComposition", "2Tray"}, {"Finisher", "BFinisher"}});
  // Collects the constrained options of a feature in the handler's order. The level is written as
  // decimal text so that option and level fit into Pairs and can be compared in one go.
  const auto constrained = [&](const std::string& feature) {
    Qvpf::CCstOptionsInfo options;
    EXPECT_TRUE(handler_->CollectConstrainedOptionsFor(0, 0, feature, options));
    Pairs entries;
    for (const auto& entry : options.GetEntries()) entries.emplace_back(entry.option, std::to_string(entry.level));
    return entries;
  };
  // Without the four-tray composition the large-capacity tray is hidden.
  EXPECT_EQ(constrained("InputBin"),
            (Pairs{{"Tray1", "5"}, {"Tray2", "5"}, {"Tray3", "5"}, {"LargeCapacityTray", "9"}}));
  // Staple1 is missing from the list because BFinisher permits it; the two IsChangeSelectable
  // checks below agree with this.
  EXPECT_EQ(constrained("StapleInMenu"), (Pairs{{"Staple2", "5"}, {"Staple4", "5"}}));
  // The single questions have to match the list: Bypass is not among the constrained input bins
  // and is selectable, while Tray2 is listed and is not.
  EXPECT_TRUE(Qvpf::IsOptionSelectableFor(*handler_, 0, 0, "InputBin", "Bypass"));
  EXPECT_FALSE(Qvpf::IsOptionSelectableFor(*handler_, 0, 0, "InputBin", "Tray2"));
  EXPECT_FALSE(Qvpf::IsChangeSelectable(*handler_, 0, 0, "StapleInMenu", "Staple2", true));
  EXPECT_TRUE(Qvpf::IsChangeSelectable(*handler_, 0, 0, "StapleInMenu", "Staple1", true));
}

// Uses the manager alone, without a handler made by the test, so what is checked is the engine the
// manager runs by itself.
TEST(SampleStartup, TheManagersEngineAppliesTheStartupRules) {
  qvtest::SampleModelManager model;
  Qvpf::CDeviceModelMgr& manager = model.manager();
  // The braced list is a temporary, but as the range of the loop it lives until the loop ends.
  // HardDisk=False with JobType=SecurePrint is the conflict that the start-up rules have to clear.
  for (const auto& [feature, option] :
       Pairs{{"HardDisk", "False"}, {"JobType", "SecurePrint"}, {"AccountingSystem", "Standard"}})
    ASSERT_EQ(manager.SetCurrentOptionA(feature, option), S_OK);
  // The rules run after the job-time load, which reads the installed
  // options from where they are kept.
  ASSERT_EQ(manager.StoreSettings(model.printer(), Qvpf::SettingsKind::kDeviceOptions), S_OK);
  // Unlike the handler's check of AllProp=OPEN, which proposes JobType=NormalPrint for the same
  // two settings, this call also stores the value, as the read below shows.
  EXPECT_TRUE(manager.ApplyStartupRules());
  std::string jobType;
  ASSERT_EQ(manager.GetCurrentOptionA("JobType", jobType), S_OK);
  EXPECT_EQ(jobType, "NormalPrint");

  // Brings the manager's constraints up to date before it is asked what can be selected.
  // DepartmentCode is refused under AccountingSystem=Standard, which matches the kCstHide that the
  // handler reports for it.
  EXPECT_TRUE(manager.UpdateConstraints());
  EXPECT_FALSE(manager.IsFeatureSelectable("DepartmentCode"));
  EXPECT_TRUE(manager.IsFeatureSelectable("JobType"));
}

}  // namespace
