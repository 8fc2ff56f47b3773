// The common property-sheet UI as a printer driver's sheet uses it: a core
// function adds a plug-in function, the plug-in adds two dialog pages and a
// tree-view page of option items; the reasons, callbacks and results
// arrive in order, and the tree page shows and edits the items.
#include <gmock/gmock.h>

#include <win/commctrl.h>
#include <win/compstui.h>

#include "ui_test_util.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One list shared by the callbacks and the tests' own markers, so that the order across all of
// them can be checked in a single comparison. The fixture empties it before each test.
std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// A null text gives an empty string. Each character is cut to one byte, so only ASCII names come
// through unchanged.
std::string Narrow(LPCWSTR text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

const char* ReasonName(WORD reason) {
  // Indexed by the reason's numeric value, so the order of the names matters; a value past the end
  // yields "?".
  constexpr const char* names[] = {"INIT", "GET_INFO_HEADER", "DESTROY", "SET_RESULT"};
  return reason < 4 ? names[reason] : "?";
}

const char* CallbackName(WORD reason) {
  constexpr const char* names[] = {"SEL_CHANGED", "PUSHBUTTON", "ECB_CHANGED", "DLGPROC", "UNDO",      "EXTPUSH",
                                   "APPLYNOW",    "SETFOCUS",   "REVERTED",    "ABOUT",   "SETACTIVE", "KILLACTIVE"};
  return reason < 12 ? names[reason] : "?";
}

// A dialog page of the plug-in: it hands its result on when applied.
struct DialogPage {
  // PlugInFunction fills the handles, and the page's address travels to DialogPageProc in the
  // lParam of its PROPSHEETPAGEW. The object therefore has to stay in place for as long as the
  // sheet is open.
  std::string name;
  HANDLE sheet = nullptr;  // the plug-in's group
  PFNCOMPROPSHEET function = nullptr;
  HANDLE handle = nullptr;  // the page's own, from CPSFUNC_ADD_PROPSHEETPAGEW
};

INT_PTR CALLBACK DialogPageProc(HWND window, UINT message, WPARAM, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // At WM_INITDIALOG the lParam points to the property page structure, whose own lParam is the
    // DialogPage. It is stored with the window because later messages don't carry it.
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lparam)->lParam);
    return TRUE;
  }
  // Null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT, so it is tested before
  // use.
  auto* page = reinterpret_cast<DialogPage*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message != WM_NOTIFY || !page) return FALSE;
  const auto* notify = reinterpret_cast<const NMHDR*>(lparam);
  if (notify->code != PSN_APPLY) return FALSE;
  Events().push_back(page->name + " APPLY");
  // The result is set on the plug-in's group but names the page's own handle, and this is what
  // lets PlugInFunction tell which page reported.
  page->function(page->sheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(page->handle), CPSUI_OK);
  // A dialog procedure's return value only says that the message was handled; the answer to the
  // notification has to be left in DWLP_MSGRESULT.
  SetWindowLongPtrW(window, DWLP_MSGRESULT, PSNRET_NOERROR);
  return TRUE;
}

// The plug-in's option items: a heading, a list with a greyed choice, a
// number with a range and unit, a button and a list with a check box.
struct Options {
  // The texts are writable arrays because the structures below take non-const pointers. Those
  // structures point at members of this same object, so a copy of an Options would still refer to
  // the original's texts, parameters and items.
  WCHAR top[12] = u"QV Options";
  WCHAR heading[20] = u"Document Options";
  WCHAR paper[20] = u"Paper Size";
  WCHAR copies[20] = u"Copies";
  WCHAR setup[20] = u"Setup";
  WCHAR staple[20] = u"Staple";
  WCHAR letter[8] = u"Letter", a4[8] = u"A4", a5[8] = u"A5", unit[8] = u"copies";
  WCHAR none[8] = u"None", corner[8] = u"Corner", quick[8] = u"Quick";
  OPTPARAM paper_params[3]{};
  OPTPARAM copies_params[2]{};
  OPTPARAM setup_params[1]{};
  OPTPARAM staple_params[2]{};
  OPTTYPE types[4]{};
  EXTCHKBOX check{};
  // In order: heading, paper, copies, setup, staple. The tests address the items by these indexes,
  // and item i uses types[i - 1] because the heading has no type.
  OPTITEM items[5]{};
  DLGPAGE page{};
  WCHAR tab[12] = u"Advanced";
  COMPROPSHEETUI ui{};

