// Dialogs from the compiled resource script: controls at the template's
// positions in dialog units of the template's font, driven by automation
// with the notifications in the order Windows sends them, the dialog
// procedure's answers, the default answer of an unanswered dialog and
// malformed templates.
#include <gmock/gmock.h>

#include <cstring>
#include <set>

#include "ui/dialog_template.h"
#include "ui_test_util.h"

namespace {

using qvtest::Notifications;
using testing::ElementsAre;

// Runs the dialogs of a compiled resource module through one dialog procedure and compares layout,
// notifications and results. A Settings object travels as the creation parameter, is kept in
// DWLP_USER from WM_INITDIALOG on, and receives the control values on OK, so it must outlive its
// dialog. Modal tests queue a callback with AnswerNextDialog before DialogBoxParamW, because that
// call returns only once the dialog has ended; they look at the settings and logs afterwards.
// Modeless tests create the dialog, inspect it directly and destroy it themselves.
constexpr int kName = 1001;
constexpr int kLetter = 1003;
constexpr int kA4 = 1004;
constexpr int kDuplex = 1005;
constexpr int kStaple = 1006;
constexpr int kTrays = 1007;
constexpr int kPaper = 1008;
constexpr int kCopies = 1012;

// Carries a wish in and results out: refuse_cancel is read by the procedure, the other fields are
// written on OK. The -1 defaults equal CB_ERR and LB_ERR, which the list controls give when
// nothing is selected.
struct Settings {
  bool refuse_cancel = false;
  std::u16string name;
  UINT duplex = 0;
  int paper = -1;
  int tray = -1;
};

// Focus moves are left out of the log: it keeps what a setting changed.
bool IsFocusNotification(UINT message, WPARAM wparam) {
  // Pairs of control id and code, because a code means something only together with its control's
  // class: 4 is CBN_KILLFOCUS from a combo box but LBN_SETFOCUS from a list box.
  static const std::set<std::pair<int, int>> focus = {
      {kName, EN_SETFOCUS},   {kName, EN_KILLFOCUS},   {kCopies, EN_SETFOCUS}, {kCopies, EN_KILLFOCUS},
      {kPaper, CBN_SETFOCUS}, {kPaper, CBN_KILLFOCUS}, {kTrays, LBN_SETFOCUS}, {kTrays, LBN_KILLFOCUS},
      {1009, CBN_SETFOCUS},   {1009, CBN_KILLFOCUS}};
  return message == WM_COMMAND && focus.count({LOWORD(wparam), HIWORD(wparam)});
}

// Fills the lists at WM_INITDIALOG, refuses OK while the name is empty and
// reads the settings back on OK.
INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // Recorded before any handling, so a refused OK appears in the log just like an accepted one.
  if (!IsFocusNotification(message, wparam)) qvtest::RecordNotification(message, wparam, lparam);
  // Null until WM_INITDIALOG stores the pointer, and a dialog gets messages before that one. It is
  // therefore dereferenced only in the OK and Cancel commands below.
  auto* settings = reinterpret_cast<Settings*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    for (const char16_t* paper : {u"Letter", u"Legal", u"A4"})
      SendDlgItemMessageW(dialog, kPaper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
    for (const char16_t* tray : {u"Auto", u"Tray 1", u"Tray 2", u"Tray 3"})
      SendDlgItemMessageW(dialog, kTrays, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tray));
    // Clears the ids from kLetter to kA4 and checks kLetter, so the group starts with one choice
    // made.
    CheckRadioButton(dialog, kLetter, kA4, kLetter);
    // TRUE leaves the first focus to the dialog manager; FALSE would tell it that the procedure
    // had set the focus itself.
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    WCHAR name[64] = {};
    GetDlgItemTextW(dialog, kName, name, 64);
    // Returning without EndDialog keeps the dialog open, so the user can type a name and press OK
    // again. Nothing has been written to the settings at this point.
    if (!name[0]) {
      MessageBoxW(dialog, u"Enter a name.", u"Print Settings", MB_OK | MB_ICONEXCLAMATION);
      return TRUE;
    }
    settings->name = name;
    settings->duplex = IsDlgButtonChecked(dialog, kDuplex);
    settings->paper = static_cast<int>(SendDlgItemMessageW(dialog, kPaper, CB_GETCURSEL, 0, 0));
    settings->tray = static_cast<int>(SendDlgItemMessageW(dialog, kTrays, LB_GETCURSEL, 0, 0));
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  // With refuse_cancel set, the command falls through to FALSE and the dialog stays open, since
  // only EndDialog ends a modal dialog.
  if (LOWORD(wparam) == IDCANCEL && !settings->refuse_cancel) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

class DialogTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The log is shared between tests, and the notification test compares it whole, so leftovers
    // would break that comparison.
    Notifications().clear();
    ASSERT_NE(qvtest::TestDialogs(), nullptr);
  }
};

