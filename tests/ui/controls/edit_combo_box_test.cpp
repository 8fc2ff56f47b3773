// The editable combo box over the Basic tab's paper item made editable: its
// child edit field takes the page's key filter until the box goes; leaving
// the field checks what was typed except for the cancelling buttons and
// after a commit; a saved-settings name counts bytes of the description's
// code page, and closing the list without a pick takes the text as typed.
#include "ui/controls/edit_combo_box.h"

#include <gtest/gtest.h>

#include "control_dialog.h"
#include "framework/jobcontrol/check_string_code.h"
#include "ui/controls/button_wnd_proc.h"
#include "ui/host/msg_info.h"

namespace {

namespace ui = qvtest::ui;

constexpr int kBoxItem = 1203;

// A name box of eight bytes at most over the sample's setting name.
class NameBox : public Qvpf::CEditComboBox_Favorite {
 public:
  using CEditComboBox_Favorite::CEditComboBox_Favorite;
  int GetMaxNameLength() override { return 8; }
  int GetMinNameLength() override { return 1; }
  LRESULT OnEditUpdate(Qvpf::CMsgInfo* /*message*/) override {
    ++edits;
    return 1;
  }
  using CEditComboBox_Favorite::PrepareNameEdit;
  using CEditComboBox_Favorite::TruncateName;
  int edits = 0;
};

class EditComboBox : public qvtest::ControlDialog {
 protected:
  // The Basic tab with its paper list replaced by an editable box.
  HWND OpenWithEditableBox() {
    Open("TAB_T013_Basic");
    RECT rect{};
    HWND list = GetDlgItem(dialog_, kBoxItem);
    GetWindowRect(list, &rect);
    POINT at{rect.left, rect.top};
    ScreenToClient(dialog_, &at);
    DestroyWindow(list);
    return CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN, at.x, at.y,
                           rect.right - rect.left, 200, dialog_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBoxItem)), nullptr, nullptr);
  }
  HWND Button(int id) {
    return CreateWindowExW(0, u"Button", u"B", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 20, 20, dialog_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  static HWND EditOf(HWND box) {
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof(parts);
    GetComboBoxInfo(box, &parts);
    return parts.hwndItem;
  }
};

TEST_F(EditComboBox, TheChildEditFieldIsSubclassedUntilTheBoxGoes) {
  HWND box = OpenWithEditableBox();
  HWND edit = EditOf(box);
  ASSERT_NE(edit, nullptr);
  const LONG_PTR own = GetWindowLongPtrW(edit, GWLP_WNDPROC);
  {
    Qvpf::CEditComboBox control(&info_, &data(), dialog_, "CMB_T013_PaperSize");
    ASSERT_TRUE(control.Init(nullptr));
    control.RefreshFromSetting(nullptr);
    EXPECT_EQ(control.GetEditHwnd(), edit);
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Qvpf::ButtonWndProc));
    // Typing still reaches the field through the filter.
    ASSERT_TRUE(ui::Type(box, u"B5"));
    EXPECT_EQ(control.GetEditText(), u"B5");
    control.SetEditText(u"Letter");
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 6u);
    EXPECT_EQ(to, 6u);
  }
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), own);
}

TEST_F(EditComboBox, LeavingTheFieldChecksUnlessForACancelButtonOrAfterACommit) {
  HWND box = OpenWithEditableBox();
  Qvpf::CEditComboBox control(&info_, &data(), dialog_, "CMB_T013_PaperSize");
  ASSERT_TRUE(control.Init(nullptr));
  control.RefreshFromSetting(nullptr);
  const auto leaving = [&](HWND focus) {
    SetFocus(focus);
    Qvpf::CMsgInfo message(dialog_, WM_COMMAND, MAKEWPARAM(kBoxItem, CBN_KILLFOCUS), reinterpret_cast<LPARAM>(box));
    return control.NeedsCheckOnKillFocus(&message);
  };
  const struct {
    int focus;  // 0: none
    bool checked;
  } cases[] = {{IDCANCEL, false}, {3110, false}, {3033, false}, {1205, true}, {0, true}};
  for (const auto& c : cases) {
    HWND focus =
        c.focus == 0 ? nullptr : (GetDlgItem(dialog_, c.focus) ? GetDlgItem(dialog_, c.focus) : Button(c.focus));
    EXPECT_EQ(leaving(focus), c.checked) << c.focus;
  }
  HWND copies = GetDlgItem(dialog_, 1205);
  control.Commit();
  EXPECT_FALSE(leaving(copies));
  control.RefreshFromSetting(nullptr);
  EXPECT_TRUE(leaving(copies));
  Qvpf::CMsgInfo edited(dialog_, WM_COMMAND, MAKEWPARAM(kBoxItem, CBN_EDITUPDATE), reinterpret_cast<LPARAM>(box));
  EXPECT_TRUE(control.NeedsCheckOnKillFocus(&edited));
  EXPECT_FALSE(control.NeedsCheckOnKillFocus(nullptr));
}

TEST_F(EditComboBox, ANameCountsBytesOfTheDescriptionsCodePage) {
  OpenWithEditableBox();
  const UINT before = GetACP();
  qvtest::SetAnsiCodePage(932);
  NameBox names(&info_, &data(), dialog_, "CMB_T013_PaperSize");
  ASSERT_TRUE(names.Init(nullptr));
  names.PrepareNameEdit("SettingName");
  const struct {
    std::u16string name;
    bool blankCheck;
    bool accepted;
  } cases[] = {
      {u"Office", true, true},
      {u"", true, false},                         // shorter than one character
      {u"ABCDEFGHI", false, false},               // nine characters
      {u"\u65E5\u672C\u8A9E\u6587", true, true},  // eight bytes
      // Five characters, but ten bytes.
      {u"\u65E5\u672C\u8A9E\u6587\u5B57", true, false},
      {u"   ", true, false},
      {u"   ", false, true},
  };
  for (const auto& c : cases) EXPECT_EQ(names.IsNameAcceptable(c.name, c.blankCheck), c.accepted);
  std::u16string longName = u"\u65E5\u672C\u8A9E\u6587\u5B57";
  EXPECT_TRUE(names.TruncateName(longName));
  EXPECT_EQ(longName, u"\u65E5\u672C\u8A9E\u6587");
  qvtest::SetAnsiCodePage(before);
}

TEST_F(EditComboBox, ClosingTheListWithoutAPickTakesTheTextAsTyped) {
  HWND box = OpenWithEditableBox();
  NameBox names(&info_, &data(), dialog_, "CMB_T013_PaperSize");
  ASSERT_TRUE(names.Init(nullptr));
  names.RefreshFromSetting(nullptr);
  qvtest::routed = &names;
  ASSERT_TRUE(ui::SelectItemByText(box, u"Letter (8.5 x 11 in)"));
  EXPECT_EQ(names.edits, 0);
  EXPECT_EQ(Current("PaperSize"), "Letter");
  SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
  EXPECT_EQ(names.edits, 1);
  qvtest::routed = nullptr;
}

}  // namespace
