// The option rules over a manager of a small description: position codes of
// finishing, the N-up sheet orientation, data type sizes, settings from a
// multi-string buffer, the mailbox output bin and the changes a customized
// driver allows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <win/testing.h>

#include "framework/constraints/cst_handler.h"
#include "framework/constraints/option_rules.h"
#include "framework/description/fake_data_mgr.h"
#include "sample_data_mgr.h"
#include "support/model_managers.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Writes the description text of one feature. The first option becomes the default, so the list
// must not be empty and its order matters to tests that read a setting before changing it.
std::string RuleFeature(const std::string& name, const std::vector<std::string>& options) {
  std::string text = "*Feature: " + name + "\n{\n    *DefaultOption: " + options.front() + "\n";
  for (const std::string& option : options) text += "    *Option: " + option + "\n    {\n    }\n";
  return text + "}\n";
}

// The model behind the fixture. A setting used in the fixture's tests has to be declared here with
// its option, or Set() reports a failure.
const std::string kSettings =
    RuleFeature("Orientation", {"Portrait", "Landscape"}) + RuleFeature("MultipleUp", {"None", "2Up", "4Up"}) +
    RuleFeature("EnableMixSizePrint", {"False", "True"}) +
    RuleFeature("StapleInMenu", {"Off", "Staple1", "Staple2", "Staple4"}) +
    RuleFeature("FoldingType", {"Off", "BiFoldAndStapleMultiple", "CTriFoldSingleInside"}) +
    RuleFeature("1Staple", {"P_TL_L_TL", "P_TL_L_TR", "Other"}) +
    RuleFeature("2Staple", {"P_L_L_T", "P_B_L_L", "Other"}) + RuleFeature("PunchHoleInMenu", {"None", "2Holes"}) +
    RuleFeature("ZFoldHalfSheet", {"Off", "On"}) + RuleFeature("SpecifyMailboxBin", {"System", "User"}) +
    RuleFeature("OutputMethod", {"None", "MailBin2", "MailBin3"}) +
    RuleFeature("OutputBin", {"CenterTray", "TopTray", "MainBin2", "MainBin3", "SideTray"});

// Holds a manager over kSettings. GoogleTest builds a new fixture for every test, so settings
// changed in one test do not reach the next; cases inside one test do share the manager and must
// undo each other's settings.
class OptionRules : public testing::Test {
 protected:
  OptionRules() {
    Set({{"MultipleUp", "None"},
         {"SpecifyMailboxBin", "System"},
         {"OutputMethod", "None"},
         {"OutputBin", "CenterTray"}});
  }
  // The ASSERT leaves this function and not the calling test: the pairs after a refused one stay
  // unset while the caller carries on. It needs a function returning void, which is also why the
  // constructor goes through here.
  void Set(const Pairs& settings) {
    for (const auto& [feature, option] : settings)
      ASSERT_EQ(model_.manager().SetCurrentOptionA(feature, option), S_OK) << feature << "=" << option;
  }
  // The result code is dropped, so a failed read shows up as an unexpected string in the caller's
  // comparison.
  std::string Current(const std::string& feature) {
    std::string option;
    model_.manager().GetCurrentOptionA(feature, option);
    return option;
  }

  qvtest::TextModelManager model_{kSettings};
};

