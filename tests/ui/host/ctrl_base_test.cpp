// The control base on the sample printer's Basic tab, made from its dialog
// template: a control finds its item and caption item, binds its feature on
// Init (hiding itself when the model has none), shows its display state on
// both windows, and a refresh re-reads the setting and its constraint state.
#include "ui/host/ctrl_base.h"

#include <gtest/gtest.h>

#include <win/commctrl.h>
#include <win/testing.h>

#include <memory>
#include <string>

#include "described_data_mgr.h"
#include "framework/constraints/cst_handler.h"
#include "framework/description/layout_handler.h"
#include "framework/description/resource_handler.h"
#include "sample_sheet.h"
#include "support/model_managers.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/tool_tip.h"

namespace {

// Handles no message and leaves each one to the dialog manager. Notifications from tooltips get no
// answer either, which is why the tooltip text test swaps in another procedure.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A dialog procedure is a plain function with no room for a test object, so the control to ask is
// passed through this pointer. It does not own the control, and null switches TipDialogProc off.
Qvpf::CCtrlBase* tipControl = nullptr;

// The order of the checks matters: lParam points to an NMHDR only for WM_NOTIFY, so the message is
// tested before the cast. TRUE tells the dialog manager that the question was answered; other
// messages get its default handling.
INT_PTR CALLBACK TipDialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NOTIFY || tipControl == nullptr) return FALSE;
  if (reinterpret_cast<const NMHDR*>(lParam)->code != TTN_GETDISPINFOW) return FALSE;
  Qvpf::CMsgInfo info(page, message, wParam, lParam);
  tipControl->OnGetToolTipText(&info);
  return TRUE;
}

// Holds a real page window, so the tests can compare what a control reports with what Windows says
// about the same items.
class ControlBase : public qvtest::SampleSheet {
 protected:
  // Resolves the layout name of the tab to a module and dialog id, then creates the page from that
  // template. The checks are EXPECT because gtest's ASSERT macros return from the function, which
  // a constructor does not allow.
  ControlBase() {
    std::u16string module;
    UINT id = 0;
    EXPECT_TRUE(data().GetResource("TAB_T013_Basic", "Resource", module, id));
    HMODULE templates = data().GetResourceHandler()->FindResource(module, id, RT_DIALOG);
    EXPECT_NE(templates, nullptr);
    // The page template is a child window, as in a sheet.
    HWND sheet = qvtest::CreateTestWindow(nullptr, nullptr, u"Printing Preferences");
    // IsWindowVisible is true only when the parents are visible too, so without showing the sheet
    // each visibility check on the page's items would fail.
    ShowWindow(sheet, SW_SHOW);
    page_ = CreateDialogParamW(templates, MAKEINTRESOURCEW(id), sheet, QuietDialogProc, 0);
    EXPECT_NE(page_, nullptr);
    ShowWindow(page_, SW_SHOW);
  }

  // Constructs the control without calling Init, for tests that look at the time before binding or
  // pass their own tooltip to Init. The caller owns the result, which keeps pointers to the
  // fixture's info_ and data.
  std::unique_ptr<Qvpf::CCtrlBase> Control(const std::string& name, int textId = 0) {
    return std::make_unique<Qvpf::CCtrlBase>(&info_, &data(), page_, name, textId);
  }
  // Init comes before Refresh, since a refresh shows the feature that Init bound. A failed Init is
  // recorded as a test failure but the control is still returned, so a name without a feature
  // belongs in Control instead.
  std::unique_ptr<Qvpf::CCtrlBase> Bound(const std::string& name, int textId = 0) {
    auto control = Control(name, textId);
    EXPECT_TRUE(control->Init(nullptr)) << name;
    control->Refresh(nullptr);
    return control;
  }

  // Text longer than 255 characters is cut to fit the buffer. The zeroed buffer makes a window
  // without text give an empty string.
  static std::u16string TextOf(HWND window) {
    WCHAR text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
  }

