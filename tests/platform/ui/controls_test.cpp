// The controls one by one under a parent that logs their notifications:
// edits (limit, undo, read-only), up-downs, list views, tree views,
// tooltips, menus, message boxes and file dialogs with scripted answers.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <win/commctrl.h>
#include <win/commdlg.h>

#include "ui_test_util.h"

namespace {

using qvtest::Notifications;
using testing::ElementsAre;

// ParentProc reads this at each WM_NOTIFY, so a test can change the parent's answer halfway
// through. It is shared by all the tests, which is why SetUp puts it back to false.
bool veto = false;

// The message is recorded before it is answered, so a notification that the parent refuses still
// appears in the log.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  qvtest::RecordNotification(message, wparam, lparam);
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    if (header->code == TTN_GETDISPINFOW) {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(lparam);
      // Only the last decimal digit of the id is used: an id ending in 7 gives "Tip for 7". That
      // is nine characters and a terminator, well inside the 80 of szText.
      std::u16string text = u"Tip for " + std::u16string(1, static_cast<char16_t>(u'0' + header->idFrom % 10));
      std::copy(text.begin(), text.end(), info->szText);
      info->szText[text.size()] = u'\0';
      return 0;
    }
    // A nonzero answer refuses the change for notifications that ask first, such as UDN_DELTAPOS
    // and LVN_ITEMCHANGING. Zero lets the control go on.
    return veto ? TRUE : 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class ControlsTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Notifications().clear();
    veto = false;
    // The static runs the registration once per process. Registering the same class name again for
    // the next test would fail and give atom 0.
    static const ATOM atom = [] {
      WNDCLASSEXW c{};
      c.cbSize = sizeof(c);
      c.lpfnWndProc = ParentProc;
      c.lpszClassName = u"Parent";
      return RegisterClassExW(&c);
    }();
    ASSERT_NE(atom, 0);
    parent_ = CreateWindowExW(0, u"Parent", u"Parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }

  // Creates a control under parent_ with the same place and size each time, which lets captures of
  // two controls be compared. For a child window the menu argument carries its id, the number that
  // appears in the log entries.
  HWND Child(const char16_t* class_name, DWORD style, int id, const char16_t* text = u"") {
    HWND child = CreateWindowExW(0, class_name, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 100, parent_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // Drops whatever creation sent, along with everything logged before it, so a test must check
    // an earlier control's notifications before it makes the next one.
    Notifications().clear();
    return child;
  }

  // Returns at most 127 characters, since the buffer also holds the terminator.
  std::u16string Text(HWND window) {
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
  }

  HWND parent_ = nullptr;
};

TEST_F(ControlsTest, EditsKeepTheirLimitUndoAndReadOnlyState) {
  // A limit of 0 means that none is set, and max_text says whether the parent should hear that
  // typing ran into the limit.
  struct Case {
    const char* what;
    DWORD style;
    size_t limit;
    std::u16string typed;
    std::u16string shown;
    bool max_text;
  };
  const Case cases[] = {
      {"plain", 0, 0, u"abc", u"abc", false},
      {"cut at the limit", 0, 2, u"abc", u"ab", true},
      {"digits only", ES_NUMBER, 0, u"1x2", u"12", false},
      {"upper case", ES_UPPERCASE, 0, u"ab", u"AB", false},
      {"read-only", ES_READONLY, 0, u"ab", u"", false},
  };
  for (const Case& c : cases) {
    HWND edit = Child(u"Edit", c.style, 7);
    if (c.limit) SendMessageW(edit, EM_LIMITTEXT, c.limit, 0);
    ASSERT_TRUE(qvtest::ui::Type(edit, c.typed)) << c.what;
    EXPECT_EQ(Text(edit), c.shown) << c.what;
    // The entry holds the control id and then the notification code: 1281 is 0x0501, EN_MAXTEXT.
    // In the second case "abc" against a limit of 2 leaves "ab" and sends it.
    const bool saw_max =
        std::find(Notifications().begin(), Notifications().end(), "WM_COMMAND 7 1281") != Notifications().end();
    EXPECT_EQ(saw_max, c.max_text) << c.what;
    DestroyWindow(edit);
  }

  HWND edit = Child(u"Edit", 0, 8);
  SetWindowTextW(edit, u"first");
  EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));  // setting the text empties the undo
  // From 0 to -1 selects the whole text, so the typed "x" replaces "first" instead of being added
  // to it, and one undo brings all of it back.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  qvtest::ui::Type(edit, u"x");
  EXPECT_EQ(Text(edit), u"x");
  EXPECT_TRUE(SendMessageW(edit, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(edit), u"first");
  // An edit control can undo its own undo, so the buffer is emptied first to make the next EM_UNDO
  // fail.
  SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessageW(edit, EM_UNDO, 0, 0));
  // The end of a selection is the position after its last character, so 1 to 3 covers the "ir" of
  // "first".
  SendMessageW(edit, EM_SETSEL, 1, 3);
  DWORD from = 0, to = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 1u);
  EXPECT_EQ(to, 3u);
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY);
}