TEST_F(OptionRules, PositionCodesFollowTheFinishingAndTheSheet) {
  // The neutral state for the features that the cases below change. It keeps real staple positions
  // while stapling is off, so the first case also proves that a position alone gives code 0.
  const Pairs kOff = {{"Orientation", "Portrait"}, {"MultipleUp", "None"},      {"EnableMixSizePrint", "False"},
                      {"StapleInMenu", "Off"},     {"FoldingType", "Off"},      {"1Staple", "P_TL_L_TL"},
                      {"2Staple", "P_L_L_T"},      {"PunchHoleInMenu", "None"}, {"ZFoldHalfSheet", "Off"}};
  // How the codes combine: landscape with "2Up" gives a portrait sheet, with "4Up" a landscape
  // one. "BiFoldAndStapleMultiple" gives staple code 11 although "StapleInMenu" is "Off". Punching
  // takes its edge from "2Staple", so "P_B_L_L" with "2Holes" gives 4. Mixed sizes override the
  // position, giving 9 for one staple and 5 for punching. "ZFoldHalfSheet" goes before
  // "FoldingType": with both set the fold code is 1, not 3, and mixed sizes make it 6.
  const struct {
    Pairs settings;
    const char* sheet;
    WORD staple, punch, fold;
  } cases[] = {
      {{}, "Portrait", 0, 0, 0},
      {{{"Orientation", "Landscape"}, {"MultipleUp", "2Up"}}, "Portrait", 0, 0, 0},
      {{{"Orientation", "Landscape"}, {"MultipleUp", "4Up"}}, "Landscape", 0, 0, 0},
      {{{"FoldingType", "BiFoldAndStapleMultiple"}}, "Portrait", 11, 0, 5},
      {{{"StapleInMenu", "Staple1"}, {"1Staple", "P_TL_L_TR"}, {"Orientation", "Landscape"}}, "Landscape", 4, 0, 0},
      {{{"StapleInMenu", "Staple1"}, {"1Staple", "Other"}}, "Portrait", 6, 0, 0},
      {{{"StapleInMenu", "Staple2"}, {"2Staple", "P_B_L_L"}}, "Portrait", 7, 0, 0},
      {{{"StapleInMenu", "Staple4"}, {"2Staple", "Other"}, {"Orientation", "Landscape"}}, "Landscape", 15, 0, 0},
      {{{"StapleInMenu", "Staple1"}, {"EnableMixSizePrint", "True"}}, "Portrait", 9, 0, 0},
      {{{"PunchHoleInMenu", "2Holes"}, {"2Staple", "P_B_L_L"}}, "Portrait", 0, 4, 0},
      {{{"PunchHoleInMenu", "2Holes"}, {"EnableMixSizePrint", "True"}}, "Portrait", 0, 5, 0},
      {{{"FoldingType", "CTriFoldSingleInside"}}, "Portrait", 0, 0, 3},
      {{{"ZFoldHalfSheet", "On"}, {"FoldingType", "CTriFoldSingleInside"}}, "Portrait", 0, 0, 1},
      {{{"ZFoldHalfSheet", "On"}, {"EnableMixSizePrint", "True"}}, "Portrait", 0, 0, 6},
  };
  for (const auto& c : cases) {
    // Going back to the neutral state first keeps the previous case's settings out of this one.
    Set(kOff);
    Set(c.settings);
    SCOPED_TRACE(testing::PrintToString(c.settings));
    EXPECT_EQ(Qvpf::GetNupOptions(model_.manager()), c.sheet);
    EXPECT_EQ(Qvpf::GetMixSizeStaplePositions(model_.manager()), c.staple);
    EXPECT_EQ(Qvpf::GetMixSizePunchPositions(model_.manager()), c.punch);
    EXPECT_EQ(Qvpf::GetFoldingOptions(model_.manager()), c.fold);
  }
}

TEST(OptionRulesText, DataTypeSizes) {
  // The number in brackets multiplies the size of one element: "STR(64)" is 64 characters of 2
  // bytes, 128 in total, and "DOUBLE(2)" is 2 times 8. An open bracket with nothing behind it
  // counts as one element, so "LONG(" is 4. A count that is no number, an overlong one, an unknown
  // type and empty text give 0.
  const struct {
    const char* type;
    DWORD size;
  } cases[] = {{"DWORD", 4},      {"STR(64)", 128},
               {"SHORT(8)", 16},  {"BOOLEAN", 1},
               {"Unknown", 0},    {"BYTE(x)", 0},
               {"LONG(", 4},      {"", 0},
               {"DOUBLE(2)", 16}, {"STR(1234567890123456789012345678901234567890123456789012345678901234)", 0}};
  for (const auto& c : cases) EXPECT_EQ(Qvpf::GetDataTypeSize(c.type), c.size) << c.type;
}