  Qvpf::CSystemUIInfo info_{nullptr, nullptr, nullptr, Qvpf::kSheetDocument};
  HWND page_ = nullptr;
};

// Nothing here calls Init, so the ids and windows must already be known once the constructor has
// run. The check box stands for items without a separate caption: its caption id is 0 and its
// caption window null.
TEST_F(ControlBase, FindsItsItemAndCaptionItemInTheTemplate) {
  const struct {
    const char* name;
    int item;
    int caption;
  } cases[] = {
      {"CMB_T013_PaperSize", 1203, 1202},
      {"SPN_T013_Copies", 1205, 1204},
      {"CHK_T013_Collate", 1207, 0},
  };
  for (const auto& c : cases) {
    const auto control = Control(c.name);
    EXPECT_EQ(control->GetResourceId(), c.item) << c.name;
    EXPECT_EQ(control->GetHwnd(), GetDlgItem(page_, c.item)) << c.name;
    EXPECT_NE(control->GetHwnd(), nullptr) << c.name;
    EXPECT_EQ(control->GetTitleId(), c.caption) << c.name;
    EXPECT_EQ(control->GetTitleHwnd(), c.caption == 0 ? nullptr : GetDlgItem(page_, c.caption)) << c.name;
    EXPECT_TRUE(control->HasResourceId(c.item));
    // Zero means "no item" and must not match. The check box shows why: its caption id is 0, so a
    // bare comparison with both ids would wrongly claim id 0.
    EXPECT_FALSE(control->HasResourceId(0));
    EXPECT_TRUE(control->IsControlWindow(control->GetHwnd()));
    EXPECT_FALSE(control->IsControlWindow(nullptr));
    // For the check box this passes null and expects false, although its stored caption window is
    // null as well.
    EXPECT_EQ(control->IsTitleWindow(control->GetTitleHwnd()), c.caption != 0);
    EXPECT_FALSE(control->IsTitleWindow(nullptr));
  }
}

