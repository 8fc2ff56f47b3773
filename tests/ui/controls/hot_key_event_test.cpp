// The keyboard filter of the sample's copies box: F1 asks for help only
// while the entry is valid, Alt+D marks a press of Cancel or Defaults until
// it is released, Alt+H with an invalid entry makes the help button stand
// down, and an access key keeps the focus in a box whose entry is invalid.
#include "ui/controls/hot_key_event.h"

#include <gtest/gtest.h>

#include <win/testing.h>

#include <string>

#include "control_dialog.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/msg_info.h"

namespace {

namespace ui = qvtest::ui;

class HotKeys : public qvtest::ControlDialog {
 protected:
  // Text the box's own change handling does not correct.
  void Type(HWND box, const char16_t* text) {
    Unrouted([&] { SetWindowTextW(box, text); });
  }
  // Focus moves away without the box's own check calling it back.
  void FocusElsewhere(HWND elsewhere) {
    Unrouted([&] {
      SetFocus(elsewhere);
      ui::PumpMessages();
    });
  }
  template <class Action>
  static void Unrouted(Action action) {
    Qvpf::CCtrlBase* control = qvtest::routed;
    qvtest::routed = nullptr;
    action();
    qvtest::routed = control;
  }
  bool Filter(Qvpf::CCtrlBase* control, UINT message, WPARAM key, bool deleteAction = false) {
    Qvpf::CMsgInfo record(control->GetHwnd(), message, key, 0);
    if (deleteAction) {
      return Qvpf::CHotKeyEvent_DeleteAction(&record, &data(), control, control->GetHwnd(), dialog_).OnKey();
    }
    return Qvpf::CHotKeyEvent(&record, &data(), control, control->GetHwnd(), dialog_).OnKey();
  }
};

TEST_F(HotKeys, F1ShowsTheBoxTopicOnceWhileItsEntryIsValidAndOnlyMarksTheKeyOtherwise) {
  Open("TAB_T013_Basic");
  const auto box = Make("SPN_T013_Copies");
  Type(box->GetHwnd(), u"12");
  ASSERT_TRUE(ui::PressKey(box->GetHwnd(), VK_F1));
  ui::PumpMessages();
  ASSERT_EQ(ui::HelpTopicLog().size(), 1u);
  EXPECT_EQ(ui::HelpTopicLog().back(), u"C:\\Driver\\qvhelp.chm::copies.htm");
  EXPECT_EQ(Current("IsHelpHotKeyDown"), "False");
  // With an invalid entry the key is only marked, so that the help request
  // that follows it stands down.
  Type(box->GetHwnd(), u"0");
  EXPECT_TRUE(Filter(box.get(), WM_KEYDOWN, VK_F1));
  EXPECT_EQ(Current("IsHelpHotKeyDown"), "True");
  EXPECT_EQ(ui::HelpTopicLog().size(), 1u);
}

TEST_F(HotKeys, AltDMarksAPressUntilReleasedAndAltHStandsTheHelpButtonDownForAnInvalidEntry) {
  Open("TAB_T013_Basic");
  const auto box = Make("SPN_T013_Copies");
  EXPECT_TRUE(Filter(box.get(), WM_SYSKEYDOWN, 'D'));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "True");
  EXPECT_TRUE(Filter(box.get(), WM_SYSKEYUP, 'D'));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "False");
  for (const auto& [text, down] : {std::pair{u"0", "True"}, std::pair{u"12", "False"}}) {
    Set("IsHelpHotKeyDown", "False");
    Type(box->GetHwnd(), text);
    EXPECT_TRUE(Filter(box.get(), WM_SYSKEYDOWN, 'H'));
    EXPECT_EQ(Current("IsHelpHotKeyDown"), down);
  }
  // Alt with anything but a letter or digit, and plain keys, go on to the box.
  EXPECT_FALSE(Filter(box.get(), WM_SYSKEYDOWN, VK_SPACE));
  EXPECT_FALSE(Filter(box.get(), WM_KEYDOWN, 'D'));
}

TEST_F(HotKeys, AnAccessKeyOfAnotherControlLeavesTheFocusInAnInvalidBox) {
  Open("TAB_T013_Basic");
  const auto box = Make("SPN_T013_Copies");
  HWND elsewhere = qvtest::CreateTestWindow(nullptr, nullptr, u"Elsewhere");
  const struct {
    const char16_t* text;
    WPARAM key;
    bool keeps;
  } cases[] = {{u"0", 'K', true}, {u"0", '1', true}, {u"0", 'Q', false}, {u"12", 'K', false}};
  for (const auto& c : cases) {
    Set("HotKeyTable", "1k");
    Type(box->GetHwnd(), c.text);
    FocusElsewhere(elsewhere);
    EXPECT_TRUE(Filter(box.get(), WM_SYSKEYDOWN, c.key));
    EXPECT_EQ(GetFocus() == box->GetHwnd(), c.keeps) << static_cast<char>(c.key);
  }
}

TEST_F(HotKeys, WhereAltDIsDeleteItKeepsTheFocusInAnInvalidBoxInsteadOfMarkingAPress) {
  Open("TAB_T013_Basic");
  const auto box = Make("SPN_T013_Copies");
  HWND elsewhere = qvtest::CreateTestWindow(nullptr, nullptr, u"Elsewhere");
  Type(box->GetHwnd(), u"0");
  FocusElsewhere(elsewhere);
  EXPECT_TRUE(Filter(box.get(), WM_SYSKEYDOWN, 'D', true));
  EXPECT_EQ(GetFocus(), box->GetHwnd());
  EXPECT_NE(Current("IsDefultCancelBtnDown"), "True");
  Type(box->GetHwnd(), u"12");
  EXPECT_TRUE(Filter(box.get(), WM_SYSKEYDOWN, 'D', true));
  EXPECT_EQ(Current("IsDefultCancelBtnDown"), "True");
}

TEST(AccessKeys, DigitsAndLettersOfEitherCaseHaveTheirKeyExceptDAndH) {
  const std::pair<char, UINT> cases[] = {{'0', 0x30}, {'9', 0x39}, {'k', 'K'}, {'K', 'K'}, {'z', 'Z'},
                                         {'d', 0},    {'H', 0},    {'-', 0},   {' ', 0}};
  for (const auto& [character, key] : cases) EXPECT_EQ(Qvpf::AccessKeyCode(character), key) << character;
}

}  // namespace