TEST_F(ControlsTest, AnUpDownMovesOnlyWhenItsParentLetsIt) {
  // The edit must be created just before the up-down, because UDS_AUTOBUDDY takes the previous
  // window in the z-order as the buddy.
  HWND buddy = Child(u"Edit", ES_NUMBER, 20);
  HWND spin = Child(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, 21);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), buddy);
  SendMessageW(spin, UDM_SETRANGE32, 1, 3);
  SendMessageW(spin, UDM_SETPOS32, 0, 2);
  EXPECT_EQ(Text(buddy), u"2");
  // From 2 the first click goes to 3 and the second has nowhere to go. The helper reports success
  // for a click even when the position stays put.
  ASSERT_TRUE(qvtest::ui::ClickUpDown(spin, true));
  ASSERT_TRUE(qvtest::ui::ClickUpDown(spin, true));  // stops at the top of the range
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 3);
  EXPECT_EQ(Text(buddy), u"3");
  veto = true;
  ASSERT_TRUE(qvtest::ui::ClickUpDown(spin, false));
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 3);
  // Notification codes are negative numbers kept in an unsigned type. The cast to int gives the
  // signed form that the log uses.
  const std::string deltapos = "WM_NOTIFY 21 " + std::to_string(static_cast<int>(UDN_DELTAPOS));
  // Two clicks up and one refused click down make three: the parent is asked even at the top of
  // the range.
  EXPECT_EQ(std::count(Notifications().begin(), Notifications().end(), deltapos), 3);
}

TEST_F(ControlsTest, ListAndTreeViewsTellTheirParentAboutAClickInOrder) {
  HWND list = Child(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL, 30);
  for (const char16_t* text : {u"Duplex", u"Staple"}) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // An index past the end appends, so Duplex becomes item 0 and Staple item 1.
    item.iItem = 9;
    item.pszText = const_cast<LPWSTR>(text);
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  Notifications().clear();
  ASSERT_TRUE(qvtest::ui::SelectItemByText(list, u"Staple"));
  const auto code = [](UINT c) { return "WM_NOTIFY 30 " + std::to_string(static_cast<int>(c)); };
  // LVN_ITEMCHANGING comes first because it is the one that can be refused; LVN_ITEMCHANGED
  // reports a change already made.
  EXPECT_THAT(Notifications(), ElementsAre(code(LVN_ITEMCHANGING), code(LVN_ITEMCHANGED), code(NM_CLICK)));
  // A search from -1 starts at the first item, so the result is the index of the selected one.
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  veto = true;  // the parent refuses the change
  ASSERT_TRUE(qvtest::ui::SelectItem(list, 0));
  EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  // The tree shares this parent, and a veto left on would also refuse its expanding and
  // selection-changing notifications.
  veto = false;

  HWND tree = Child(WC_TREEVIEWW, TVS_HASBUTTONS, 31);
  TVINSERTSTRUCTW insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.itemex.mask = TVIF_TEXT;
  insert.itemex.pszText = const_cast<LPWSTR>(u"Paper");
  const auto paper =
      reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  // The record is reused, so the mask and insert position set for Paper also hold for its child
  // Size.
  insert.hParent = paper;
  insert.itemex.pszText = const_cast<LPWSTR>(u"Size");
  SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
  Notifications().clear();
  const auto tcode = [](UINT c) { return "WM_NOTIFY 31 " + std::to_string(static_cast<int>(c)); };
  // Expanding accounts for the first two entries expected below, and selecting Size for the last
  // three.
  ASSERT_TRUE(qvtest::ui::ExpandTreeItem(tree, u"Paper", true));
  ASSERT_TRUE(qvtest::ui::SelectItemByText(tree, u"Size"));
  EXPECT_THAT(Notifications(), ElementsAre(tcode(TVN_ITEMEXPANDINGW), tcode(TVN_ITEMEXPANDEDW), tcode(TVN_SELCHANGINGW),
                                           tcode(TVN_SELCHANGEDW), tcode(NM_CLICK)));
  const auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  EXPECT_EQ(
      reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(caret))),
      paper);
  // Deleting TVI_ROOT removes every item, which leaves no caret item either.
  EXPECT_TRUE(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), 0);
}