TEST_F(OptionRules, MultiStringSettingsStopAtAnEmptyKeywordOrTheirEnd) {
  // Keywords and options alternate, each ended by a null. The extra null after "Landscape" reads
  // as an empty keyword and ends the list, so "MultipleUp" is not reached. The null before "2Up"
  // is spelled \000 because an octal escape takes up to three digits; a shorter one would swallow
  // the 2.
  const char kBuffer[] = "Orientation\0Landscape\0\0MultipleUp\0002Up\0";
  Qvpf::SetOptionsFromMultiString(model_.manager(), sizeof kBuffer, kBuffer);
  EXPECT_EQ(Current("Orientation"), "Landscape");
  EXPECT_EQ(Current("MultipleUp"), "None");

  // A pair cut off by the byte count is not read beyond it.
  const char kCut[] = {'M', 'u', 'l', 't', 'i', 'p', 'l', 'e', 'U', 'p', '\0', '4', 'U', 'p'};
  // The array has 14 bytes: ten letters, a null and "4Up" with no null behind it. Since the option
  // does not end within the count, the pair is dropped and "None" stays.
  Qvpf::SetOptionsFromMultiString(model_.manager(), sizeof kCut, kCut);
  EXPECT_EQ(Current("MultipleUp"), "None");
}

TEST_F(OptionRules, AnOptionIsSelectedAlikeThroughTheManagerAndTheDataFacade) {
  qvtest::FakeDataMgr data;
  // The facade is filled by hand to agree with the fixture's "OutputBin", so one table serves both
  // overloads. "NoSuchFeature" with an empty option guards against a failed read being taken for a
  // match with the empty string.
  data.current_options = {{"OutputBin", "CenterTray"}};
  const struct {
    const char* feature;
    const char* option;
    bool selected;
  } cases[] = {{"OutputBin", "CenterTray", true}, {"OutputBin", "TopTray", false}, {"NoSuchFeature", "", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Qvpf::IsOptionSelected(model_.manager(), c.feature, c.option), c.selected) << c.feature << c.option;
    EXPECT_EQ(Qvpf::IsOptionSelected(data, c.feature, c.option), c.selected) << c.feature << c.option;
  }
}

TEST_F(OptionRules, AMailboxMethodPicksItsBinOnlyWhenTheSystemChooses) {
  // The call sets two features: the method itself and the bin that belongs to it, "MailBin3" to
  // "MainBin3". True reports that something was done, so the same call repeated below gives false.
  EXPECT_TRUE(Qvpf::ResolveMailboxOutputBin(model_.manager(), "MailBin3"));
  EXPECT_EQ(Current("OutputMethod"), "MailBin3");
  EXPECT_EQ(Current("OutputBin"), "MainBin3");
  EXPECT_FALSE(Qvpf::ResolveMailboxOutputBin(model_.manager(), "MailBin3"));

  // When the user picks the bin, the method is not applied either: "OutputMethod" keeps the
  // "MailBin3" of the earlier call.
  Set({{"SpecifyMailboxBin", "User"}});
  EXPECT_FALSE(Qvpf::ResolveMailboxOutputBin(model_.manager(), "MailBin2"));
  EXPECT_EQ(Current("OutputMethod"), "MailBin3");
}

}  // namespace

namespace {

TEST(OptionRulesMachine, LetterRegionsFollowTheUsersCountry) {
  // The locales are English for the United States, Canada and the United Kingdom, then Portuguese
  // for Brazil and Japanese. The first two count as Letter countries.
  const struct {
    LCID locale;
    bool letter;
  } cases[] = {{0x0409, true}, {0x1009, true}, {0x0809, false}, {0x0416, false}, {0x0411, false}};
  for (const auto& c : cases) {
    qvtest::SetLocale(c.locale);
    EXPECT_EQ(Qvpf::IsLetterPaperRegion(), c.letter) << std::hex << c.locale;
  }
  // The locale is shared by the whole process, so it has to be put back for the tests that follow.
  qvtest::Reset();
}

TEST(OptionRulesMachine, TheModelIdDropsItsLowBitsAndNamesTheListedModels) {
  qvtest::TextModelManager model("*ModelID: 0x7B5\n" + RuleFeature("Orientation", {"Portrait"}));
  // The lowest four bits are cleared, 0x7B5 to 0x7B0. The list is compared exactly, so 0x7B5
  // itself is not found and a code has to go through GetModelId() first. A description without a
  // model number gives 0.
  EXPECT_EQ(Qvpf::GetModelId(model.description()), 0x7B0);
  EXPECT_TRUE(Qvpf::IsListedModeCode(0x7B0));
  EXPECT_TRUE(Qvpf::IsListedModeCode(0x860));
  EXPECT_FALSE(Qvpf::IsListedModeCode(0x7B5));
  EXPECT_FALSE(Qvpf::IsListedModeCode(0x870));
  qvtest::TextModelManager without(RuleFeature("Orientation", {"Portrait"}));
  EXPECT_EQ(Qvpf::GetModelId(without.description()), 0);
}

}  // namespace