  Options() {
    auto param = [](OPTPARAM& p, LPWSTR text) {
      p.cbSize = sizeof p;
      p.pData = text;
    };
    param(paper_params[0], letter);
    param(paper_params[1], a4);
    param(paper_params[2], a5);
    paper_params[2].Flags = OPTPF_DISABLED;
    param(copies_params[0], unit);
    param(copies_params[1], nullptr);
    // For an up-down item the second parameter holds the range and no text: IconID is the lower
    // limit and lParam the upper, here 1 to 999.
    copies_params[1].IconID = 1;
    copies_params[1].lParam = 999;
    param(setup_params[0], nullptr);
    // This style makes a click arrive at TreeCallback as a PUSHBUTTON reason.
    setup_params[0].Style = PUSHBUTTON_TYPE_CALLBACK;
    param(staple_params[0], none);
    param(staple_params[1], corner);
    const std::pair<BYTE, OPTPARAM*> kinds[] = {{TVOT_COMBOBOX, paper_params},
                                                {TVOT_UDARROW, copies_params},
                                                {TVOT_PUSHBUTTON, setup_params},
                                                {TVOT_COMBOBOX, staple_params}};
    // Each count must equal the length of the parameter array in the same position of `kinds`.
    const WORD counts[] = {3, 2, 1, 2};
    for (int i = 0; i < 4; ++i) {
      types[i].cbSize = sizeof(OPTTYPE);
      types[i].Type = kinds[i].first;
      types[i].Count = counts[i];
      types[i].pOptParam = kinds[i].second;
    }
    check.cbSize = sizeof check;
    check.pTitle = check.pCheckedName = quick;
    LPWSTR names[] = {heading, paper, copies, setup, staple};
    for (int i = 0; i < 5; ++i) {
      items[i].cbSize = sizeof(OPTITEM);
      // Level 1 places an item beneath the heading before it, which is at level 0.
      items[i].Level = i == 0 ? 0 : 1;
      // Without this flag the sheet would not report what happens to the item, and TreeCallback
      // would log nothing for it.
      items[i].Flags = OPTIF_CALLBACK;
      items[i].pName = names[i];
      items[i].pOptType = i == 0 ? nullptr : &types[i - 1];
    }
    items[1].Sel = 1;  // A4
    // For the up-down item Sel is the number itself and not an index, so this reads "Copies: 1
    // copies".
    items[2].Sel = 1;
    items[4].pExtChkBox = &check;
    // A single page, titled by `tab`, that uses the sheet's standard tree-view template and not
    // one of the caller's.
    page = DLGPAGE{sizeof page, 0, nullptr, tab, 0, {DP_STD_TREEVIEWPAGE}};
    ui.cbSize = sizeof ui;
    // Without this permission the value controls are shown disabled; one of the tests clears it to
    // check that.
    ui.Flags = CPSUIF_UPDATE_PERMISSION;
    ui.pOptItem = items;
    ui.cOptItem = 5;
    ui.pDlgPage = &page;
    ui.cDlgPage = 1;
    ui.pOptItemName = top;
    ui.CallerVersion = ui.OptItemVersion = 0x0100;
  }
};

// What the plug-in does: its pages, and its answers to the tree's callbacks.
struct PlugIn {
  // The names appear in the event log, so the expected lists depend on their spelling.
  // PlugInFunction fills in the other members of each page.
  DialogPage pages[2] = {{"paper page"}, {"finishing page"}};
  Options options;
  HANDLE tree = nullptr;
  HANDLE sheet = nullptr;
  PFNCOMPROPSHEET function = nullptr;
  // TreeCallback returns this for APPLYNOW. With the default it also reports a result for the
  // tree; a refusal reports none.
  LONG apply_action = CPSUICB_ACTION_ITEMS_APPLIED;
  bool hide_staple_on_letter = false;
  RECT move_tree{};  // where the tree goes when the page shows, when set
};
// The callbacks reach the running test's PlugIn through this pointer. The fixture sets it before
// the sheet opens and clears it afterwards.
PlugIn* g_plugin = nullptr;