TEST_F(ControlsTest, TooltipsAskTheOwnerForACallbackText) {
  HWND button = Child(u"Button", BS_PUSHBUTTON, 4, u"Go");
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, parent_, nullptr, nullptr, nullptr);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // With this flag uId is a window handle, not a plain number, which ties the tool to the button
  // itself.
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = parent_;
  tool.uId = reinterpret_cast<UINT_PTR>(button);
  // No text is stored here. The tooltip asks tool.hwnd through TTN_GETDISPINFOW, and ParentProc
  // fills it in.
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
  // The ninth character comes from the button's handle, which can differ between runs, so only the
  // fixed part is compared.
  EXPECT_EQ(qvtest::ui::TooltipText(button).substr(0, 8), u"Tip for ");
  tool.lpszText = const_cast<LPWSTR>(u"Start printing");
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(qvtest::ui::TooltipText(button), u"Start printing");
  EXPECT_EQ(qvtest::ui::TooltipText(parent_), u"");
  // A message that passes a plain number is never read as a tool record.
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 256), -1);
  EXPECT_EQ(qvtest::ui::TooltipText(button), u"Start printing");
}

TEST_F(ControlsTest, MenusAndMessageBoxesTakeTheScriptsAnswerOrTheirDefault) {
  HMENU menu = CreatePopupMenu();
  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE;
  item.wID = 40;
  item.dwTypeData = const_cast<LPWSTR>(u"&Edit");
  ASSERT_TRUE(InsertMenuItemW(menu, 0, TRUE, &item));
  item.wID = 41;
  item.fState = MFS_GRAYED;
  item.dwTypeData = const_cast<LPWSTR>(u"&Delete");
  ASSERT_TRUE(InsertMenuItemW(menu, 1, TRUE, &item));
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  struct MenuCase {
    bool scripted;
    UINT answer;
    BOOL chosen;
  };
  // TPM_RETURNCMD makes the call return the chosen id, with 0 for no choice. Item 41 is grayed, so
  // scripting it gives 0, the same as having no script.
  for (const MenuCase c : {MenuCase{true, 40, 40}, MenuCase{true, 41, 0}, MenuCase{false, 0, 0}}) {
    if (c.scripted) qvtest::ui::AnswerNextMenu(c.answer);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, parent_, nullptr), c.chosen) << c.answer;
  }
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(menu));

  struct BoxCase {
    UINT type;
    int scripted;  // 0: none
    int answer;
    bool by_default;
  };
  // The default follows the box's buttons: MB_DEFBUTTON2 makes it No, while a plain Yes/No box
  // falls back to Yes when the scripted IDOK does not fit.
  const BoxCase boxes[] = {
      {MB_OK | MB_ICONEXCLAMATION, 0, IDOK, true},
      {MB_OKCANCEL | MB_ICONINFORMATION, IDCANCEL, IDCANCEL, false},
      {MB_YESNO | MB_DEFBUTTON2, 0, IDNO, true},
      {MB_YESNO, IDOK, IDYES, true},  // a button the box does not have
  };
  for (const BoxCase& c : boxes) {
    if (c.scripted) qvtest::ui::AnswerNextMessageBox(c.scripted);
    EXPECT_EQ(MessageBoxW(parent_, u"Text", u"Caption", c.type), c.answer) << c.type;
    EXPECT_EQ(qvtest::ui::MessageBoxLog().back().by_default, c.by_default) << c.type;
  }
  EXPECT_EQ(MessageBoxW(reinterpret_cast<HWND>(0x5), u"x", u"y", MB_OK), 0);
}

TEST_F(ControlsTest, FileDialogsCheckTheAnswerAsTheyWouldATypedName) {
  const auto folder = std::filesystem::temp_directory_path() / "qv_ui_files";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "present.txt") << "x";
  std::u16string windows_folder = u"Z:";
  // Turns the host path into a Windows one on drive Z:, so /tmp/qv_ui_files becomes
  // Z:\tmp\qv_ui_files.
  for (char c : folder.string()) windows_folder.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  const std::u16string present = windows_folder + u"\\present.txt";
  const std::u16string missing = windows_folder + u"\\missing.txt";

  WCHAR file[260] = {};
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = parent_;
  dialog.lpstrFile = file;
  dialog.nMaxFile = 260;
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // A missing file is refused with a box, and the next answer is taken.
  qvtest::ui::AnswerNextFileDialog(missing);
  qvtest::ui::AnswerNextFileDialog(present);
  ASSERT_TRUE(GetOpenFileNameW(&dialog));
  EXPECT_EQ(std::u16string(file), present);
  // Both offsets count characters from the start of the buffer: one to the name after the last
  // backslash, the other to the first character after the dot.
  EXPECT_EQ(std::u16string(file + dialog.nFileOffset), u"present.txt");
  EXPECT_EQ(std::u16string(file + dialog.nFileExtension), u"txt");
  EXPECT_EQ(qvtest::ui::MessageBoxLog().size(), 1u);

  // Replacing a file needs a yes; the default answer is no.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  qvtest::ui::AnswerNextFileDialog(present);
  EXPECT_FALSE(GetSaveFileNameW(&dialog));
  // Zero tells a cancelled dialog apart from one that failed.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  qvtest::ui::AnswerNextFileDialog(present);
  // The file answer opens the replace prompt, and this one answers it. Both have to be queued
  // before the call, which does not return in between.
  qvtest::ui::AnswerNextMessageBox(IDYES);
  EXPECT_TRUE(GetSaveFileNameW(&dialog));

  // Too small a buffer says how much is needed.
  WCHAR tiny[4] = {};
  dialog.lpstrFile = tiny;
  dialog.nMaxFile = 4;
  // A name that does not exist raises no replace prompt, so the buffer size is the only thing that
  // can fail.
  qvtest::ui::AnswerNextFileDialog(missing);
  EXPECT_FALSE(GetSaveFileNameW(&dialog));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // The needed length, terminator included, is written into the first character of the buffer
  // itself.
  EXPECT_EQ(tiny[0], missing.size() + 1);
  dialog.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameW(&dialog));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  std::filesystem::remove_all(folder);
}

