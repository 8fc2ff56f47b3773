// Changes of the sample printer's settings carried out by the constraint
// action of their level, with the messages the user sees through the box
// automation and the answers that apply or refuse the follow-ups: the
// question the user may stop for the printer, and the poster check.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <win/testing.h>
#include <win/winuser.h>

#include "framework/base/text_convert.h"
#include "framework/constraints/constraint_action.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_poster.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "sample_data_mgr.h"
#include "support/model_managers.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct Box {
  std::u16string caption;
  std::u16string text;
  UINT type;
};

// One change and what must come of it. The pairs in `before` are set on top of the fixture's
// settings, then `feature` is changed to `value`. An empty `answer` queues no reply, an empty
// `box` means that no message may appear, `made` is the result expected from the change, and
// `after` names just the settings worth checking.
struct ActionCase {
  const char* name;
  Pairs before;
  std::string feature, value;
  std::optional<int> answer;
  bool made;
  std::optional<Box> box;
  Pairs after;
};

// Has to stand above kActionCases, which copies it while it is built: objects at namespace scope
// in one file are initialized in the order of their definitions.
const std::u16string kChanged = u"To avoid a conflict, the following settings have been changed:\n";

// The question the user may suppress for the printer ends with a line end of
// its own.
const Box kSelectionQuestion{u"Settings Will Change",
                             u"The setting \"Paper Type: Transparency\" conflicts with the following settings:\n"
                             u"    2-Sided Printing: 2-Sided, Long Edge\n"
                             u"\nTo use it, these settings will be changed as follows:\n"
                             u"    2-Sided Printing: 1-Sided\n\n",
                             MB_YESNO | MB_ICONINFORMATION};

// The three Transparency cases start from the same long-edge duplex and differ only in the answer
// or in WarningDisplaying. Yes gives Duplex=None, No keeps both settings, and NotShow removes the
// question but still carries out the follow-up.
const ActionCase kActionCases[] = {
    {"normal", {}, "OutputColor", "Color", {}, true, {}, {{"OutputColor", "Color"}}},
    {"silent change of the forced rule",
     {{"HardDisk", "False"}, {"JobType", "SecurePrint"}},
     "AllProp",
     "OPEN",
     {},
     true,
     {},
     {{"JobType", "NormalPrint"}}},
    {"change tells what changed along",
     {{"Duplex", "DuplexLongEdge"}},
     "DuplexOption",
     "False",
     {},
     true,
     Box{u"Settings Changed", kChanged + u"    2-Sided Printing: 1-Sided\n", MB_OK | MB_ICONEXCLAMATION},
     {{"DuplexOption", "False"}, {"Duplex", "None"}}},
    {"change with warnings hidden says nothing",
     {{"Duplex", "DuplexLongEdge"}, {"WarningDisplaying", "NotShow"}},
     "DuplexOption",
     "False",
     {},
     true,
     {},
     {{"DuplexOption", "False"}, {"Duplex", "None"}}},
    {"selection change accepted",
     {{"Duplex", "DuplexLongEdge"}},
     "MediaType",
     "Transparency",
     IDYES,
     true,
     kSelectionQuestion,
     {{"MediaType", "Transparency"}, {"Duplex", "None"}}},
    {"selection change declined",
     {{"Duplex", "DuplexLongEdge"}},
     "MediaType",
     "Transparency",
     IDNO,
     false,
     kSelectionQuestion,
     {{"MediaType", "Plain"}, {"Duplex", "DuplexLongEdge"}}},
    {"selection change with warnings hidden asks nothing",
     {{"Duplex", "DuplexLongEdge"}, {"WarningDisplaying", "NotShow"}},
     "MediaType",
     "Transparency",
     {},
     true,
     {},
     {{"MediaType", "Transparency"}, {"Duplex", "None"}}},
    // The base creator's selection message asks nothing.
    {"selection",
     {{"InputBin", "Tray1"}},
     "PaperSize",
     "Env10",
     {},
     true,
     {},
     {{"PaperSize", "Env10"}, {"InputBin", "Bypass"}, {"MediaType", "Envelope"}}},
    {"not allowed",
     {},
     "JobType",
     "SamplePrint",
     IDOK,
     false,
     Box{u"Setting Conflict",
         u"The setting \"Job Type: Sample Print\" cannot be used together with the following settings:\n"
         u"    Copies: 1\n",
         MB_OK | MB_ICONEXCLAMATION},
     {{"JobType", "NormalPrint"}}},
};