TEST_F(ControlBase, InitBindsTheFeatureAndHidesAControlWithoutOne) {
  const auto paper = Control("CMB_T013_PaperSize");
  // Init takes the tooltip to register with; null binds the feature without one.
  EXPECT_TRUE(paper->Init(nullptr));
  ASSERT_TRUE(paper->HasDspInfo());
  EXPECT_NE(dynamic_cast<Qvpf::CDspInfo_Select*>(paper->GetDspInfo()), nullptr);
  EXPECT_TRUE(paper->IsAvailable());
  // The group box binds no feature: not available, hidden and disabled.
  const auto group = Control("GRP_T013_Document");
  // Uses Control rather than Bound because a false result is the expected outcome here, and Bound
  // would report it as a failure.
  EXPECT_FALSE(group->Init(nullptr));
  EXPECT_FALSE(group->IsAvailable());
  EXPECT_FALSE(IsWindowVisible(group->GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(group->GetHwnd()));
  EXPECT_EQ(group->GetState(nullptr), Qvpf::kDspStateHidden);
}

TEST_F(ControlBase, TheStateShowsOnTheControlAndItsCaption) {
  const auto control = Bound("CMB_T013_PaperSize");
  // State 7 hides and disables, 6 shows but disables, and 5 and 0 both show and enable. Going from
  // 7 to 6 also proves that a hidden window is shown again.
  const struct {
    DWORD state;
    bool visible;
    bool enabled;
  } cases[] = {{7, false, false}, {6, true, false}, {5, true, true}, {0, true, true}};
  for (const auto& c : cases) {
    // A null window applies the state to the control and its caption together. The last case, 0,
    // leaves both visible, which the check after the loop relies on.
    control->SetState(c.state, nullptr);
    for (HWND window : {control->GetHwnd(), control->GetTitleHwnd()}) {
      EXPECT_EQ(IsWindowVisible(window) != FALSE, c.visible) << c.state;
      EXPECT_EQ(IsWindowEnabled(window) != FALSE, c.enabled) << c.state;
    }
  }
  // With a window only that window changes.
  control->SetState(7, control->GetTitleHwnd());
  EXPECT_TRUE(IsWindowVisible(control->GetHwnd()));
  EXPECT_FALSE(IsWindowVisible(control->GetTitleHwnd()));
}

TEST_F(ControlBase, ARefreshReadsTheSettingItsCaptionAndItsConstraintState) {
  Set("PaperSize", "Letter");
  const auto paper = Bound("CMB_T013_PaperSize");
  // This pointer is taken once and used again after the later refresh, so Refresh has to keep the
  // same display info object and not replace it.
  Qvpf::CDspInfo* info = paper->GetDspInfo();
  EXPECT_EQ(info->GetKeyword(), "PaperSize");
  EXPECT_EQ(info->GetOptionKeyword(info->GetSelectedIndex()), "Letter");
  EXPECT_EQ(TextOf(paper->GetTitleHwnd()), u"Paper Size");
  Set("PaperSize", "Legal");
  paper->Refresh(nullptr);
  EXPECT_EQ(info->GetOptionKeyword(info->GetSelectedIndex()), "Legal");

  // Without a duplex unit the duplex setting is dimmed: shown, disabled.
  const auto duplex = Bound("CMB_T013_Duplex");
  EXPECT_TRUE(IsWindowEnabled(duplex->GetHwnd()));
  Set("DuplexOption", "False");
  // The steps run in a fixed order: change the setting, recompute the constraint states in the
  // data manager, then refresh the control, which reads the result.
  data().RefreshConstrainedOptions();
  duplex->Refresh(nullptr);
  EXPECT_EQ(duplex->GetDspState(), Qvpf::kDspStateDisabled);
  EXPECT_TRUE(IsWindowVisible(duplex->GetHwnd()));
  EXPECT_FALSE(IsWindowEnabled(duplex->GetHwnd()));
  Set("DuplexOption", "True");
  data().RefreshConstrainedOptions();
  duplex->Refresh(nullptr);
  EXPECT_TRUE(IsWindowEnabled(duplex->GetHwnd()));
}

TEST_F(ControlBase, UpdateRedrawsTheCaptionOnlyWhenTheFeatureChanged) {
  const auto paper = Bound("CMB_T013_PaperSize");
  // The false caption is a marker: it survives as long as nothing redraws the caption, and a
  // redraw replaces it with the feature name.
  SetWindowTextW(paper->GetTitleHwnd(), u"stale");
  paper->Update(Qvpf::kUpdateState, false);
  EXPECT_EQ(TextOf(paper->GetTitleHwnd()), u"stale");
  paper->Update(Qvpf::kUpdateKeyword, false);
  EXPECT_EQ(TextOf(paper->GetTitleHwnd()), u"Paper Size");
}

TEST_F(ControlBase, AUserWhoMayNotChangeSettingsSeesADisabledControl) {
  // The flag is set before the info object is built on these parameters. Control and Bound would
  // use the fixture's own info_, so this test constructs its control directly.
  params_.dwFlags = Qvpf::kDocumentNoPermission;
  Qvpf::CSystemUIInfo readOnly(nullptr, &params_, nullptr, Qvpf::kSheetDocument);
  ASSERT_FALSE(readOnly.IsEditable());
  Qvpf::CCtrlBase paper(&readOnly, &data(), page_, "CMB_T013_PaperSize", 0);
  // Missing permission does not stop the binding: Init still succeeds, and only the state shown
  // afterwards is lowered to disabled.
  ASSERT_TRUE(paper.Init(nullptr));
  paper.Refresh(nullptr);
  EXPECT_EQ(paper.GetState(nullptr), Qvpf::kDspStateDisabled);
  EXPECT_FALSE(IsWindowEnabled(paper.GetHwnd()));
  // Hidden stays hidden.
  EXPECT_EQ(paper.GetExternalDataState(Qvpf::kDspStateHidden), Qvpf::kDspStateHidden);
}

TEST_F(ControlBase, TheDisplayTextIsTheFeatureNameFollowedByTheTextIdsString) {
  // 30002 is the Basic tab's caption in the string module.
  EXPECT_EQ(Bound("CMB_T013_PaperSize", 30002)->BuildDisplayText(), u"Paper SizeBasic");
  EXPECT_EQ(Bound("CMB_T013_PaperSize", 0)->BuildDisplayText(), u"Paper Size");
  // A string the module does not hold leaves the feature's name alone.
  const auto missing = Bound("CMB_T013_PaperSize", 29999);
  // The marker text shows that BuildDisplayText only returns the composed text. Storing it is left
  // to SetDisplayText, so the earlier value is still there afterwards.
  missing->SetDisplayText(u"before");
  EXPECT_EQ(missing->BuildDisplayText(), u"Paper Size");
  EXPECT_EQ(missing->GetDisplayText(), u"before");
}

TEST_F(ControlBase, TheCaptionIsBoldUnlessTheDescriptionSaysOtherwise) {
  const auto paper = Bound("CMB_T013_PaperSize");
  // WM_GETFONT returns null when a window uses the system font, so the handle is checked before
  // its LOGFONT is read.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(paper->GetTitleHwnd(), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW logFont{};
  ASSERT_NE(GetObjectW(font, sizeof(logFont), &logFont), 0);
  // 700 is the Win32 weight FW_BOLD.
  EXPECT_EQ(logFont.lfWeight, 700);
  // One font serves every caption.
  const auto copies = Bound("SPN_T013_Copies");
  // Compares the handles and not the font descriptions, so a second font with the same look would
  // fail. A control must therefore not delete the caption font as if it were its own.
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(copies->GetTitleHwnd(), WM_GETFONT, 0, 0)), font);
}

