// Combo boxes as dialogs use them: an editable box types into its own child
// edit window and passes its notifications on; a drop-down box opens its
// list window below itself at the width and height it was given; an
// owner-drawn box asks its parent for item heights and has it draw the
// field and the list's rows.
#include <gmock/gmock.h>

#include <win/commctrl.h>

#include "ui_test_util.h"

namespace {

namespace ui = qvtest::ui;

using qvtest::Notifications;
using testing::ElementsAre;

// Values copied out of a DRAWITEMSTRUCT while its message is being handled, since the structure
// belongs to the sender and can't be kept for the checks afterwards.
struct DrawnItem {
  UINT type;
  int item;
  UINT state;
  HWND window;
  RECT rect;
};
std::vector<DrawnItem> drawn;
std::vector<std::pair<int, UINT>> measured;  // (item, height asked)
// Zero leaves the height that the box proposed; any other value replaces it.
UINT measure_answer = 0;

// Records each message before acting on it, so the notifications stay in order of arrival. An
// itemID for the selection field arrives as an unsigned -1, and the cast to int makes it compare
// equal to -1.
LRESULT CALLBACK ComboParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  qvtest::RecordNotification(message, wparam, lparam);
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
    measured.emplace_back(static_cast<int>(measure->itemID), measure->itemHeight);
    if (measure_answer) measure->itemHeight = measure_answer;
    return TRUE;
  }
  if (message == WM_DRAWITEM) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
    drawn.push_back({draw->CtlType, static_cast<int>(draw->itemID), draw->itemState, draw->hwndItem, draw->rcItem});
    return TRUE;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class ComboBoxTest : public qvtest::UiTest {
 protected:
  // The lists and the answer live at file scope and would carry over from the test before, so they
  // are reset before any window can send to them.
  void SetUp() override {
    UiTest::SetUp();
    drawn.clear();
    measured.clear();
    measure_answer = 0;
    // A function-local static registers the class once per process; registering the same name
    // again for the next test would fail and return a zero atom.
    static const ATOM atom = [] {
      WNDCLASSEXW c{};
      c.cbSize = sizeof(c);
      c.lpfnWndProc = ComboParentProc;
      c.lpszClassName = u"ComboParent";
      return RegisterClassExW(&c);
    }();
    ASSERT_NE(atom, 0);
    parent_ = CreateWindowExW(0, u"ComboParent", u"Parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }

  // The height of 200 includes the dropped list. Adding the strings may itself notify the parent,
  // so the record is emptied last and a test sees only what it caused. An owner-drawn box has sent
  // its measure requests by the time this returns.
  HWND Combo(DWORD style, int width = 150) {
    HWND combo = CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 10, 10, width, 200,
                                 parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), nullptr, nullptr);
    for (const char16_t* text : {u"Letter", u"Legal", u"A4", u"A5"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    Notifications().clear();
    return combo;
  }

  static COMBOBOXINFO Parts(HWND combo) {
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof(parts);
    EXPECT_TRUE(GetComboBoxInfo(combo, &parts));
    return parts;
  }

  // Must match the text that RecordNotification builds: CBN_DROPDOWN, which is 7, gives
  // "WM_COMMAND 1203 7".
  static std::string Code(WORD code) { return "WM_COMMAND " + std::to_string(kId) + " " + std::to_string(code); }

  static constexpr int kId = 1203;
  HWND parent_ = nullptr;
};

BOOL CALLBACK KeepFirstChild(HWND child, LPARAM found) {
  *reinterpret_cast<HWND*>(found) = child;
  // FALSE ends the enumeration, so the first child found is the one kept.
  return FALSE;
}

TEST_F(ComboBoxTest, AnEditableBoxTypesIntoItsOwnEditWindowAndPassesItsNotificationsOn) {
  HWND combo = Combo(CBS_DROPDOWN);
  HWND child = nullptr;
  EnumChildWindows(combo, &KeepFirstChild, reinterpret_cast<LPARAM>(&child));
  ASSERT_NE(child, nullptr);
  WCHAR name[16] = {};
  GetClassNameW(child, name, 16);
  EXPECT_EQ(std::u16string(name), u"Edit");
  const COMBOBOXINFO parts = Parts(combo);
  EXPECT_EQ(parts.hwndItem, child);
  GetClassNameW(parts.hwndList, name, 16);
  EXPECT_EQ(std::u16string(name), u"ComboLBox");

  // The box's limit is the edit's; what is typed is the box's text.
  SendMessageW(combo, CB_LIMITTEXT, 3, 0);
  // With a limit of three, the fourth character is refused and "A4x" remains.
  ASSERT_TRUE(ui::Type(combo, u"A4xy"));
  WCHAR text[16] = {};
  GetWindowTextW(combo, text, 16);
  EXPECT_EQ(std::u16string(text), u"A4x");
  // A superset is enough here because every typed character may add its own pair of edit
  // notifications.
  EXPECT_THAT(Notifications(), testing::IsSupersetOf({Code(CBN_SETFOCUS), Code(CBN_EDITUPDATE), Code(CBN_EDITCHANGE)}));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);

  // One level of undo, and the selection set through the box.
  EXPECT_TRUE(SendMessageW(child, EM_UNDO, 0, 0));
  GetWindowTextW(combo, text, 16);
  EXPECT_EQ(std::u16string(text), u"A4");
  SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 2));
  DWORD from = 0, to = 0;
  SendMessageW(child, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 1u);
  EXPECT_EQ(to, 2u);

  // A text the box sets itself reports no edit; leaving the edit field is
  // leaving the box.
  Notifications().clear();
  // "Legal" has five characters and still fits, so the limit of three holds for typing and not for
  // a text taken from the list.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  GetWindowTextW(combo, text, 16);
  EXPECT_EQ(std::u16string(text), u"Legal");
  HWND other = CreateWindowExW(0, u"Button", u"Other", WS_CHILD | WS_VISIBLE, 0, 250, 50, 20, parent_, nullptr, nullptr,
                               nullptr);
  SetFocus(other);
  // The exact match also proves that CB_SETCURSEL above sent nothing.
  EXPECT_THAT(Notifications(), ElementsAre(Code(CBN_KILLFOCUS)));
}