// gtest finds this by argument lookup and prints the case's name in failures; without it the
// struct would be dumped as raw bytes.
void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

class SampleActions : public testing::TestWithParam<ActionCase> {
 protected:
  SampleActions() {
    qvtest::ui::ResetUi();
    owner_ = qvtest::CreateTestWindow(nullptr, nullptr, u"Printing Preferences");
    // Where the warning setting is kept.
    std::u16string key;
    EXPECT_TRUE(Qvpf::GetPrinterUserKeyPath(model_.printer(), key));
    EXPECT_TRUE(Qvpf::EnsurePrinterUserKey(model_.printer(), key));
    // Written straight to the manager, so no constraint message comes up here. A case can override
    // these values through `before`, as the silent change does when it sets HardDisk to False.
    Set({{"HardDisk", "True"}, {"DuplexOption", "True"}, {"Copies", "1"}});
    handler_ = Qvpf::CreateCstHandler(model_.description(), &model_.manager());
    data_ = std::make_unique<qvtest::SampleDataMgr>(model_.manager(), *handler_);
  }
  // The box log and queued answers outlive a test, so they are reset here as well as in the
  // constructor: neither leftovers from before nor answers unused by this test can reach another
  // one.
  ~SampleActions() override { qvtest::ui::ResetUi(); }

  void Set(const Pairs& settings) {
    // The assertion leaves only this function. After a refused setting the rest of the list is
    // skipped, but the calling test runs on with the failure recorded.
    for (const auto& [feature, option] : settings)
      ASSERT_EQ(model_.manager().SetCurrentOptionA(feature, option), S_OK) << feature;
  }
  std::string Current(const std::string& feature) {
    std::string option;
    model_.manager().GetCurrentOptionA(feature, option);
    return option;
  }
  bool Change(const std::string& feature, const std::string& value) {
    return data_->ChangeOptionWithMessageCreator(feature, value, handler_.get(), owner_);
  }

  // Declared first and so destroyed last: the handler and the facade are both built on this
  // model's manager.
  qvtest::SampleModelManager model_;
  std::unique_ptr<Qvpf::ICstHandler> handler_;
  std::unique_ptr<qvtest::SampleDataMgr> data_;
  HWND owner_ = nullptr;
};

TEST_P(SampleActions, ShowTheLevelsMessageAndApplyOrRefuseByTheAnswer) {
  const ActionCase& c = GetParam();
  Set(c.before);
  // The box opens and is answered inside Change, so the reply must be queued before the call.
  if (c.answer) qvtest::ui::AnswerNextMessageBox(*c.answer);
  EXPECT_EQ(Change(c.feature, c.value), c.made);
  const std::vector<qvtest::ui::MessageBoxRecord> boxes = qvtest::ui::MessageBoxLog();
  // Must be an assertion that stops the test, because boxes[0] is read below and would not exist
  // if the message failed to appear.
  ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
  if (c.box) {
    EXPECT_EQ(boxes[0].owner, owner_);
    EXPECT_EQ(boxes[0].caption, c.box->caption);
    EXPECT_EQ(boxes[0].text, c.box->text);
    EXPECT_EQ(boxes[0].type, c.box->type);
  }
  // Checked for refused changes too. The declined case expects MediaType to be Plain still, which
  // proves that nothing was applied before the question was answered.
  for (const auto& [feature, option] : c.after) EXPECT_EQ(Current(feature), option) << feature;
}