TEST_F(ControlBase, TheLiveCountFollowsTheControls) {
  // The count is shared by all controls in the process, so the test compares against a starting
  // value instead of assuming zero.
  const int before = Qvpf::CCtrlBase::GetLiveCount();
  {
    const auto first = Control("CMB_T013_PaperSize");
    const auto second = Control("CHK_T013_Collate");
    EXPECT_EQ(Qvpf::CCtrlBase::GetLiveCount(), before + 2);
  }
  EXPECT_EQ(Qvpf::CCtrlBase::GetLiveCount(), before);
}

TEST_F(ControlBase, AToolTipAsksTheControlForItsText) {
  // Declared before the control so that it is destroyed after it; the control is given a pointer
  // to this tooltip in Init.
  Qvpf::CToolTip tip;
  ASSERT_TRUE(tip.Create(page_, 256));
  const auto paper = Control("CMB_T013_PaperSize");
  ASSERT_TRUE(paper->Init(&tip));
  paper->Refresh(nullptr);
  EXPECT_TRUE(paper->UseToolTip());
  // The page hands the tooltip's question to the control, as the page
  // bases do.
  tipControl = paper.get();
  // The page was created with the quiet procedure, which would leave the tooltip's request
  // unanswered. The swap comes after tipControl is set, so the new procedure has a control to ask.
  SetWindowLongPtrW(page_, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&TipDialogProc));
  EXPECT_EQ(qvtest::ui::TooltipText(paper->GetHwnd()), u"Paper Size");
  // Only the control's own window is a tool; its caption gives no tip.
  EXPECT_EQ(qvtest::ui::TooltipText(paper->GetTitleHwnd()), u"");
  // Cleared while the control still exists, so no later message can reach it through a dangling
  // pointer.
  tipControl = nullptr;
}