// Writes one log line for every call, then checks that the item array and user data given in
// PlugInFunction come back unchanged. Moving from A4 to Letter gives "tree SEL_CHANGED Paper Size
// 0 was 1": first the new Sel, then the old one.
LONG CALLBACK TreeCallback(PCPSUICBPARAM param) {
  PlugIn& plugin = *g_plugin;
  std::string line = std::string("tree ") + CallbackName(param->Reason);
  // Only for these reasons is pCurItem read for the log, since the others concern the page as a
  // whole.
  const bool per_item = param->Reason == CPSUICB_REASON_SEL_CHANGED ||
                        param->Reason == CPSUICB_REASON_OPTITEM_SETFOCUS ||
                        param->Reason == CPSUICB_REASON_ECB_CHANGED || param->Reason == CPSUICB_REASON_PUSHBUTTON;
  if (per_item) line += " " + Narrow(param->pCurItem->pName) + " " + std::to_string(param->pCurItem->Sel);
  if (param->Reason == CPSUICB_REASON_SEL_CHANGED) line += " was " + std::to_string(param->OldSel);
  Events().push_back(line);
  EXPECT_EQ(param->pOptItem, plugin.options.items);
  EXPECT_EQ(param->UserData, 77u);
  if (param->Reason == CPSUICB_REASON_APPLYNOW) {
    if (plugin.apply_action == CPSUICB_ACTION_ITEMS_APPLIED)
      plugin.function(plugin.sheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(plugin.tree), CPSUI_OK);
    return plugin.apply_action;
  }
  // A zero right edge means that no move was asked for.
  if (param->Reason == CPSUICB_REASON_SETACTIVE && plugin.move_tree.right) {
    const RECT& to = plugin.move_tree;
    MoveWindow(qvtest::ui::FindByClass(param->hDlg, WC_TREEVIEWW), to.left, to.top, to.right - to.left,
               to.bottom - to.top, TRUE);
  }
  OPTITEM& staple = plugin.options.items[4];
  if (param->Reason == CPSUICB_REASON_SEL_CHANGED && plugin.hide_staple_on_letter && param->pCurItem->Sel == 0) {
    // OPTIF_CHANGED marks the item to be read again, and the returned action tells the page to
    // look for such items. The flag and the action are both set because each covers one half of
    // that request.
    staple.Flags |= OPTIF_HIDE | OPTIF_CHANGED;
    return CPSUICB_ACTION_OPTIF_CHANGED;
  }
  return CPSUICB_ACTION_NONE;
}

// Handles every reason the sheet sends. All of them are logged, but only INIT goes on to add
// pages, so a later call can't add them twice.
LONG CALLBACK PlugInFunction(PPROPSHEETUI_INFO info, LPARAM lparam) {
  PlugIn& plugin = *g_plugin;
  std::string line = std::string("plug-in ") + ReasonName(info->Reason);
  if (info->Reason == PROPSHEETUI_REASON_SET_RESULT) {
    const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lparam);
    // The reporting page is found by comparing handles; one that matches neither the tree nor a
    // dialog page is logged as "?".
    const char* from = result->hSetResult == plugin.tree ? "tree" : "?";
    for (const DialogPage& page : plugin.pages)
      if (page.handle == result->hSetResult) from = page.name.c_str();
    line += std::string(" from ") + from + " " + std::to_string(result->Result);
  }
  // The lparam shows how the sheet ended: the tests expect 1 after OK and 0 after Cancel.
  if (info->Reason == PROPSHEETUI_REASON_DESTROY) line += " " + std::to_string(lparam);
  Events().push_back(line);
  if (info->Reason != PROPSHEETUI_REASON_INIT) return 1;
  // The 42 is the value CoreFunction passed when it added this function.
  EXPECT_EQ(info->lParamInit, 42);
  plugin.sheet = info->hComPropSheet;
  plugin.function = info->pfnComPropSheet;
  for (int i = 0; i < 2; ++i) {
    PROPSHEETPAGEW psp{};
    psp.dwSize = PROPSHEETPAGEW_V4_SIZE;
    psp.hInstance = qvtest::TestDialogs();
    // The two pages use dialog templates 200 and 201.
    psp.pszTemplate = MAKEINTRESOURCEW(200 + i);
    psp.pfnDlgProc = DialogPageProc;
    // Points into the PlugIn and not at a local, because the page procedure uses it long after
    // this call has returned.
    psp.lParam = reinterpret_cast<LPARAM>(&plugin.pages[i]);
    plugin.pages[i].sheet = info->hComPropSheet;
    plugin.pages[i].function = info->pfnComPropSheet;
    plugin.pages[i].handle = reinterpret_cast<HANDLE>(
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&psp), 0));
    EXPECT_NE(plugin.pages[i].handle, nullptr);
  }
  // Both are set before the items are handed over, so that the first callback already finds them.
  plugin.options.ui.pfnCallBack = TreeCallback;
  plugin.options.ui.UserData = 77;
  LONG added = 0;
  plugin.tree = reinterpret_cast<HANDLE>(info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                                               reinterpret_cast<LPARAM>(&plugin.options.ui),
                                                               reinterpret_cast<LPARAM>(&added)));
  EXPECT_NE(plugin.tree, nullptr);
  // On success this receives the number of pages added, and the tree is one page. When the request
  // is refused it receives an error code, as CarelessCoreFunction checks.
  EXPECT_EQ(added, 1);
  return 1;
}