// The base units of a font as Windows defines them: the average width of
// the 52 letters, rounded, and the character height.
SIZE BaseUnitsOf(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent{};
  GetTextExtentPoint32W(dc, letters.c_str(), 52, &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Rounds cx / 52 to the nearest integer in two integer divisions. A total width of 390 gives 390
  // / 26 = 15, then 16 / 2 = 8 for an average of 7.5; 364 gives 14, then 15 / 2 = 7.
  return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

TEST_F(DialogTest, ControlsStandAtTheTemplatesPositionsInDialogUnits) {
  Settings settings;
  HWND dialog = CreateDialogParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(100), nullptr, SettingsProc,
                                   reinterpret_cast<LPARAM>(&settings));
  ASSERT_NE(dialog, nullptr);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  const SIZE base = BaseUnitsOf(font);
  // Guards the comparisons below: with base units of zero, every expected position would be zero
  // too and would prove little.
  ASSERT_GT(base.cx, 3);
  ASSERT_GT(base.cy, 8);
  // Computes dlu * unit / per, rounded to nearest; per is 4 across and 8 down. With a base width
  // of 7, 9 units across give (9 * 7 * 2 + 4) / 8 = 16, for an exact 15.75.
  auto px = [&](int dlu, LONG unit, int per) { return (dlu * unit * 2 + per) / (2 * per); };

  struct Placed {
    int id;
    int x, y, cx, cy;
    const char16_t* class_name;
  };
  const Placed placed[] = {
      {1000, 7, 9, 30, 8, u"Static"},        {kName, 40, 7, 100, 14, u"Edit"},    {1002, 7, 26, 110, 44, u"Button"},
      {kDuplex, 125, 30, 60, 10, u"Button"}, {kTrays, 7, 76, 80, 44, u"ListBox"}, {kPaper, 95, 76, 80, 60, u"ComboBox"},
      {1010, 7, 126, 120, 10, u"ScrollBar"}, {IDOK, 130, 150, 50, 14, u"Button"},
  };
  for (const Placed& p : placed) {
    HWND control = GetDlgItem(dialog, p.id);
    ASSERT_NE(control, nullptr) << p.id;
    RECT r{};
    GetWindowRect(control, &r);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners from screen to
    // dialog client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, px(p.x, base.cx, 4)) << p.id;
    EXPECT_EQ(r.top, px(p.y, base.cy, 8)) << p.id;
    EXPECT_EQ(r.right - r.left, px(p.cx, base.cx, 4)) << p.id;
    // A drop-down combo box's window is its selection field: the template's
    // height is that of the dropped list.
    if (p.id == kPaper) {
      EXPECT_LT(r.bottom - r.top, px(p.cy, base.cy, 8));
    } else {
      EXPECT_EQ(r.bottom - r.top, px(p.cy, base.cy, 8)) << p.id;
    }
    WCHAR name[32] = {};
    GetClassNameW(control, name, 32);
    EXPECT_EQ(std::u16string(name), p.class_name);
  }
  RECT client{};
  GetClientRect(dialog, &client);
  // The template's 240 by 170 units describe the client area; caption and frame come on top of it.
  EXPECT_EQ(client.right, px(240, base.cx, 4));
  EXPECT_EQ(client.bottom, px(170, base.cy, 8));
  // The same numbers as control 1000 as edges instead of a size: 7 + 30 = 37 and 9 + 8 = 17.
  // MapDialogRect must agree with the layout just measured.
  RECT mapped{7, 9, 37, 17};
  ASSERT_TRUE(MapDialogRect(dialog, &mapped));
  EXPECT_EQ(mapped.left, px(7, base.cx, 4));
  EXPECT_EQ(mapped.bottom, px(17, base.cy, 8));

  EXPECT_EQ(IsDlgButtonChecked(dialog, kLetter), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kName));  // WM_INITDIALOG answered TRUE: the first tab stop
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // A modeless dialog is ended by DestroyWindow, not EndDialog. It goes before settings leaves
  // scope, as the window still holds that object's address.
  DestroyWindow(dialog);
}

