// Property sheets: three pages from templates, created when first shown,
// PSN_ notifications in order as the pages switch, a page that refuses to
// be left, apply on OK, PSM_CHANGED and the Apply button, cancel.
#include <gmock/gmock.h>

#include <win/commctrl.h>
#include <win/prsht.h>

#include "ui_test_util.h"

namespace {

using testing::ElementsAre;

// Runs a three-page property sheet under scripted clicks and checks the exact order in which the
// pages hear of it. Each page finds its PageScript through PROPSHEETPAGEW::lParam, and PageProc
// logs under the script's name and answers from its current values. A test queues its clicks with
// AnswerNextDialog before calling PropertySheetW, since that call returns only once the sheet has
// closed. Tests, lambdas and page procedure share one static log, so SetUp empties it, and the
// "--" lines pushed between clicks show which action caused which notifications.
std::vector<std::string>& SheetEvents() {
  static std::vector<std::string> events;
  return events;
}

// What each page does: its name in the log and whether it refuses to be left.
struct PageScript {
  std::string name;
  bool refuse_leaving = false;
  // Read again at each PSN_APPLY, so a test can change the answer while the sheet is still open.
  LRESULT apply_answer = PSNRET_NOERROR;
};

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // For a property page, lparam is the page's PROPSHEETPAGEW, and the script is one step
    // further, in its lParam. Storing it in DWLP_USER lets later messages find it.
    const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lparam);
    SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
    SheetEvents().push_back(reinterpret_cast<PageScript*>(psp->lParam)->name + " INITDIALOG");
    return TRUE;
  }
  auto* script = reinterpret_cast<PageScript*>(GetWindowLongPtrW(page, DWLP_USER));
  // The script is null until WM_INITDIALOG has stored it, and a dialog gets messages before that
  // one, so both later branches test it.
  if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE && script) {
    PropSheet_Changed(GetParent(page), page);
    return TRUE;
  }
  if (message != WM_NOTIFY || !script) return FALSE;
  const auto* notify = reinterpret_cast<const PSHNOTIFY*>(lparam);
  struct Named {
    UINT code;
    const char* name;
  };
  constexpr Named names[] = {{PSN_SETACTIVE, "SETACTIVE"},
                             {PSN_KILLACTIVE, "KILLACTIVE"},
                             {PSN_APPLY, "APPLY"},
                             {PSN_RESET, "RESET"},
                             {PSN_QUERYCANCEL, "QUERYCANCEL"}};
  for (const Named& n : names)
    if (n.code == notify->hdr.code)
      SheetEvents().push_back(script->name + " " + n.name + (n.code == PSN_APPLY && notify->lParam ? " closing" : ""));
  // Zero accepts the activation for PSN_SETACTIVE and allows the cancel for PSN_QUERYCANCEL, so
  // only the two codes below need their own answer.
  LRESULT result = 0;
  if (notify->hdr.code == PSN_KILLACTIVE) result = script->refuse_leaving ? TRUE : FALSE;
  if (notify->hdr.code == PSN_APPLY) result = script->apply_answer;
  // A dialog procedure's return value only says that the message was handled. The sheet reads the
  // real answer from DWLP_MSGRESULT, so without this line a refusal would be lost.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
  return TRUE;
}

class PropertySheetTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SheetEvents().clear();
    ASSERT_NE(qvtest::TestDialogs(), nullptr);
    for (int i = 0; i < 3; ++i) {
      PROPSHEETPAGEW& page = pages_[i];
      page = PROPSHEETPAGEW{};
      page.dwSize = PROPSHEETPAGEW_V4_SIZE;
      // Only the middle page uses pszTitle. The other two carry the same string but lack the flag,
      // so their tabs show the template's caption.
      page.dwFlags = i == 1 ? PSP_USETITLE : PSP_DEFAULT;
      page.hInstance = qvtest::TestDialogs();
      // Gives templates 200, 201 and 202, in the order of scripts_.
      page.pszTemplate = MAKEINTRESOURCEW(200 + i);
      page.pszTitle = u"Finish";
      page.pfnDlgProc = PageProc;
      page.lParam = reinterpret_cast<LPARAM>(&scripts_[i]);
    }
    header_ = PROPSHEETHEADERW{};
    header_.dwSize = PROPSHEETHEADERW_V2_SIZE;
    // Says that ppsp is an array of page structures; without the flag the same union would be read
    // as an array of page handles.
    header_.dwFlags = PSH_PROPSHEETPAGE;
    header_.pszCaption = u"Printing Preferences";
    header_.nPages = 3;
    header_.ppsp = pages_;
  }

  PageScript scripts_[3] = {{"paper"}, {"finishing"}, {"quality"}};
  PROPSHEETPAGEW pages_[3]{};
  PROPSHEETHEADERW header_{};
};

TEST_F(PropertySheetTest, SwitchesPagesInOrderRefusesALeaveAndAppliesOnOk) {
  scripts_[1].refuse_leaving = true;
  qvtest::ui::AnswerNextDialog([this](HWND sheet) {
    HWND tabs = qvtest::ui::FindByClass(sheet, WC_TABCONTROLW);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    WCHAR title[32] = {};
    TCITEMW item{TCIF_TEXT, 0, 0, title, 32, 0, 0};
    SendMessageW(tabs, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(title), u"Finish");  // PSP_USETITLE
    SendMessageW(tabs, TCM_GETITEMW, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::u16string(title), u"Quality");  // the template's caption
    SheetEvents().push_back("-- to finishing");
    EXPECT_TRUE(qvtest::ui::SelectItem(tabs, 1));
    SheetEvents().push_back("-- to quality, refused");
    // SelectItem answers true although the page refuses to be left, so the proof is the selection
    // read next, which is still 1.
    EXPECT_TRUE(qvtest::ui::SelectItem(tabs, 2));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
    // PageProc holds a pointer to this very script, so the next PSN_KILLACTIVE already sees the
    // new value.
    scripts_[1].refuse_leaving = false;
    SheetEvents().push_back("-- to quality");
    EXPECT_TRUE(qvtest::ui::SelectItem(tabs, 2));
    SheetEvents().push_back("-- OK");
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDOK)));
  });
  EXPECT_EQ(PropertySheetW(&header_), 1);
  // A page's INITDIALOG follows the KILLACTIVE of the page before it, so nothing is created until
  // the old page agrees to go. The refused switch leaves a lone KILLACTIVE. OK asks the active
  // page first, then applies all three.
  EXPECT_THAT(SheetEvents(), ElementsAre("paper INITDIALOG", "paper SETACTIVE", "-- to finishing", "paper KILLACTIVE",
                                         "finishing INITDIALOG", "finishing SETACTIVE", "-- to quality, refused",
                                         "finishing KILLACTIVE", "-- to quality", "finishing KILLACTIVE",
                                         "quality INITDIALOG", "quality SETACTIVE", "-- OK", "quality KILLACTIVE",
                                         "paper APPLY closing", "finishing APPLY closing", "quality APPLY closing"));
}