// The core driver's function: it adds the plug-in and names the sheet.
WCHAR g_title[] = u"QV Printing Preferences";
LONG CALLBACK CoreFunction(PPROPSHEETUI_INFO info, LPARAM lparam) {
  std::string line = std::string("core ") + ReasonName(info->Reason);
  if (info->Reason == PROPSHEETUI_REASON_DESTROY) line += " " + std::to_string(lparam);
  Events().push_back(line);
  // The nested function's handle is turned into the answer to INIT: 1 when there is one, -1 when
  // the plug-in could not be added. The plug-in's own INIT runs inside this call, which is why it
  // comes second in the log.
  if (info->Reason == PROPSHEETUI_REASON_INIT)
    return info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                 reinterpret_cast<LPARAM>(PlugInFunction), 42)
               ? 1
               : -1;
  // The header keeps only the pointer, so the title is a global that outlives the call.
  if (info->Reason == PROPSHEETUI_REASON_GET_INFO_HEADER)
    reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lparam)->pTitle = g_title;
  return 1;
}

class CommonPropertySheetTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_NE(qvtest::TestDialogs(), nullptr);
    Events().clear();
    // Must be set before a sheet is opened, since the callbacks dereference it without a test.
    g_plugin = &plugin_;
  }
  void TearDown() override {
    g_plugin = nullptr;
    UiTest::TearDown();
  }

  PlugIn plugin_;
};