// The pixels of a capture, for comparing two pictures.
std::vector<DWORD> Pixels(HWND window) {
  HBITMAP picture = qvtest::ui::CaptureWindow(window);
  BITMAP info{};
  GetObjectW(picture, sizeof(info), &info);
  const auto* bits = static_cast<const DWORD*>(info.bmBits);
  // One DWORD per pixel with no padding between rows. The copy has to be made before DeleteObject,
  // which frees the bits.
  std::vector<DWORD> pixels(bits, bits + info.bmWidth * info.bmHeight);
  DeleteObject(picture);
  return pixels;
}

TEST_F(ControlsTest, APasswordBoxPaintsItsTextMaskedAndStillAnswersIt) {
  HWND secret = Child(u"Edit", ES_PASSWORD | ES_AUTOHSCROLL, 40);
  ASSERT_TRUE(qvtest::ui::Type(secret, u"1234"));
  EXPECT_EQ(Text(secret), u"1234");
  SetFocus(parent_);  // no caret in either picture
  HWND masked = Child(u"Edit", ES_AUTOHSCROLL, 41, u"****");
  HWND plain = Child(u"Edit", ES_AUTOHSCROLL, 42, u"1234");
  EXPECT_EQ(Pixels(secret), Pixels(masked)) << "the box shows one mask character for each";
  // Guards the comparison above, which would also pass if captures showed no text at all.
  EXPECT_NE(Pixels(secret), Pixels(plain));
  EXPECT_EQ(SendMessageW(secret, EM_GETPASSWORDCHAR, 0, 0), u'*');
}

// A check box's square, a radio button's circle, the scroll bar and the
// caption font grow with the screen as its text does: half again at 144
// dots an inch.
TEST_F(ControlsTest, CheckBoxesScrollBarsAndTheCaptionFontGrowWithTheScreen) {
  int box[2] = {};
  LONG caption[2] = {};
  const int dpis[2] = {96, 144};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(qvtest::SetScreenDpi(dpis[i]));
    HWND check = Child(u"Button", BS_AUTOCHECKBOX, 50 + i, u"");
    // The square is the only dark ink of a captionless box: its edge.
    HBITMAP picture = qvtest::ui::CaptureWindow(check);
    BITMAP info{};
    GetObjectW(picture, sizeof(info), &info);
    const auto* bits = static_cast<const DWORD*>(info.bmBits);
    // The bounds start crossed over, so a picture without dark ink gives minus its width instead
    // of a believable size.
    int left = info.bmWidth, right = -1;
    for (int y = 0; y < info.bmHeight; ++y)
      for (int x = 0; x < info.bmWidth; ++x)
        if ((bits[y * info.bmWidth + x] & 0xFF) < 0xC0) left = std::min(left, x), right = std::max(right, x);
    DeleteObject(picture);
    // Both edge columns count: ink from column 2 to 14 is 13 wide.
    box[i] = right - left + 1;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0));
    // A negative lfHeight gives the character height without internal leading, so the sign is
    // turned to compare sizes.
    caption[i] = -metrics.lfCaptionFont.lfHeight;
    // MulDiv rounds to nearest: 17 at 144 dots is 25.5, which becomes 26.
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), MulDiv(17, dpis[i], 96)) << dpis[i];
    EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1) << "a line stays one pixel";
  }
  qvtest::SetScreenDpi(96);
  // 13 times 1.5 is 19.5, rounded up to 20, so the squares differ by 7.
  EXPECT_EQ(box[1] - box[0], 20 - 13) << "the square: 13 pixels at 96 dots an inch, 20 at 144";
  EXPECT_EQ(caption[1], caption[0] * 3 / 2);
}

}  // namespace