namespace {

TEST(OptionRulesBooklet, TheSignatureSizeFollowsTheTableOfTheDevice) {
  qvtest::TextModelManager model("*CapSupport_PSSignatureSizeTabloid: False\n" +
                                 RuleFeature("pfsst_A3Device", {"True", "False"}) +
                                 RuleFeature("BookletFitToNewPage", {"Off", "On"}));
  Qvpf::IDeviceModelMgr& manager = model.manager();
  qvtest::SetLocale(0x0809);  // an A4 country
  // With fitting off the paper decides: "B5" stays, while "Legal" becomes "A3" on an A3 device and
  // "A4" on a smaller one. With fitting on, "B5" on "A3" output gives "A3", but the output
  // "A3PaperFromTray" falls back to the paper. In the last row the two functions part: "Letter" is
  // selected, yet "A4" is what is supported.
  const struct {
    const char* device;
    const char* fit;
    const char* paper;
    const char* output;
    const char* size;
    const char* supported;
  } cases[] = {
      {"True", "Off", "B5", "A4", "B5", "B5"},          {"True", "Off", "Legal", "A4", "A3", "A3"},
      {"False", "Off", "Legal", "A4", "A4", "A4"},      {"True", "On", "A4", "A3", "A4", "A4"},
      {"True", "On", "B5", "A3", "A3", "A3"},           {"True", "On", "B5", "A3PaperFromTray", "B5", "B5"},
      {"False", "Off", "Letter", "A4", "Letter", "A4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + c.fit + c.paper + c.output);
    ASSERT_EQ(manager.SetCurrentOptionA("pfsst_A3Device", c.device), S_OK);
    ASSERT_EQ(manager.SetCurrentOptionA("BookletFitToNewPage", c.fit), S_OK);
    std::string size;
    EXPECT_TRUE(Qvpf::SelectSignatureSize(manager, c.paper, c.output, size));
    EXPECT_EQ(size, c.size);
    EXPECT_TRUE(Qvpf::GetSignatureSizeSupport(manager, c.paper, c.output, size));
    EXPECT_EQ(size, c.supported);
  }
  // The device setting is still "False" from the last case. The same "Legal" on "A4" that gave
  // "A4" above now gives "Letter", so the country alone makes the difference.
  qvtest::SetLocale(0x0409);
  ASSERT_EQ(manager.SetCurrentOptionA("BookletFitToNewPage", "Off"), S_OK);
  std::string size;
  Qvpf::SelectSignatureSize(manager, "Legal", "A4", size);
  EXPECT_EQ(size, "Letter");
  qvtest::Reset();
}

}  // namespace

namespace {

TEST(OptionRulesFacade, TrayNumbersAndTheTrayInformationFeature) {
  qvtest::FakeDataMgr data;
  EXPECT_EQ(Qvpf::MapTrayIndex(data, 4), 4);  // no composition: unchanged
  data.current_options = {{"TrayComposition", "4TrayHC"}};
  // With "4TrayHC" the numbers are not one to one: 0 and 1 both give tray 1, and 4 and 5 both give
  // tray 6.
  for (const auto& [index, tray] :
       std::vector<std::pair<unsigned, int>>{{0, 1}, {1, 1}, {3, 5}, {4, 6}, {5, 6}, {7, 8}})
    EXPECT_EQ(Qvpf::MapTrayIndex(data, index), tray) << index;
  data.current_options = {{"TrayComposition", "2Tray"}};
  // With "2Tray" the indexes 3 and 4 stay as they are and the shift by one starts at 5, so index 4
  // means tray 4 here but tray 6 above.
  for (const auto& [index, tray] : std::vector<std::pair<unsigned, int>>{{0, 1}, {3, 3}, {4, 4}, {5, 6}, {6, 7}})
    EXPECT_EQ(Qvpf::MapTrayIndex(data, index), tray) << index;

  // The feature name is compared letter for letter, in the spelling used here. For an unlisted set
  // the call fails and must leave the caller's string alone, which the start value "kept" makes
  // visible.
  const struct {
    const char* set;
    HRESULT result;
    const char* feature;
  } sets[] = {{"QV", S_OK, "GetTrayInfomation"},
              {"ZRT", S_OK, "GetTrayInfomation"},
              {"MN", S_OK, "BiDirectionalCommunication"},
              {"Other", E_FAIL, "kept"}};
  for (const auto& s : sets) {
    data.current_options = {{"pfsst_FeatureSet", s.set}};
    std::string feature = "kept";
    EXPECT_EQ(Qvpf::GetTrayInfoFeatureName(data, feature), s.result) << s.set;
    EXPECT_EQ(feature, s.feature);
  }
}

TEST(OptionRulesText, YesOrNoAnswersReadTheirSettings) {
  const std::string kHeaderFooter[] = {"HFUserNameToPrint",   "HFUserIDToPrint", "HFDocNameToPrint",
                                       "HFPageNumberToPrint", "HFDateToPrint",   "HFTimeToPrint"};
  // "wmName" is a text setting without options, so any text can be stored in it. Left unset, as in
  // the first case, it counts as no watermark name.
  std::string features = "*Feature: wmName\n{\n    *InputType: Text\n}\n";
  for (const std::string& item : kHeaderFooter) features += RuleFeature(item, {"Off", "On"});
  // The answer must be spelled "True": the lower-case "true" of the last case counts as no, just
  // like "False" or a missing line. One header or footer item that is on is enough, as
  // "HFTimeToPrint" shows.
  const struct {
    const char* center;  // "*CapSupport_CFIN_DEFAULTOUTBIN_CENTER:"; null: none
    Pairs settings;
    bool centerBin, watermark, headerFooter, warnings;
  } cases[] = {
      {nullptr, {}, false, false, false, false},
      {"True", {{"wmName", "Draft"}}, true, true, false, true},
      {"False", {{"HFTimeToPrint", "On"}}, false, false, true, false},
      {"true", {{"HFUserNameToPrint", "On"}, {"HFDateToPrint", "On"}}, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.center ? c.center : "no center bin") + " " + testing::PrintToString(c.settings));
    // Before the user chooses, warnings are shown as the default option says.
    const std::string warnings =
        RuleFeature("WarningDisplaying", c.warnings ? std::vector<std::string>{"Show", "NotShow"}
                                                    : std::vector<std::string>{"NotShow", "Show"});
    qvtest::TextModelManager model(
        (c.center ? "*CapSupport_CFIN_DEFAULTOUTBIN_CENTER: " + std::string(c.center) + "\n" : std::string()) +
        features + warnings);
    for (const auto& [feature, option] : c.settings)
      ASSERT_EQ(model.manager().SetCurrentOptionA(feature, option), S_OK) << feature;
    EXPECT_EQ(Qvpf::IsCenterDefaultOutBinSupported(model.manager()), c.centerBin);
    EXPECT_EQ(Qvpf::HasWatermarkName(model.manager()), c.watermark);
    EXPECT_EQ(Qvpf::IsAnyHeaderFooterItemOn(model.manager()), c.headerFooter);
    EXPECT_EQ(Qvpf::IsWarningDisplayEnabled(model.manager()), c.warnings);
  }