// The shown control of the class on the sheet's current page.
HWND PageControl(HWND sheet, const std::u16string& class_name) {
  HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
  // Tries the first, second and further matches until FindByClass returns null. Hidden matches are
  // skipped because a page can hold controls that the selected item doesn't use.
  for (int i = 0; HWND w = qvtest::ui::FindByClass(page, class_name, i); ++i)
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

TEST_F(CommonPropertySheetTest, ShowsEveryPageAndRoutesCallbacksAndResultsInOrder) {
  // Registered first because the sheet call further down doesn't return until the sheet is closed;
  // this function does its work while that call is running.
  qvtest::ui::AnswerNextDialog([](HWND sheet) {
    WCHAR caption[64] = {};
    GetWindowTextW(sheet, caption, 64);
    EXPECT_EQ(std::u16string(caption), u"QV Printing Preferences");
    HWND tabs = qvtest::ui::FindByClass(sheet, WC_TABCONTROLW);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    Events().push_back("-- to the tree");
    // Index 2 is the tree page: the plug-in adds its two dialog pages first and the tree after
    // them.
    ASSERT_TRUE(qvtest::ui::SelectItem(tabs, 2));
    HWND tree = qvtest::ui::FindByClass(sheet, WC_TREEVIEWW);
    ASSERT_NE(tree, nullptr);
    EXPECT_THAT(qvtest::ui::TreeItemTexts(tree), ElementsAre(u"QV Options", u"Document Options", u"Paper Size: A4",
                                                             u"Copies: 1 copies", u"Setup", u"Staple: None"));
    ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Paper Size: A4"));
    HWND list = PageControl(sheet, u"ComboBox");
    ASSERT_NE(list, nullptr);
    // A5 carries OPTPF_DISABLED. The list accepts the selection, but the item keeps its value and
    // no SEL_CHANGED appears in the log.
    EXPECT_TRUE(qvtest::ui::SelectItemByText(list, u"A5"));
    EXPECT_EQ(g_plugin->options.items[1].Sel, 1);  // a greyed choice is not taken
    ASSERT_TRUE(qvtest::ui::SelectItemByText(list, u"Letter"));
    ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Copies: 1 copies"));
    ASSERT_TRUE(qvtest::ui::ClickUpDown(PageControl(sheet, UPDOWN_CLASSW), true));
    ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Setup"));
    // The same lookup finds a different control each time: for Setup the shown button is the push
    // button, for Staple further down it is the check box.
    ASSERT_TRUE(qvtest::ui::Click(PageControl(sheet, u"Button")));
    ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Staple: None"));
    ASSERT_TRUE(qvtest::ui::Click(PageControl(sheet, u"Button")));
    EXPECT_THAT(qvtest::ui::TreeItemTexts(tree), ElementsAre(u"QV Options", u"Document Options", u"Paper Size: Letter",
                                                             u"Copies: 2 copies", u"Setup", u"Staple: None"));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
    EXPECT_EQ(qvtest::ui::FindShown(sheet, u"Apply"), GetDlgItem(sheet, ID_APPLY_NOW));  // "&Apply" as it shows
    // The digit stands for the control's id, and IDOK is 1.
    EXPECT_EQ(qvtest::ui::FindShown(sheet, u"1"), GetDlgItem(sheet, IDOK));
    EXPECT_EQ(qvtest::ui::FindShown(sheet, u"Copies"), nullptr);  // the label shows another item's name now
    Events().push_back("-- OK");
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDOK)));
  });
  // Neither of the expected results is 99, so the check below proves that the call stored one. The
  // other tests here do the same.
  DWORD result = 99;
  EXPECT_GT(CommonPropertySheetUIW(nullptr, CoreFunction, 5, &result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  const OPTITEM* items = plugin_.options.items;
  EXPECT_EQ(items[1].Sel, 0);
  EXPECT_EQ(items[2].Sel, 2);
  EXPECT_TRUE(items[4].Flags & OPTIF_ECB_CHECKED);
  // The match is exact, so a missing, extra or misplaced call fails it. "finishing page APPLY" is
  // absent because that page was never opened. The tree loses activation before any page applies,
  // and the plug-in is destroyed before the core function that added it.
  EXPECT_THAT(Events(),
              ElementsAre("core INIT", "plug-in INIT", "core GET_INFO_HEADER", "-- to the tree", "tree SETACTIVE",
                          "tree SETFOCUS Paper Size 1", "tree SEL_CHANGED Paper Size 0 was 1", "tree SETFOCUS Copies 1",
                          "tree SEL_CHANGED Copies 2 was 1", "tree SETFOCUS Setup 0", "tree PUSHBUTTON Setup 0",
                          "tree SETFOCUS Staple 0", "tree ECB_CHANGED Staple 0", "-- OK", "tree KILLACTIVE",
                          "paper page APPLY", "plug-in SET_RESULT from paper page 1", "tree APPLYNOW",
                          "plug-in SET_RESULT from tree 1", "plug-in DESTROY 1", "core DESTROY 1"));
}

TEST_F(CommonPropertySheetTest, ACallbackThatChangesItemsIsShownAndARefusedApplyKeepsTheSheetOpen) {
  plugin_.hide_staple_on_letter = true;
  // The callback will now refuse to apply and set no result for the tree.
  plugin_.apply_action = CPSUICB_ACTION_NO_APPLY_EXIT;
  qvtest::ui::AnswerNextDialog([](HWND sheet) {
    ASSERT_TRUE(qvtest::ui::SelectItem(qvtest::ui::FindByClass(sheet, WC_TABCONTROLW), 2));
    HWND tree = qvtest::ui::FindByClass(sheet, WC_TREEVIEWW);
    ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Paper Size: A4"));
    ASSERT_TRUE(qvtest::ui::SelectItemByText(PageControl(sheet, u"ComboBox"), u"Letter"));
    // Staple is gone from the tree because TreeCallback hid it when Letter was chosen.
    EXPECT_THAT(qvtest::ui::TreeItemTexts(tree),
                ElementsAre(u"QV Options", u"Document Options", u"Paper Size: Letter", u"Copies: 1 copies", u"Setup"));
    EXPECT_EQ(g_plugin->options.items[4].Flags & OPTIF_CHANGED, 0u);  // taken as read
    Events().push_back("-- OK, refused");
    // The click itself succeeds; the refusal shows in the sheet still being visible afterwards.
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDOK)));
    EXPECT_TRUE(IsWindowVisible(sheet));
    Events().push_back("-- cancel");
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL)));
  });
  DWORD result = 99;
  EXPECT_GT(CommonPropertySheetUIW(nullptr, CoreFunction, 5, &result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  // The dialog page has already applied and reported its result when the tree refuses. Cancelling
  // still ends the sheet with CPSUI_CANCEL, and both functions are destroyed with 0.
  EXPECT_THAT(Events(),
              ElementsAre("core INIT", "plug-in INIT", "core GET_INFO_HEADER", "tree SETACTIVE",
                          "tree SETFOCUS Paper Size 1", "tree SEL_CHANGED Paper Size 0 was 1", "-- OK, refused",
                          "tree KILLACTIVE", "paper page APPLY", "plug-in SET_RESULT from paper page 1",
                          "tree APPLYNOW", "-- cancel", "plug-in DESTROY 0", "core DESTROY 0"));
}

TEST_F(CommonPropertySheetTest, WithoutPermissionOnlyButtonsStayUsable) {
  // Removes CPSUIF_UPDATE_PERMISSION, the only flag that Options sets.
  plugin_.options.ui.Flags = 0;
  qvtest::ui::AnswerNextDialog([](HWND sheet) {
    ASSERT_TRUE(qvtest::ui::SelectItem(qvtest::ui::FindByClass(sheet, WC_TABCONTROLW), 2));
    HWND tree = qvtest::ui::FindByClass(sheet, WC_TREEVIEWW);
    ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Paper Size: A4"));
    EXPECT_FALSE(IsWindowEnabled(PageControl(sheet, u"ComboBox")));
    ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Setup"));
    EXPECT_TRUE(IsWindowEnabled(PageControl(sheet, u"Button")));
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL)));
  });
  DWORD result = 99;
  EXPECT_GT(CommonPropertySheetUIW(nullptr, CoreFunction, 5, &result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
}

// How many pixels of the window's picture pass the test.
template <typename Test>
int WindowPixels(HWND window, Test test) {
  // Takes a fresh picture on every call, so counts made before and after a change can be compared.
  HBITMAP picture = qvtest::ui::CaptureWindow(window);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, picture);
  RECT frame{};
  // The window's rectangle is in screen coordinates while the picture starts at 0,0, so only its
  // width and height are used.
  GetWindowRect(window, &frame);
  int count = 0;
  for (LONG y = 0; y < frame.bottom - frame.top; ++y)
    for (LONG x = 0; x < frame.right - frame.left; ++x) count += test(GetPixel(dc, x, y)) ? 1 : 0;
  // The bitmap is deselected first, because GDI doesn't delete one that is still selected into a
  // device context.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(picture);
  return count;
}