// A dialog's font is its template's point size at the screen's resolution,
// so at 144 dots per inch the same template makes a larger dialog.
TEST_F(DialogTest, TheDialogFontFollowsTheScreenResolution) {
  SIZE client[2] = {};
  const int dpis[2] = {96, 144};
  for (int i = 0; i < 2; ++i) {
    // Set before the dialog is created, since the font and the layout that follows from it are
    // made at creation.
    ASSERT_TRUE(qvtest::SetScreenDpi(dpis[i]));
    Settings settings;
    HWND dialog = CreateDialogParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(100), nullptr, SettingsProc,
                                     reinterpret_cast<LPARAM>(&settings));
    ASSERT_NE(dialog, nullptr);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)), sizeof(font), &font);
    // A negative lfHeight asks for a character height rather than a cell height. For 8 points,
    // MulDiv rounds 10.67 to 11 at 96 dots per inch and gives exactly 16 at 144.
    EXPECT_EQ(font.lfHeight, -MulDiv(8, dpis[i], 72)) << dpis[i];
    RECT r{};
    GetClientRect(dialog, &r);
    client[i] = SIZE{r.right, r.bottom};
    DestroyWindow(dialog);
  }
  // The resolution belongs to the screen and not to the dialog, so it has to be put back once both
  // sizes are taken.
  qvtest::SetScreenDpi(96);
  // The resolution grows by a half, but rounded font metrics do not follow exactly, so growth of
  // more than a quarter is enough.
  EXPECT_GT(client[1].cx, client[0].cx * 5 / 4);
  EXPECT_GT(client[1].cy, client[0].cy * 5 / 4);
}

TEST_F(DialogTest, AutomationDrivesTheDialogWithNotificationsInWindowsOrder) {
  Settings settings;
  // Queued ahead of the modal call below. The message box raised by the first OK has no answer
  // queued for it, so it takes its default answer and shows up in both logs checked at the end.
  qvtest::ui::AnswerNextDialog([](HWND dialog) {
    // OK with no name: the procedure refuses and says why.
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(dialog, IDOK)));
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(dialog, kDuplex)));
    EXPECT_TRUE(qvtest::ui::Type(GetDlgItem(dialog, kName), u"ab"));
    EXPECT_TRUE(qvtest::ui::SelectItemByText(GetDlgItem(dialog, kPaper), u"Legal"));
    EXPECT_TRUE(qvtest::ui::SelectItem(GetDlgItem(dialog, kTrays), 2));
    // The list has four items, 0 to 3. The refused choice must leave item 2 selected and add no
    // line to the log.
    EXPECT_FALSE(qvtest::ui::SelectItem(GetDlgItem(dialog, kTrays), 9));
    EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(dialog, IDOK)));
  });
  const INT_PTR result = DialogBoxParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(100), nullptr, SettingsProc,
                                         reinterpret_cast<LPARAM>(&settings));
  EXPECT_EQ(result, IDOK);
  // Each command line holds the control id and the notification code. Typing "ab" gives EN_UPDATE
  // (1024) and EN_CHANGE (768) once per letter, and "1 0" stands twice: for the refused OK and for
  // the accepted one.
  EXPECT_THAT(Notifications(),
              ElementsAre("WM_INITDIALOG", "WM_COMMAND 1 0", "WM_COMMAND 1005 0", "WM_COMMAND 1001 1024",
                          "WM_COMMAND 1001 768", "WM_COMMAND 1001 1024", "WM_COMMAND 1001 768",
                          // CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE
                          "WM_COMMAND 1008 7", "WM_COMMAND 1008 9", "WM_COMMAND 1008 8", "WM_COMMAND 1008 1",
                          "WM_COMMAND 1007 1", "WM_COMMAND 1 0"));
  EXPECT_EQ(settings.name, u"ab");
  EXPECT_EQ(settings.duplex, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(settings.paper, 1);
  EXPECT_EQ(settings.tray, 2);
  const auto boxes = qvtest::ui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Enter a name.");
  EXPECT_EQ(boxes[0].answer, IDOK);
  EXPECT_TRUE(boxes[0].by_default);
  EXPECT_TRUE(qvtest::ui::DefaultAnswerLog().size() == 1);
}

TEST_F(DialogTest, KeysGoThroughTheDialogsKeyboardHandling) {
  Settings settings;
  qvtest::ui::AnswerNextDialog([](HWND dialog) {
    HWND name = GetDlgItem(dialog, kName);
    EXPECT_TRUE(qvtest::ui::Type(name, u"x"));
    EXPECT_TRUE(qvtest::ui::PressKey(name, VK_TAB));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kLetter));  // the group's checked radio button
    // A digit-only edit refuses letters; Alt+D clicks "&Duplex".
    EXPECT_TRUE(qvtest::ui::Type(GetDlgItem(dialog, kCopies), u"1a2"));
    // Posted rather than sent, so that the message passes through the message loop, where dialog
    // keyboard handling looks for mnemonics. The pump must run before the check state is read.
    PostMessageW(dialog, WM_SYSCHAR, u'd', 0);
    qvtest::ui::PumpMessages();
    EXPECT_EQ(IsDlgButtonChecked(dialog, kDuplex), static_cast<UINT>(BST_CHECKED));
    WCHAR copies[8] = {};
    GetDlgItemTextW(dialog, kCopies, copies, 8);
    EXPECT_EQ(std::u16string(copies), u"12");
    EXPECT_TRUE(qvtest::ui::PressKey(GetDlgItem(dialog, kCopies), VK_RETURN));  // the default button
  });
  EXPECT_EQ(DialogBoxParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(100), nullptr, SettingsProc,
                            reinterpret_cast<LPARAM>(&settings)),
            IDOK);
  EXPECT_EQ(settings.name, u"x");
}

