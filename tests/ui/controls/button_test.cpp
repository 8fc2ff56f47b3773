// Push buttons of the sample's Basic page: the caption a button family
// writes, the summary button's picture and the window its menu opens under,
// and the dialog an open action runs, which Cancel undoes.
#include "ui/controls/button.h"

#include <gtest/gtest.h>

#include <win/testing.h>

#include <memory>
#include <string>

#include "control_dialog.h"
#include "ui/host/msg_info.h"

namespace {

namespace ui = qvtest::ui;

class Buttons : public qvtest::ControlDialog {
 protected:
  Buttons() { Open("TAB_T013_Basic"); }

  template <class Button, class... Extra>
  std::unique_ptr<Button> MakeButton(Extra... extra) {
    auto button = std::make_unique<Button>(&info_, &data(), dialog_, kButton, "TAB_T013_Basic", extra...);
    EXPECT_TRUE(button->Init(nullptr));
    button->RefreshFromSetting(nullptr);
    return button;
  }

  static constexpr const char* kButton = "BTN_T013_JobTypeSetup";
};

TEST_F(Buttons, OnlyTheDotButtonEndsItsCaptionWithTheSuffix) {
  EXPECT_EQ(TextOf(MakeButton<Qvpf::CButton>()->GetHwnd()), u"Secure Print Settings");
  EXPECT_EQ(TextOf(MakeButton<Qvpf::CButton_DOT>()->GetHwnd()), u"Secure Print Settings...");
}

TEST_F(Buttons, ASummaryButtonShowsItsPictureAndOpensItsMenuUnderItsSummaryBox) {
  std::u16string module;
  UINT copies = 0;
  ASSERT_TRUE(data().GetResource("SPN_T013_Copies", "Resource", module, copies));
  const auto button = MakeButton<Qvpf::CButtonSummary>(std::string("SPN_T013_Copies"));
  EXPECT_NE(SendMessageW(button->GetHwnd(), BM_GETIMAGE, IMAGE_ICON, 0), 0);
  EXPECT_EQ(button->GetMenuAnchor(), GetDlgItem(dialog_, static_cast<int>(copies)));
  // A summary name the layout does not know anchors the menu at the button.
  const auto alone = MakeButton<Qvpf::CButtonSummary>(std::string("EDT_T002_NoSuchSummary"));
  EXPECT_EQ(alone->GetMenuAnchor(), alone->GetHwnd());
  // The menu opens at the anchor's lower-left corner, owned by the page; a
  // name that makes no menu opens none.
  button->OpenMenu("MN_ContextMenu");
  button->OpenMenu("MN_NoSuchMenu");
  const auto menus = ui::PopupMenuLog();
  ASSERT_EQ(menus.size(), 1u);
  RECT anchor{};
  GetWindowRect(button->GetMenuAnchor(), &anchor);
  EXPECT_EQ(menus[0].point.x, anchor.left);
  EXPECT_EQ(menus[0].point.y, anchor.bottom);
  EXPECT_EQ(menus[0].owner, dialog_);
}

// A layout that names one item for two buttons: the item keeps answering its
// messages, and gets its own procedure back once both are gone.
TEST_F(Buttons, TwoButtonsOnOneItemLeaveItAnsweringAndGiveItsProcedureBack) {
  const HWND item = MakeButton<Qvpf::CButton>()->GetHwnd();
  ASSERT_NE(item, nullptr);
  const LONG_PTR own = GetWindowLongPtrW(item, GWLP_WNDPROC);
  {
    const auto first = MakeButton<Qvpf::CButton>();
    const auto second = MakeButton<Qvpf::CButton>();
    EXPECT_EQ(TextOf(second->GetHwnd()), u"Secure Print Settings");
    SendMessageW(item, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(item, WM_LBUTTONUP, 0, 0);
  }
  EXPECT_EQ(GetWindowLongPtrW(item, GWLP_WNDPROC), own);
}

// The open action runs the dialog through the command that restores every
// setting on Cancel; OK keeps what was typed.
TEST_F(Buttons, AnOpenDialogActionKeepsTheDialogsEntriesOnlyWithOk) {
  const struct {
    int answer;
    const char* stored;
  } cases[] = {{IDCANCEL, ""}, {IDOK, "U42"}};
  for (const auto& c : cases) {
    Set("SecurePrintUserID", "");
    const auto button = MakeButton<Qvpf::CButton>();
    bool opened = false;
    ui::AnswerNextDialog([&](HWND dialog) {
      opened = true;
      HWND box = nullptr;
      HWND passcode = nullptr;
      for (int i = 0; HWND edit = ui::FindByClass(dialog, u"Edit", i); ++i)
        ((GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD) == 0 ? box : passcode) = edit;
      ASSERT_NE(box, nullptr);
      SetFocus(box);
      ui::Type(box, u"U42");
      // A passcode as long as the device asks, which the user id allows.
      SetWindowTextW(passcode, u"2468");
      ui::Click(GetDlgItem(dialog, c.answer));
    });
    Qvpf::CMsgInfo click(dialog_, WM_COMMAND, MAKEWPARAM(button->GetResourceId(), BN_CLICKED),
                         reinterpret_cast<LPARAM>(button->GetHwnd()));
    EXPECT_EQ(button->OnCommand(&click), 1);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Current("SecurePrintUserID"), c.stored) << c.answer;
  }
}

}  // namespace