  qvtest::FakeDataMgr data;
  data.current_options = {{"Duplex", "Long"}};
  EXPECT_TRUE(Qvpf::IsOptionSelected(data, "Duplex", "Long"));
  EXPECT_FALSE(Qvpf::IsOptionSelected(data, "Duplex", "None"));
  // An unreadable feature selects nothing, not even the empty option.
  EXPECT_FALSE(Qvpf::IsOptionSelected(data, "Staple", ""));
}

TEST(OptionRulesText, TheDescriptionCodePageIsTheFeatureSetsOrTheSystems) {
  // Sets the system's page to a known value, so the fallback of 1252 does not depend on the
  // machine running the test.
  qvtest::SetAnsiCodePage(1252);
  // The code page belongs to the selected option and not to the feature: "QV" carries 932 and "MN"
  // none. "XX" carries "93x", which must be refused as a whole and not read as 93.
  qvtest::TextModelManager model(
      "*Feature: pfsst_FeatureSet\n{\n    *DefaultOption: QV\n    *Option: QV\n    {\n        *CodePage: 932\n    }\n"
      "    *Option: MN\n    {\n    }\n    *Option: XX\n    {\n        *CodePage: 93x\n    }\n}\n");
  const struct {
    const char* set;
    UINT page;
  } cases[] = {{"QV", 932}, {"MN", 1252}, {"XX", 1252}};  // a code page that is no number is not taken
  for (const auto& c : cases) {
    ASSERT_EQ(model.manager().SetCurrentOptionA("pfsst_FeatureSet", c.set), S_OK);
    EXPECT_EQ(Qvpf::GetDescriptionCodePage(model.manager()), c.page) << c.set;
  }
  qvtest::Reset();
}

}  // namespace