TEST_F(DialogTest, AnUnansweredDialogTakesEscapeAndOneThatRefusesIsClosed) {
  struct Case {
    bool refuse_cancel;
    size_t log_lines;
  };
  // Both cases return IDCANCEL. A dialog that accepts Escape leaves one line in the default answer
  // log; one that refuses it leaves a second line for being closed.
  for (const Case c : {Case{false, 1}, Case{true, 2}}) {
    // Starts each case with an empty log; otherwise the second case would count the first one's
    // line as well and find three.
    qvtest::ui::ResetUi();
    Settings settings;
    settings.refuse_cancel = c.refuse_cancel;
    EXPECT_EQ(DialogBoxParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(100), nullptr, SettingsProc,
                              reinterpret_cast<LPARAM>(&settings)),
              IDCANCEL);
    EXPECT_EQ(qvtest::ui::DefaultAnswerLog().size(), c.log_lines);
  }
}

TEST_F(DialogTest, ADisabledOrHiddenControlCannotBeDriven) {
  Settings settings;
  HWND dialog = CreateDialogParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(100), nullptr, SettingsProc,
                                   reinterpret_cast<LPARAM>(&settings));
  // Shown first, so that the refusals below come from the button's own state and not from a hidden
  // parent.
  ShowWindow(dialog, SW_SHOW);
  HWND duplex = GetDlgItem(dialog, kDuplex);
  EnableWindow(duplex, FALSE);
  EXPECT_FALSE(qvtest::ui::Click(duplex));
  EXPECT_FALSE(qvtest::ui::SetCheck(duplex, BST_CHECKED));
  // Enabled again before it is hidden, so the next refusal can only be due to the hiding.
  EnableWindow(duplex, TRUE);
  ShowWindow(duplex, SW_HIDE);
  EXPECT_FALSE(qvtest::ui::Click(duplex));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kDuplex), 0u);
  // Staple cycles through its three states.
  HWND staple = GetDlgItem(dialog, kStaple);
  // Starts from the third state, so one click has to wrap round to unchecked.
  EXPECT_TRUE(qvtest::ui::SetCheck(staple, BST_INDETERMINATE));
  EXPECT_TRUE(qvtest::ui::Click(staple));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kStaple), 0u);
  EXPECT_TRUE(qvtest::ui::Click(GetDlgItem(dialog, kA4)));
  EXPECT_EQ(IsDlgButtonChecked(dialog, kLetter), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, kA4), static_cast<UINT>(BST_CHECKED));
  DestroyWindow(dialog);
}

// The template's bytes as the resource module holds them.
std::vector<BYTE> TemplateBytes(int id) {
  HRSRC resource = FindResourceW(qvtest::TestDialogs(), MAKEINTRESOURCEW(id), RT_DIALOG);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(qvtest::TestDialogs(), resource)));
  // Copied out because resource memory is read-only and belongs to the module, while the caller
  // wants shortened versions of it.
  return std::vector<BYTE>(bytes, bytes + SizeofResource(qvtest::TestDialogs(), resource));
}

TEST_F(DialogTest, ATemplateCutShortIsRefusedWithoutReadingPastIt) {
  const std::vector<BYTE> whole = TemplateBytes(100);
  // The uncut template must parse first; otherwise the refusals below could have some cause other
  // than the cut.
  ASSERT_TRUE(qvplat::ui::ParseDialogTemplate(whole).has_value());
  for (size_t size : {size_t{0}, size_t{3}, size_t{20}, size_t{40}, whole.size() / 2, whole.size() - 3}) {
    // Each cut copy lives in its own block, so reading past it is caught by the sanitizer build.
    std::unique_ptr<BYTE[]> cut(new BYTE[std::max<size_t>(size, 1)]);
    std::memcpy(cut.get(), whole.data(), size);
    EXPECT_FALSE(qvplat::ui::ParseDialogTemplate(std::span<const BYTE>(cut.get(), size)).has_value()) << size;
  }
  // No template has this id, so no dialog is created and the procedure never gets to use its null
  // settings pointer. The result is -1, which differs from a value passed to EndDialog here.
  EXPECT_EQ(DialogBoxParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(999), nullptr, SettingsProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

}  // namespace