// Each item shows the icon of the option it holds: the sheet's "not
// allowed" mark for a constrained option, a caller's own icon handle, and
// a heading's icon.
TEST_F(CommonPropertySheetTest, AnItemShowsTheIconOfItsOptionAndAConstrainedOneItsMark) {
  Options& options = plugin_.options;
  // A heading has no options of its own, so its Sel names the icon directly.
  options.items[0].Sel = 64077;            // a heading's folder
  options.paper_params[1].IconID = 64002;  // A4, chosen, is not allowed
  // With this flag IconID is read as an icon handle and not as a resource number.
  options.paper_params[0].Flags = OPTPF_ICONID_AS_HICON;
  options.paper_params[0].IconID = reinterpret_cast<ULONG_PTR>(LoadIconW(nullptr, IDI_WARNING));
  qvtest::ui::AnswerNextDialog([](HWND sheet) {
    ASSERT_TRUE(qvtest::ui::SelectItem(qvtest::ui::FindByClass(sheet, WC_TABCONTROLW), 2));
    HWND tree = qvtest::ui::FindByClass(sheet, WC_TREEVIEWW);
    auto mark = [](COLORREF c) { return c == RGB(204, 0, 0); };
    auto folder = [](COLORREF c) { return c == RGB(232, 190, 72); };
    auto warning = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 150 && GetBValue(c) < 80; };
    EXPECT_GT(WindowPixels(tree, mark), 20);
    EXPECT_GT(WindowPixels(tree, folder), 20);
    // The folder colour 232, 190, 72 also passes the looser `warning` test, so its pixels are
    // subtracted to leave those of the warning icon alone.
    const int warning_before = WindowPixels(tree, warning) - WindowPixels(tree, folder);
    ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Paper Size: A4"));
    ASSERT_TRUE(qvtest::ui::SelectItemByText(PageControl(sheet, u"ComboBox"), u"Letter"));
    // The tree shows the icon of the chosen option only, so the mark disappears when Letter
    // replaces A4.
    EXPECT_EQ(WindowPixels(tree, mark), 0);
    EXPECT_GT(WindowPixels(tree, warning) - WindowPixels(tree, folder), warning_before + 10);
    // The opened list shows every option's icon, the greyed A5 in grey.
    HWND list = PageControl(sheet, u"ComboBox");
    SendMessageW(list, CB_SHOWDROPDOWN, TRUE, 0);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(list, &parts));
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    // The mark is back here, since the open list shows A4 as well although it is no longer the
    // chosen option.
    EXPECT_GT(WindowPixels(parts.hwndList, mark), 20);
    EXPECT_GT(WindowPixels(parts.hwndList, warning), 10);
    EXPECT_GT(WindowPixels(parts.hwndList, [&](COLORREF c) { return c == grey; }), 5);
    SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL)));
  });
  DWORD result = 99;
  EXPECT_GT(CommonPropertySheetUIW(nullptr, CoreFunction, 5, &result), 0);
}