namespace {

TEST(OptionRulesPaper, PaperNumbersAndTheirOptionsGoBothWays) {
  qvtest::SampleModelManager model;
  Qvpf::IDeviceModelMgr& manager = model.manager();
  // "A4" is 9, as in the Windows paper constants. A name the model does not know gives "256", the
  // Windows number for a user-defined size, which keeps it apart from the "0" of "NotDefined".
  EXPECT_EQ(Qvpf::GetDmPaperSizeOfOption(manager, "NotDefined"), "0");
  EXPECT_EQ(Qvpf::GetDmPaperSizeOfOption(manager, "A4"), "9");
  EXPECT_EQ(Qvpf::GetDmPaperSizeOfOption(manager, "NoSuchPaper"), "256");
  // In this direction text that is no number and numbers without an option all end at
  // "NotDefined", the same answer as for a true "0".
  const struct {
    const char* number;
    const char* option;
  } numbers[] = {
      {"9", "A4"}, {"0", "NotDefined"}, {"x", "NotDefined"}, {"7777", "NotDefined"}, {"29999", "NotDefined"}};
  for (const auto& n : numbers)
    EXPECT_EQ(Qvpf::GetPaperSizeOptionOfDmPaperSize(manager, n.number), n.option) << n.number;
}

}  // namespace