// Builds the action of each display level directly instead of reaching it through a rule. Both
// ways of resolving must refuse, with and without a message creator, and the one look at the
// option and the box log after the loop covers all four levels.
TEST(NoSolutionActions, TheDisplayLevelsRefuseEveryChange) {
  qvtest::SampleModelManager model;
  const std::unique_ptr<Qvpf::ICstHandler> handler = Qvpf::CreateCstHandler(model.description(), &model.manager());
  qvtest::SampleDataMgr data(model.manager(), *handler);
  Qvpf::CCstMessageCreator creator(&data, u"qvstr.dll", nullptr);
  qvtest::ui::ResetUi();
  for (const DWORD level : {Qvpf::kCstShow, Qvpf::kCstChecked, Qvpf::kCstDimout, Qvpf::kCstHide}) {
    const std::unique_ptr<Qvpf::CConstraintAction> action = Qvpf::CreateConstraintAction(level);
    EXPECT_EQ(action->GetLevel(), level);
    Qvpf::CWhyCstInfo why;
    EXPECT_FALSE(action->Resolve("OutputColor", "Color", model.manager(), why, *handler, creator)) << level;
    EXPECT_FALSE(action->ResolveQuietly("OutputColor", "Color", model.manager(), *handler)) << level;
  }
  std::string color;
  ASSERT_EQ(model.manager().GetCurrentOptionA("OutputColor", color), S_OK);
  // This proves something only as long as the sample does not start out with OutputColor at Color.
  EXPECT_NE(color, "Color");
  EXPECT_TRUE(qvtest::ui::MessageBoxLog().empty());
}

// A plain TEST_F may share the parameterized fixture as long as neither it nor the fixture calls
// GetParam, which has no value here.
TEST_F(SampleActions, TheSelectionChangeQuestionStopsForThePrinterOnceTickedAndAccepted) {
  const auto change = [&] {
    // Both settings are put back before each try. An accepted change leaves Duplex at None, and
    // without the long-edge duplex there would be no conflict left to ask about.
    Set({{"Duplex", "DuplexLongEdge"}, {"MediaType", "Plain"}});
    return Change("MediaType", "Transparency");
  };
  // Ticked but declined: nothing changes and the question comes again.
  qvtest::ui::AnswerNextMessageBox(IDNO, true);
  EXPECT_FALSE(change());
  EXPECT_EQ(Current("Duplex"), "DuplexLongEdge");

  qvtest::ui::AnswerNextMessageBox(IDYES, true);
  EXPECT_TRUE(change());
  const auto boxes = qvtest::ui::MessageBoxLog();
  // The second box is the proof that a tick given together with No is not remembered; had it been,
  // the second change would have run without asking and the log would hold one entry.
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption, u"Settings Will Change");
    EXPECT_TRUE(box.check_box);
    EXPECT_TRUE(box.checked);
  }
  EXPECT_EQ(Current("Duplex"), "None");

  // Asked no more, the question counts as accepted.
  EXPECT_TRUE(change());
  // Still the two boxes from before, so the third change asked nothing, yet the checks below show
  // that its follow-up was applied.
  EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), 2u);
  EXPECT_EQ(Current("MediaType"), "Transparency");
  EXPECT_EQ(Current("Duplex"), "None");
}

// The sample's facade with the poster settings of a page-description
// language that poster printing needs; the sample has no such settings.
class PosterDataMgr : public qvtest::SampleDataMgr {
 public:
  using qvtest::SampleDataMgr::SampleDataMgr;

  // The keys decide which features this class answers itself. It is public so that the test can
  // put another zoom value in for each row.
  std::map<std::string, std::string> poster = {
      {"PDLKind", "MRQ"}, {"ApplicationZoom", "On"}, {"SpecifyZoomValue", "100"}, {"PosterMode", "2x1"}};

  HRESULT GetCurrentOptionA(const std::string& feature, std::string& option) override {
    const auto found = poster.find(feature);
    // Whatever is not in the map comes from the sample, so paper size and layout are still the
    // manager's real settings.
    if (found == poster.end()) return SampleDataMgr::GetCurrentOptionA(feature, option);
    option = found->second;
    return S_OK;
  }
  HRESULT GetOptionAttributeList(const std::string& feature, const std::string& option, const std::string& attribute,
                                 std::vector<std::string>& values) override {
    if (feature != "PosterMode") return SampleDataMgr::GetOptionAttributeList(feature, option, attribute, values);
    // The attribute has to match exactly, with its asterisk and colon, and a poster mode other
    // than 2x1 has no attributes here.
    if (option != "2x1" || attribute != "*DdmMap:") return E_FAIL;
    values.push_back("258");
    return S_OK;
  }
  bool GetFeatureDisplayNameW(const std::string& feature, std::u16string& name) override {
    static const std::map<std::string, std::u16string> names = {
        {"ApplicationZoom", u"Zoom"}, {"SpecifyZoomValue", u"Zoom Value"}, {"PosterMode", u"Poster"}};
    const auto found = names.find(feature);
    // PDLKind has an entry in `poster` but none in this table, so its display name is asked of the
    // sample.
    if (found == names.end()) return SampleDataMgr::GetFeatureDisplayNameW(feature, name);
    name = found->second;
    return true;
  }
  bool GetOptionDisplayNameW(const std::string& feature, const std::string& option, std::u16string& name) override {
    if (!poster.count(feature)) return SampleDataMgr::GetOptionDisplayNameW(feature, option, name);
    // Zoom values show as they are stored, which is how "200" ends up in the message as "Zoom
    // Value: 200"; only the poster mode gets a text of its own.
    name = feature == "PosterMode" ? u"2 x 1 Sheets" : Qvpf::Utf8ToWide(option);
    return true;
  }
};