// A caller may move the tree when its page shows; the value controls
// follow under it, within the place the caller gave the tree.
TEST_F(CommonPropertySheetTest, TheValueControlsFollowATreeTheCallerMoved) {
  // TreeCallback turns this into a position of 20,30 and a size of 280 by 270 when the page
  // becomes active.
  plugin_.move_tree = RECT{20, 30, 300, 300};
  qvtest::ui::AnswerNextDialog([](HWND sheet) {
    ASSERT_TRUE(qvtest::ui::SelectItem(qvtest::ui::FindByClass(sheet, WC_TABCONTROLW), 2));
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND tree = qvtest::ui::FindByClass(page, WC_TREEVIEWW);
    ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Paper Size: A4"));
    auto place = [&](HWND window) {
      RECT r{};
      GetWindowRect(window, &r);
      // A RECT is passed as its two corner points, which turns screen coordinates into those of
      // the page in one call.
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
      return r;
    };
    const RECT moved = place(tree), list = place(PageControl(sheet, u"ComboBox"));
    EXPECT_EQ(moved.left, 20);
    EXPECT_EQ(moved.top, 30);
    EXPECT_EQ(moved.right, 300);
    EXPECT_LT(moved.bottom, list.top);
    EXPECT_EQ(list.left, 20);
    // The controls below the tree take 48 dialog units. MapDialogRect turns these into pixels for
    // the page's font, and the tree must end that far above the 300 it was given.
    RECT area{0, 0, 0, 48};
    MapDialogRect(page, &area);
    EXPECT_EQ(moved.bottom, 300 - area.bottom);
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL)));
  });
  DWORD result = 99;
  EXPECT_GT(CommonPropertySheetUIW(nullptr, CoreFunction, 5, &result), 0);
}

TEST_F(CommonPropertySheetTest, TextsMayBeNumbersOfTheCallersStrings) {
  // Needed for the number 500 below: it is looked up among the strings of this module, where it
  // reads "Finishing Options".
  plugin_.options.ui.hInstCaller = qvtest::TestDialogs();
  plugin_.options.items[0].pName = MAKEINTRESOURCEW(500);
  plugin_.options.items[3].pName = MAKEINTRESOURCEW(IDS_CPSUI_STRID_FIRST + 10);  // the sheet's own
  plugin_.options.check.pSeparator = MAKEINTRESOURCEW(IDS_CPSUI_STRID_FIRST + 10);
  qvtest::ui::AnswerNextDialog([](HWND sheet) {
    ASSERT_TRUE(qvtest::ui::SelectItem(qvtest::ui::FindByClass(sheet, WC_TABCONTROLW), 2));
    EXPECT_THAT(
        qvtest::ui::TreeItemTexts(qvtest::ui::FindByClass(sheet, WC_TREEVIEWW)),
        ElementsAre(u"QV Options", u"Finishing Options", u"Paper Size: A4", u"Copies: 1 copies", u"", u"Staple: None"));
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(sheet, IDCANCEL)));
  });
  DWORD result = 99;
  EXPECT_GT(CommonPropertySheetUIW(nullptr, CoreFunction, 5, &result), 0);
}