TEST_F(ComboBoxTest, TheDroppedListOpensBelowTheBoxAtTheWidthAndRowsItWasGiven) {
  HWND combo = Combo(CBS_DROPDOWNLIST);
  EXPECT_EQ(SendMessageW(combo, CB_GETMINVISIBLE, 0, 0), 30);
  EXPECT_TRUE(SendMessageW(combo, CB_SETMINVISIBLE, 3, 0));
  EXPECT_EQ(SendMessageW(combo, CB_SETDROPPEDWIDTH, 260, 0), 260);
  // Never narrower than the box.
  EXPECT_EQ(SendMessageW(combo, CB_SETDROPPEDWIDTH, 20, 0), 150);
  SendMessageW(combo, CB_SETDROPPEDWIDTH, 260, 0);
  ASSERT_TRUE(SendMessageW(combo, CB_SETITEMHEIGHT, 0, 17) == CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 17);

  ASSERT_TRUE(ui::Click(combo));
  EXPECT_THAT(Notifications(), testing::Contains(Code(CBN_DROPDOWN)));
  const COMBOBOXINFO parts = Parts(combo);
  ASSERT_TRUE(IsWindowVisible(parts.hwndList));
  RECT box{}, list{};
  GetWindowRect(combo, &box);
  GetWindowRect(parts.hwndList, &list);
  EXPECT_EQ(list.left, box.left);
  EXPECT_EQ(list.top, box.bottom);
  EXPECT_EQ(list.right - list.left, 260);
  // Three rows of 17 and a border of one pixel above and below make 53, although the list holds
  // four items.
  EXPECT_EQ(list.bottom - list.top, 3 * 17 + 2);

  // A click on the second row picks it and closes the list.
  Notifications().clear();
  // The y position is 26: one pixel of border, 17 for the first row and 8 to reach the middle of
  // the second.
  SendMessageW(parts.hwndList, WM_LBUTTONUP, 0, MAKELPARAM(5, 1 + 17 + 8));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(IsWindowVisible(parts.hwndList));
  EXPECT_THAT(Notifications(), ElementsAre(Code(CBN_SELENDOK), Code(CBN_CLOSEUP), Code(CBN_SELCHANGE)));
}

TEST_F(ComboBoxTest, AnOwnerDrawnBoxHasItsParentMeasureAndDrawTheFieldAndTheRows) {
  // Set before the box exists, because a fixed owner-drawn box asks for its heights while it is
  // being created.
  measure_answer = 18;
  HWND combo = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  // Two requests, not one per item: the first for the selection field, the second for all rows
  // together.
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_EQ(measured[0].first, -1);
  EXPECT_EQ(measured[1].first, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 18);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 18);
  // The selection field's height follows its item height.
  SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 24);
  RECT window{};
  GetWindowRect(combo, &window);
  // Six pixels of frame come on top of the field's 24. The rows keep their own height of 18, as
  // the rectangles at the end show.
  EXPECT_EQ(window.bottom - window.top, 24 + 6);
  EXPECT_EQ(Parts(combo).rcItem.bottom - Parts(combo).rcItem.top, 24);

  SendMessageW(combo, CB_SETCURSEL, 2, 0);
  ASSERT_TRUE(ui::Click(combo));
  // The click has already caused drawing, so the list is emptied to leave just the items that the
  // capture draws. The picture itself is not needed.
  drawn.clear();
  HBITMAP picture = ui::CaptureWindow(parent_);
  DeleteObject(picture);
  // The field once, with its item, then each row of the open list.
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0].item, 2);
  EXPECT_NE(drawn[0].state & ODS_COMBOBOXEDIT, 0u);
  for (int row = 0; row < 4; ++row) {
    // Entry 0 is the field, so row 0 is found at entry 1.
    const DrawnItem& item = drawn[static_cast<size_t>(row) + 1];
    EXPECT_EQ(item.type, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(item.window, combo);
    EXPECT_EQ(item.item, row);
    EXPECT_EQ(item.state & ODS_COMBOBOXEDIT, 0u);
    EXPECT_EQ((item.state & ODS_SELECTED) != 0, row == 2);
    EXPECT_EQ(item.rect.bottom - item.rect.top, 18);
  }
}

TEST_F(ComboBoxTest, AnythingButAComboBoxHasNoComboBoxInfo) {
  HWND button = CreateWindowExW(0, u"Button", u"B", WS_CHILD, 0, 0, 10, 10, parent_, nullptr, nullptr, nullptr);
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof(parts);
  EXPECT_FALSE(GetComboBoxInfo(button, &parts));
  HWND combo = Combo(CBS_DROPDOWNLIST);
  // The size field is how the call recognises the structure, so a size four bytes short must be
  // refused even for a real combo box.
  parts.cbSize = sizeof(parts) - 4;
  EXPECT_FALSE(GetComboBoxInfo(combo, &parts));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A drop-down list has no edit window, which leaves hwndItem null.
  EXPECT_EQ(Parts(combo).hwndItem, nullptr);
}

}  // namespace