TEST_F(SampleActions, ThePosterActionTellsWhenTheZoomedPageDoesNotFitThePoster) {
  // These three go to the real manager, while the zoom and poster mode come from PosterDataMgr.
  // The poster check therefore sees a mix of both sources.
  Set({{"PaperSize", "A4"}, {"OutputPaperSize", "SameAsPaperSize"}, {"PageLayout", "Poster"}});
  PosterDataMgr data(model_.manager(), *handler_);
  const std::u16string paper =
      u"    Paper Size: A4 (210 x 297 mm)\n    Output Size: Same as Paper Size\n    Zoom: On\n";
  const std::u16string sheets = u"    Poster: 2 x 1 Sheets\n";
  const std::u16string because = u"Because \"Zoom Value: ";
  // `zoom` is the value the facade reports, and `feature` and `value` are the change being made.
  // At 100 no box appears, while 200 and 40 each bring one. When the zoom is itself the change, it
  // is named as the cause and left out of the list; on DocProp=OPEN it is listed between the paper
  // lines and the poster line. An empty caption marks a row without a message.
  const struct {
    const char* zoom;
    std::string feature, value;
    std::u16string caption, text;
  } cases[] = {
      {"100", "SpecifyZoomValue", "100", u"", u""},
      {"200", "SpecifyZoomValue", "200", u"Settings Changed",
       because + u"200\" was selected, the following settings have been changed:\n" + paper + sheets},
      {"40", "SpecifyZoomValue", "40", u"Settings Changed",
       because + u"40\" was selected, the following settings have been changed:\n" + paper + sheets},
      // When the sheet opens, the settings are listed without a cause.
      {"200", "DocProp", "OPEN", u"Settings Changed",
       u"The following settings have been changed:\n" + paper + u"    Zoom Value: 200\n" + sheets},
      {"40", "DocProp", "OPEN", u"Settings Restored",
       u"The following settings have been returned to their defaults:\n" + paper + u"    Zoom Value: 40\n" + sheets},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature + "=" + c.value + " at " + c.zoom);
    // Clears the boxes of the row before, so that the count below belongs to this row alone. The
    // owner window is made anew after the reset.
    qvtest::ui::ResetUi();
    owner_ = qvtest::CreateTestWindow(nullptr, nullptr, u"Printing Preferences");
    data.poster["SpecifyZoomValue"] = c.zoom;
    // The poster controls change their settings through the poster action.
    Qvpf::CCstHandler_Poster poster(handler_.get(), &data, owner_);
    std::u16string module;
    data.GetDescriptionList("String", module);
    Qvpf::CCstMessageCreator creator(&data, module, owner_);
    // True for each row, with or without a box: the message informs the user and does not refuse
    // the change.
    EXPECT_TRUE(data.ChangeOptionWithCstMessage(c.feature, c.value, &poster, &creator));
    const auto boxes = qvtest::ui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), c.caption.empty() ? 0u : 1u);
    if (c.caption.empty()) continue;
    EXPECT_EQ(boxes[0].owner, owner_);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  }
}

std::string CaseName(const testing::TestParamInfo<ActionCase>& info) {
  std::string name;
  // gtest allows only letters, digits and underscores in these names, so "not allowed" becomes
  // "not_allowed"; two case names must not become equal this way. The cast is needed because
  // std::isalnum is undefined for negative char values.
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(SampleLevels, SampleActions, testing::ValuesIn(kActionCases), CaseName);

}  // namespace