namespace {

// A customized driver whose "Staple" is locked to "Off" and whose
// "MarginShiftPosition" follows the orientation although locked.
std::string Customizable(const std::string& name, const std::vector<std::string>& options,
                         const std::string& lockedTo = "") {
  std::string text = "*Feature: " + name + "\n{\n    *DefaultOption: " + options.front() + "\n";
  // An empty lockedTo leaves both lines out, and the feature stays free to change.
  if (!lockedTo.empty()) text += "    *CustomizeFlag: NotChange\n    *CustomizedDefault: " + lockedTo + "\n";
  for (const std::string& option : options) text += "    *Option: " + option + "\n    {\n    }\n";
  return text + "}\n";
}

// Each string becomes a block with its own name, A0, A1 and so on, so entries restrict one another
// just within their block. The strings must bring their own line ends.
std::string Constraints(const std::vector<std::string>& arrays) {
  std::string text;
  for (size_t i = 0; i < arrays.size(); ++i)
    text += "*ConstraintsArray: A" + std::to_string(i) + "\n{\n" + arrays[i] + "}\n";
  return text;
}

// The blocks cover the ways in which a change can meet a lock. The first two refuse "Punch" and
// "Fold" while the locked "Staple" is "Off"; the third does the same to "Duplex.Short" through
// "Punch", which is free. The next two form a chain: "Booklet.On" brings "Duplex.Long", which
// brings "Staple.On" and so hits the lock at the second step. "Booklet.Off" moves the free
// "Punch", and the last block moves the locked margin shift.
std::string CustomizedModel(bool customized) {
  return std::string("*CustomizedDriver: ") + (customized ? "True" : "False") + "\n" +
         Customizable("Staple", {"Off", "On"}, "Off") + Customizable("Punch", {"Off", "On"}) +
         Customizable("Duplex", {"None", "Long", "Short"}) + Customizable("Fold", {"Off", "On"}) +
         Customizable("Booklet", {"Off", "On"}) + Customizable("Orientation", {"Portrait", "Landscape"}) +
         Customizable("MarginShiftPosition", {"NoShift", "Left"}, "NoShift") +
         Constraints({"    *Constraint: LIST(Staple.Off,NORMAL,NONE)\n    *Constraint: LIST(Punch.On,NOTALLOW,NONE)\n",
                      "    *Constraint: LIST(Staple.Off,NORMAL,NONE)\n    *Constraint: LIST(Fold.On,DIMOUT,NONE)\n",
                      "    *Constraint: LIST(Punch.Off,NORMAL,NONE)\n    *Constraint: LIST(Duplex.Short,HIDE,NONE)\n",
                      "    *Constraint: LIST(Duplex.Long,CHANGE,Staple.On)\n",
                      "    *Constraint: LIST(Booklet.On,CHANGE,Duplex.Long)\n",
                      "    *Constraint: LIST(Booklet.Off,CHANGE,Punch.Off)\n",
                      "    *Constraint: LIST(Orientation.Landscape,CHANGE,MarginShiftPosition.Left)\n"});
}

TEST(OptionRulesCustomization, LockedSettingsRefuseTheChangesThatNeedThem) {
  const struct {
    bool customized;
    Pairs current;
    const char* feature;
    const char* option;
    bool allowed;
  } cases[] = {
      {false, {}, "Staple", "On", true},  // no customization: no lock holds
      {false, {}, "Punch", "On", true},
      {false, {}, "Duplex", "Long", true},
      {true, {}, "Staple", "Off", true},                    // the current option
      {true, {}, "Staple", "On", false},                    // locked to another option
      {true, {}, "Punch", "On", false},                     // NOTALLOW by the locked "Staple"
      {true, {}, "Fold", "On", false},                      // DIMOUT by the locked "Staple"
      {true, {{"Punch", "Off"}}, "Duplex", "Short", true},  // HIDE by "Punch", which is free
      {true, {}, "Duplex", "Long", false},                  // the resolution would move the locked "Staple"
      {true, {}, "Booklet", "On", false},                   // and so would its follow-up
      {true, {{"Booklet", "On"}, {"Punch", "On"}}, "Booklet", "Off", true},  // a free follow-up
      {true, {}, "Orientation", "Landscape", true},                          // the margin shift follows the orientation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.customized ? "customized " : "") + c.feature + "=" + c.option + " over " +
                 testing::PrintToString(c.current));
    // A new model for each case, since the settings written below would otherwise carry over into
    // the next one.
    qvtest::TextModelManager model(CustomizedModel(c.customized));
    // The two locked features start at the options they are locked to, so a refusal comes from the
    // requested change and not from a setting that was already off its lock. The settings of the
    // case come afterwards and could replace these.
    model.values().Set("Staple", "Off");
    model.values().Set("MarginShiftPosition", "NoShift");
    for (const auto& [feature, option] : c.current) model.values().Set(feature, option);
    // The data manager below is given this handler by reference. Declared in this order, it is
    // destroyed before the handler and the model it works on.
    const std::unique_ptr<Qvpf::ICstHandler> handler = Qvpf::CreateCstHandler(model.description(), &model.manager());
    qvtest::SampleDataMgr data(model.manager(), *handler);
    EXPECT_EQ(Qvpf::IsChangeAllowedByCustomization(data, c.feature, c.option), c.allowed);
  }
}

}  // namespace