TEST_F(ControlBase, AToolTipTakesNewTextsAndRectanglesForItsTools) {
  Qvpf::CToolTip tip;
  ASSERT_TRUE(tip.Create(page_, 256));
  // Bound passes no tooltip to Init, so the box is not yet a tool of this one and the test adds it
  // itself.
  const auto paper = Bound("CMB_T013_PaperSize");
  HWND box = paper->GetHwnd();
  WCHAR first[] = u"Paper", second[] = u"A4 paper", area_text[] = u"Staple area";
  ASSERT_TRUE(tip.AddToolText(box, first));
  tip.UpdateToolText(box, second);
  EXPECT_EQ(qvtest::ui::TooltipText(box), u"A4 paper");
  // A rectangle of the page: its text changes by id, and an empty
  // rectangle leaves the page without a tip until the tool moves back.
  const RECT area{0, 0, 40, 20};
  // The number 7 names the rectangle within the page; later changes of text or position must use
  // the same id. A tool made from a window is addressed by its handle instead.
  ASSERT_TRUE(tip.AddToolRect(7, area, first));
  tip.UpdateToolTextById(7, area_text);
  EXPECT_EQ(qvtest::ui::TooltipText(page_), u"Staple area");
  tip.SetToolRect(7, RECT{});
  EXPECT_EQ(qvtest::ui::TooltipText(page_), u"");
  tip.SetToolRect(7, area);
  EXPECT_EQ(qvtest::ui::TooltipText(page_), u"Staple area");
}

TEST_F(ControlBase, AnOptionThatOpensADialogRunsItThroughItsCommand) {
  Set("JobType", "SecurePrint");
  const auto jobType = Bound("CMB_T013_JobType");
  Qvpf::CDspInfo* info = jobType->GetDspInfo();
  const int secure = info->GetSelectedIndex();
  ASSERT_EQ(info->GetOptionKeyword(secure), "SecurePrint");
  // The held-job command: cancelled without a user id, the job prints
  // normally.
  qvtest::ui::AnswerNextDialog([](HWND window) { EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(window, IDCANCEL))); });
  // The answer has to be queued before this call, because the call returns the dialog's result and
  // so does not come back until the dialog has closed.
  EXPECT_EQ(jobType->OnOptionSelected(secure), IDCANCEL);
  EXPECT_EQ(Current("JobType"), "NormalPrint");
  // An option without an action and a dialog the layout does not hold open
  // nothing.
  EXPECT_EQ(jobType->OnOptionSelected(0), 0);
  // Zero means that no dialog ran, which callers can tell apart from IDCANCEL, whose value is 2.
  EXPECT_EQ(jobType->OpenActionDialog("DLG_D998_Missing"), 0);
}

