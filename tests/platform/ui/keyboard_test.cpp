// The order in which F1 and Alt+key reach a dialog's windows, a subclass
// that swallows the key, and a press released off a button.
#include <gmock/gmock.h>

#include "ui_test_util.h"

namespace {

using testing::ElementsAre;

// Both ids belong to controls of dialog template 100. The expected log strings below spell out
// 1001 and 1005 as text, so a changed id has to be changed there too.
constexpr int kKeyboardNameId = 1001;
constexpr int kKeyboardDuplexId = 1005;

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// A window procedure takes no pointer of its own to the fixture, so these two are shared
// file-wide: SetUp fills the first, and the F1 test flips the second.
WNDPROC saved_edit_proc = nullptr;
bool swallow_f1 = false;

// The name box's subclass: logs its keys and may keep F1 from the edit.
LRESULT CALLBACK EditSubclass(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == VK_F1) {
    Log().push_back("edit WM_KEYDOWN F1");
    // Returning here skips the saved procedure, so the edit itself never sees the key.
    if (swallow_f1) return 0;
  }
  // For a letter key wparam is the virtual-key code, which equals the capital letter, so a press
  // given as u'd' is logged as "D".
  if (message == WM_SYSKEYDOWN) Log().push_back("edit WM_SYSKEYDOWN " + std::string(1, static_cast<char>(wparam)));
  if (message == WM_SYSKEYUP) Log().push_back("edit WM_SYSKEYUP");
  return CallWindowProcW(saved_edit_proc, edit, message, wparam, lparam);
}

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_HELP) {
    const auto* help = reinterpret_cast<const HELPINFO*>(lparam);
    // The focus is compared while the message is being handled, so the entry records who had it at
    // that moment.
    Log().push_back("dialog WM_HELP " + std::to_string(help->iCtrlId) +
                    (help->hItemHandle == GetFocus() ? " focus" : " other"));
    // TRUE marks the message as handled and keeps the dialog's default handling from running.
    return TRUE;
  }
  // The high word carries the notification code and the low word the control's id. The test on the
  // code keeps out the edit's own notifications, such as those for focus changes.
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED)
    Log().push_back("dialog clicked " + std::to_string(LOWORD(wparam)));
  return FALSE;
}

class KeyboardTest : public qvtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Log().clear();
    swallow_f1 = false;
    // The dialog is modeless: the call returns at once, and the tests drive the messages
    // themselves.
    dialog_ = CreateDialogParamW(qvtest::TestDialogs(), MAKEINTRESOURCEW(100), nullptr, DialogProc, 0);
    ASSERT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    name_ = GetDlgItem(dialog_, kKeyboardNameId);
    saved_edit_proc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(name_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditSubclass)));
  }
  HWND dialog_ = nullptr;
  HWND name_ = nullptr;
};

TEST_F(KeyboardTest, F1ReachesTheFocusFirstThenTheDialogAsHelpForTheFocusedControl) {
  // Both passes expect the same two entries, so the help request must not depend on the edit's
  // handling of the key.
  for (bool swallow : {false, true}) {
    Log().clear();
    swallow_f1 = swallow;
    ASSERT_TRUE(qvtest::ui::PressKey(name_, VK_F1));
    EXPECT_THAT(Log(), ElementsAre("edit WM_KEYDOWN F1", "dialog WM_HELP 1001 focus")) << "swallowed: " << swallow;
  }
}

TEST_F(KeyboardTest, AltKeyGoesToTheFocusThenTheAccessKeysThenTheKeyUp) {
  ASSERT_TRUE(qvtest::ui::PressAltKey(name_, u'd'));
  // No key-up appears from the edit, because the access key has moved the focus to control 1005
  // before the key is released.
  EXPECT_THAT(Log(), ElementsAre("edit WM_SYSKEYDOWN D", "dialog clicked 1005"));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kKeyboardDuplexId), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, kKeyboardDuplexId)) << "the key-up goes to the window focused by then";

  Log().clear();
  ASSERT_TRUE(qvtest::ui::PressAltKey(name_, u'q')) << "a key no control marks";
  EXPECT_THAT(Log(), ElementsAre("edit WM_SYSKEYDOWN Q", "edit WM_SYSKEYUP"));
  EXPECT_EQ(GetFocus(), name_);
}

TEST_F(KeyboardTest, APressReleasedOffTheButtonDoesNotClickIt) {
  HWND duplex = GetDlgItem(dialog_, kKeyboardDuplexId);
  ASSERT_TRUE(qvtest::ui::PressOutside(duplex));
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kKeyboardDuplexId), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(GetFocus(), duplex) << "the press itself focuses the button";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(SendMessageW(duplex, BM_GETSTATE, 0, 0) & BST_PUSHED);
  ASSERT_TRUE(qvtest::ui::Click(duplex));
  // One entry only: the press released outside has added nothing, and the button still takes an
  // ordinary click afterwards.
  EXPECT_THAT(Log(), ElementsAre("dialog clicked 1005"));
}

}  // namespace