TEST_F(PropertySheetTest, OnlyPagesShownAreAppliedAndAnInvalidPageKeepsTheSheetOpen) {
  scripts_[0].apply_answer = PSNRET_INVALID_NOCHANGEPAGE;
  // Starting on page 2 creates "quality" first and leaves "finishing" unseen throughout, so it
  // must be missing from the log.
  header_.nStartPage = 2;
  qvtest::ui::AnswerNextDialog([this](HWND sheet) {
    HWND ok = GetDlgItem(sheet, IDOK);
    HWND tabs = qvtest::ui::FindByClass(sheet, WC_TABCONTROLW);
    EXPECT_TRUE(qvtest::ui::SelectItem(tabs, 0));
    EXPECT_TRUE(qvtest::ui::Click(ok));
    EXPECT_TRUE(IsWindowVisible(sheet));  // the paper page refused
    scripts_[0].apply_answer = PSNRET_NOERROR;
    SheetEvents().push_back("-- OK again");
    EXPECT_TRUE(qvtest::ui::Click(ok));
  });
  EXPECT_EQ(PropertySheetW(&header_), 1);
  // Pages are applied by index, not by age: "paper" comes before the older "quality". Its refusal
  // on the first OK ends that round before "quality" is asked.
  EXPECT_THAT(SheetEvents(),
              ElementsAre("quality INITDIALOG", "quality SETACTIVE", "quality KILLACTIVE", "paper INITDIALOG",
                          "paper SETACTIVE", "paper KILLACTIVE", "paper APPLY closing", "-- OK again",
                          "paper KILLACTIVE", "paper APPLY closing", "quality APPLY closing"));
}

TEST_F(PropertySheetTest, ChangesEnableApplyAndCancelResetsThePages) {
  qvtest::ui::AnswerNextDialog([](HWND sheet) {
    HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(IsWindowEnabled(apply));
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    // The edit control sends EN_CHANGE, PageProc answers with PropSheet_Changed, and that enables
    // the Apply button.
    EXPECT_TRUE(qvtest::ui::Type(GetDlgItem(page, 3001), u"2"));  // the page calls PSM_CHANGED
    EXPECT_TRUE(IsWindowEnabled(apply));
    SheetEvents().push_back("-- apply");
    EXPECT_TRUE(qvtest::ui::Click(apply));
    EXPECT_FALSE(IsWindowEnabled(apply));
    SheetEvents().push_back("-- cancel");
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL)));
  });
  // Applied once, so the sheet answers that settings were saved.
  EXPECT_EQ(PropertySheetW(&header_), 1);
  // This APPLY lacks "closing" because lParam is set only when OK closes the sheet. Cancel asks
  // with QUERYCANCEL before it sends RESET.
  EXPECT_THAT(SheetEvents(), ElementsAre("paper INITDIALOG", "paper SETACTIVE", "-- apply", "paper KILLACTIVE",
                                         "paper APPLY", "-- cancel", "paper QUERYCANCEL", "paper RESET"));
}

TEST_F(PropertySheetTest, AnUnansweredSheetIsCancelledAndBadHeadersAreRefused) {
  // No answer was queued, so the sheet is cancelled by default. Nothing had been applied, hence 0
  // and not the 1 of the test above.
  EXPECT_EQ(PropertySheetW(&header_), 0);
  EXPECT_THAT(SheetEvents(), ElementsAre("paper INITDIALOG", "paper SETACTIVE", "paper QUERYCANCEL", "paper RESET"));
  EXPECT_EQ(qvtest::ui::DefaultAnswerLog().size(), 1u);

  PROPSHEETHEADERW short_header = header_;
  short_header.dwSize = 40;
  EXPECT_EQ(PropertySheetW(&short_header), -1);
  PROPSHEETPAGEW missing = pages_[0];
  missing.pszTemplate = MAKEINTRESOURCEW(999);
  PROPSHEETHEADERW bad_page = header_;
  // One page is enough: a single template that cannot be found fails the whole sheet with -1.
  bad_page.nPages = 1;
  bad_page.ppsp = &missing;
  EXPECT_EQ(PropertySheetW(&bad_page), -1);
  PROPSHEETPAGEW tiny = pages_[0];
  tiny.dwSize = 16;
  EXPECT_EQ(CreatePropertySheetPageW(&tiny), nullptr);
  // The address of a plain structure is not a page handle, and the call must notice that and
  // answer FALSE.
  EXPECT_FALSE(DestroyPropertySheetPage(reinterpret_cast<HPROPSHEETPAGE>(&tiny)));
}

}  // namespace