// The distance travels in the upper 32 bits of a 64-bit value, and a positive one moves the window
// up. The 8 must be widened to int64_t before the shift, because shifting a 32-bit int by 32 is
// undefined.
TEST_F(ControlBase, AWindowMovesUpByEighthsOfTheTextHeightKeepingItsSize) {
  const auto paper = Control("CMB_T013_PaperSize");
  HWND window = paper->GetTitleHwnd();
  const auto placeOf = [&] {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
  };
  const RECT before = placeOf();
  // A zero distance must leave the window exactly where it was, which also shows that the
  // conversion from screen to page coordinates adds no drift.
  paper->OffsetWindow(0, window);
  const RECT unmoved = placeOf();
  EXPECT_TRUE(EqualRect(&before, &unmoved));
  HDC dc = GetDC(page_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  ReleaseDC(page_, dc);
  // Eight vertical units are about one line of the page's font.
  paper->OffsetWindow(int64_t{8} << 32, window);
  const RECT after = placeOf();
  EXPECT_EQ(after.left, before.left);
  // The range leaves room for rounding and for a difference between font measures: with a text
  // height of 16, a move of 9 to 16 pixels passes.
  EXPECT_GT(before.top - after.top, metrics.tmHeight - 8);
  EXPECT_LE(before.top - after.top, metrics.tmHeight);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(ControlBase, AWindowsTextFitsItsWidthOrNot) {
  const auto paper = Control("CMB_T013_PaperSize");
  SetWindowTextW(paper->GetTitleHwnd(), u"A");
  EXPECT_TRUE(paper->TextFitsWindow(paper->GetTitleHwnd()));
  // Two hundred wide letters are far more than the caption item can hold, so the result does not
  // depend on the exact font.
  SetWindowTextW(paper->GetTitleHwnd(), std::u16string(200, u'W').c_str());
  EXPECT_FALSE(paper->TextFitsWindow(paper->GetTitleHwnd()));
}

// Controls of a small description whose features carry what the sample's
// do not: access keys, help topics, tip titles and outside data.
constexpr const char* kCtrlDescription =
    "*Feature: IsHelpHotKeyDown\n{\n    *Option: False\n    {\n    }\n    *Option: True\n    {\n    }\n}\n"
    "*Feature: pfsst_UseToolTip\n{\n    *Option: On\n    {\n    }\n    *Option: Off\n    {\n    }\n}\n"
    "*Feature: Dimmer\n{\n    *Option: Off\n    {\n    }\n    *Option: On\n    {\n    }\n}\n"
    "*Feature: Keyed\n{\n    *Name: \"Co&lor\"\n"
    "    *Option: A\n    {\n        *Name: \"&Auto\"\n    }\n    *Option: G\n    {\n        *Name: \"&Gray\"\n    "
    "}\n}\n"
    "*Feature: Unkeyed\n{\n    *Name: \"Mode\"\n"
    "    *Option: O\n    {\n        *Name: \"&One\"\n    }\n    *Option: T\n    {\n        *Name: \"&Two\"\n    }\n"
    "    *Option: H\n    {\n        *Name: \"Three\"\n    }\n    *Option: F\n    {\n        *Name: \"&Four\"\n    "
    "}\n}\n"
    "*Feature: BiFoldSingleTitle\n{\n    *Name: \"Bi-&Fold\"\n    *Option: A\n    {\n    }\n}\n"
    "*Feature: OK\n{\n    *Name: \"O&K\"\n    *Option: A\n    {\n    }\n}\n"
    "*Feature: Outside\n{\n    *OEMDataType: EXTERNAL\n    *Option: A\n    {\n    }\n}\n"
    "*Feature: Asked\n{\n    *OEMDataType: EXTERNAL_PRINTERDATA\n    *FeatureProperty: DEVICE_COMMUNICATION\n"
    "    *Option: A\n    {\n    }\n}\n"
    "*Feature: Kept\n{\n    *OEMDataType: EXTERNAL_PRINTERDATA\n    *Option: A\n    {\n    }\n}\n"
    "*Feature: Custom_CustomName\n{\n    *InputType: Text\n    *MaxLength: 32\n}\n"
    "*ConstraintsArray: CA_Dimmer_Unkeyed\n{\n    *Constraint: LIST(Dimmer.On, NORMAL, NONE)\n"
    "    *Constraint: LIST(Unkeyed, DIMOUT, NONE)\n}\n"
    "*LayoutHierarchy: DOCPROP\n{\n    *Tab: TAB_T900_Keys\n}\n"
    "*Tab: TAB_T900_Keys\n{\n"
    "    *ComboBox: CMB_T900_Keyed\n    {\n        *Feature: Keyed\n        *HelpTopic: keyed.htm\n    }\n"
    "    *ComboBox: CMB_T900_Unkeyed\n    {\n        *Feature: Unkeyed\n    }\n"
    "    *StaticText: TXT_T900_Title\n    {\n        *Feature: BiFoldSingleTitle\n    }\n"
    "    *StaticText: TXT_T900_Plain\n    {\n        *Feature: Keyed\n    }\n"
    "    *PushButton: BTN_T900_OK\n    {\n        *Feature: OK\n    }\n"
    "    *ComboBox: CMB_T900_Outside\n    {\n        *Feature: Outside\n    }\n"
    "    *ComboBox: CMB_T900_Asked\n    {\n        *Feature: Asked\n    }\n"
    "    *ComboBox: CMB_T900_Kept\n    {\n        *Feature: Kept\n    }\n"
    "}\n";

// The sheet's help file, which the sample's driver does not install.
class HelpedUIInfo : public Qvpf::CSystemUIInfo {
 public:
  HelpedUIInfo(const OEMUIPSPARAM* params, DWORD sheetKind) : CSystemUIInfo(nullptr, params, nullptr, sheetKind) {}
  // The path is the first part of the topic expected in the help log, where the control joins file
  // and topic as "file::topic". Returning true reports that a help file is available.
  bool GetHelpFile(std::u16string& path) const override {
    path = u"C:\\Driver\\qvhelp.chm";
    return true;
  }
};

// Runs the controls without any page window, so these tests check states, keys and texts and not
// what is visible on screen.
class DescribedControl : public DescribedDataMgrTest {
 protected:
  DescribedControl() : DescribedDataMgrTest(kCtrlDescription) {}
  // Without an info argument the control uses the fixture's info_. One that is passed in must
  // outlive the returned control, which keeps using it for its state.
  std::unique_ptr<Qvpf::CCtrlBase> Bound(const std::string& name, Qvpf::CSystemUIInfo* info = nullptr) {
    auto control = std::make_unique<Qvpf::CCtrlBase>(info ? info : &info_, &dataMgr_, nullptr, name, 0);
    EXPECT_TRUE(control->Init(nullptr)) << name;
    control->Refresh(nullptr);
    return control;
  }

  OEMUIPSPARAM params_{};
  // Built with null parameters, so changing params_ has no effect on it. A test of permissions has
  // to build its own info on &params_.
  HelpedUIInfo info_{nullptr, Qvpf::kSheetDocument};
};

// An access key is the letter after the ampersand in a name: "Co&lor" gives "l", with its case
// kept. Since that caption has a key, the keys of its options, A and G, are not added.
TEST_F(DescribedControl, AccessKeysComeFromTheCaptionElseFromTheEnabledOptions) {
  EXPECT_EQ(Bound("CMB_T900_Keyed")->GetAccessKeys(), "l");
  // The options' keys up to the first option without one.
  const auto unkeyed = Bound("CMB_T900_Unkeyed");
  // The caption "Mode" has no key, so the options supply them: "&One" gives O, "&Two" gives T, and
  // "Three" ends the search before "&Four" is reached.
  EXPECT_EQ(unkeyed->GetAccessKeys(), "OT");
  // With Dimmer on, the constraint array dims the whole Unkeyed feature, so no enabled option is
  // left to supply a key.
  Set("Dimmer", "On");
  unkeyed->Refresh(nullptr);
  EXPECT_EQ(unkeyed->GetAccessKeys(), "");
}

TEST_F(DescribedControl, TheHelpKeyShowsTheControlsTopicUnlessTheHotKeyIsDown) {
  const auto keyed = Bound("CMB_T900_Keyed");
  // The log is compared with its size at the start, so entries already in it do not disturb the
  // test.
  const size_t before = qvtest::ui::HelpTopicLog().size();
  Set("IsHelpHotKeyDown", "True");
  // This first press only uses up the flag: it is set back to False and no topic opens. The same
  // call below then finds the flag cleared and shows the help.
  keyed->OnHelpKey(nullptr);
  std::string down;
  dataMgr_.GetCurrentOptionA("IsHelpHotKeyDown", down);
  EXPECT_EQ(down, "False");
  EXPECT_EQ(qvtest::ui::HelpTopicLog().size(), before);
  keyed->OnHelpKey(nullptr);
  ASSERT_EQ(qvtest::ui::HelpTopicLog().size(), before + 1);
  EXPECT_EQ(qvtest::ui::HelpTopicLog().back(), u"C:\\Driver\\qvhelp.chm::keyed.htm");
  // No topic, no help.
  Bound("CMB_T900_Unkeyed")->OnHelpKey(nullptr);
  EXPECT_EQ(qvtest::ui::HelpTopicLog().size(), before + 1);
}

TEST_F(DescribedControl, ToolTipsFollowTheSwitch) {
  const auto keyed = Bound("CMB_T900_Keyed");
  EXPECT_TRUE(keyed->UseToolTip());
  Set("pfsst_UseToolTip", "Off");
  // There is no Refresh after the setting changes, so the control must look up the switch when
  // asked and not keep an earlier answer.
  EXPECT_FALSE(keyed->UseToolTip());
}

TEST_F(DescribedControl, TheTipTextFollowsTheLayoutTypeAndTheKeyword) {
  // A static text normally gives an empty tip, but one bound to BiFoldSingleTitle gives its
  // feature name. The button and the combo box give theirs too. The ampersand is dropped each
  // time, so "Bi-&Fold" becomes "Bi-Fold".
  const struct {
    const char* name;
    const char16_t* tip;
  } cases[] = {
      {"TXT_T900_Title", u"Bi-Fold"},
      {"TXT_T900_Plain", u""},
      {"BTN_T900_OK", u"OK"},
      {"CMB_T900_Keyed", u"Color"},
  };
  for (const auto& c : cases) {
    // Zeroed so that lpszText starts as null. The handler must set it even when there is no tip,
    // where it points to an empty string.
    NMTTDISPINFOW request{};
    Qvpf::CMsgInfo message(nullptr, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    const auto control = Bound(c.name);
    control->OnGetToolTipText(&message);
    ASSERT_NE(request.lpszText, nullptr) << c.name;
    EXPECT_EQ(std::u16string(request.lpszText), c.tip) << c.name;
  }
}

TEST_F(DescribedControl, AUserWithoutRightsKeepsOnlyTheDeviceSheetsOutsideData) {
  // On the device sheet, EXTERNAL data stays usable, and EXTERNAL_PRINTERDATA does so only with
  // the DEVICE_COMMUNICATION property, which Asked has and Kept lacks. An ordinary feature is
  // disabled, and on the document sheet even EXTERNAL data is.
  const struct {
    const char* name;
    DWORD sheetKind;
    DWORD state;
  } cases[] = {
      {"CMB_T900_Outside", Qvpf::kSheetDevice, Qvpf::kDspStateNormal},
      {"CMB_T900_Asked", Qvpf::kSheetDevice, Qvpf::kDspStateNormal},
      {"CMB_T900_Kept", Qvpf::kSheetDevice, Qvpf::kDspStateDisabled},
      {"CMB_T900_Keyed", Qvpf::kSheetDevice, Qvpf::kDspStateDisabled},
      {"CMB_T900_Outside", Qvpf::kSheetDocument, Qvpf::kDspStateDisabled},
  };
  for (const auto& c : cases) {
    // The permission flag has to match the kind of sheet, as each kind has its own; the assertion
    // below confirms that the pair really gives a read-only sheet.
    params_.dwFlags = c.sheetKind == Qvpf::kSheetDevice ? Qvpf::kDeviceNoPermission : Qvpf::kDocumentNoPermission;
    HelpedUIInfo readOnly(&params_, c.sheetKind);
    ASSERT_FALSE(readOnly.IsEditable());
    EXPECT_EQ(Bound(c.name, &readOnly)->GetState(nullptr), c.state) << c.name << " " << c.sheetKind;
  }
}

TEST_F(DescribedControl, ACustomOptionShowsTheNameTheUserGaveIt) {
  std::u16string name = u"unchanged";
  // The name is looked up in the feature called after the option with "_CustomName" added. While
  // that text is unset the function returns false and leaves the output as it was, so callers can
  // fill in a default first.
  EXPECT_FALSE(Qvpf::GetCustomName(&dataMgr_, "Custom", name));
  EXPECT_EQ(name, u"unchanged");
  ASSERT_EQ(dataMgr_.SetCurrentOptionW("Custom_CustomName", u"Glossy Card"), S_OK);
  EXPECT_TRUE(Qvpf::GetCustomName(&dataMgr_, "Custom", name));
  EXPECT_EQ(name, u"Glossy Card");
  // The description has no Other_CustomName feature, and this gives the same false result as a
  // name that was not entered.
  EXPECT_FALSE(Qvpf::GetCustomName(&dataMgr_, "Other", name));
}

}  // namespace