LONG CALLBACK FailingFunction(PPROPSHEETUI_INFO info, LPARAM) {
  Events().push_back(std::string("failing ") + ReasonName(info->Reason));
  // A negative answer to INIT makes the add request return 0. The log expected in the last test
  // shows that the function still receives DESTROY.
  return info->Reason == PROPSHEETUI_REASON_INIT ? -1 : 1;
}

// A core function that tries what callers get wrong; it adds no page that shows.
LONG CALLBACK CarelessCoreFunction(PPROPSHEETUI_INFO info, LPARAM lparam) {
  std::string line = std::string("careless ") + ReasonName(info->Reason);
  if (info->Reason == PROPSHEETUI_REASON_DESTROY) line += " " + std::to_string(lparam);
  Events().push_back(line);
  if (info->Reason != PROPSHEETUI_REASON_INIT) return 1;
  const PFNCOMPROPSHEET f = info->pfnComPropSheet;
  const HANDLE sheet = info->hComPropSheet;
  EXPECT_EQ(f(sheet, CPSFUNC_ADD_PFNPROPSHEETUIW, reinterpret_cast<LPARAM>(FailingFunction), 0), 0);
  // Each step below spoils one field, checks the refusal and restores the field before the next,
  // so every error has a single cause. The object is local, which works only because all of these
  // requests are refused and the sheet has no further use for it.
  Options bad;
  bad.items[2].cbSize = 40;
  LONG added = 0;
  EXPECT_EQ(f(sheet, CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&bad.ui), reinterpret_cast<LPARAM>(&added)),
            0);
  // The output that would hold the page count carries the error code here.
  EXPECT_EQ(added, ERR_CPSUI_INVALID_OPTITEM);
  bad.items[2].cbSize = sizeof(OPTITEM);
  // A wrong size in the attached check box is reported as an error of the item it belongs to.
  bad.check.cbSize = 20;
  EXPECT_EQ(f(sheet, CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&bad.ui), reinterpret_cast<LPARAM>(&added)),
            0);
  EXPECT_EQ(added, ERR_CPSUI_INVALID_OPTITEM);
  bad.check.cbSize = sizeof(EXTCHKBOX);
  bad.types[0].Type = 40;
  EXPECT_EQ(f(sheet, CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&bad.ui), reinterpret_cast<LPARAM>(&added)),
            0);
  EXPECT_EQ(added, ERR_CPSUI_INVALID_TVOT_TYPE);
  bad.types[0].Type = TVOT_COMBOBOX;
  // The template id takes the place of the standard page number set by Options, and a value that
  // isn't a known page is refused.
  bad.page.DlgTemplateID = 100;
  EXPECT_EQ(f(sheet, CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&bad.ui), reinterpret_cast<LPARAM>(&added)),
            0);
  EXPECT_EQ(added, ERR_CPSUI_INVALID_DLGPAGEIDX);
  // Its address serves as a handle that the sheet never gave out. Setting a result for it fails
  // with -1, while a request made on it as a sheet returns 0.
  int not_a_handle = 0;
  EXPECT_EQ(f(sheet, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(&not_a_handle), CPSUI_OK), -1);
  EXPECT_EQ(f(&not_a_handle, CPSFUNC_ADD_PROPSHEETPAGEW, 0, 0), 0);
  EXPECT_EQ(f(sheet, 99, 0, 0), 0);
  return 1;
}

TEST_F(CommonPropertySheetTest, BadRequestsAreRefusedAndASheetWithoutPagesStillEnds) {
  DWORD result = 99;
  // With no page to show, the call returns an error code and still stores CPSUI_CANCEL over the
  // 99.
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, CarelessCoreFunction, 0, &result), ERR_CPSUI_NO_PROPSHEETPAGE);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  // The failed function is destroyed at once, before the header is asked for, and the core
  // function still gets its full sequence up to DESTROY.
  EXPECT_THAT(Events(), ElementsAre("careless INIT", "failing INIT", "failing DESTROY", "careless GET_INFO_HEADER",
                                    "careless DESTROY 0"));
  EXPECT_THAT(qvtest::ui::DefaultAnswerLog(), IsEmpty());
  // A null function is refused with a different code, which sends the caller to GetLastError.
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, nullptr, 0, &result), ERR_CPSUI_GETLASTERROR);
}

}  // namespace
