// A control's context menu on the sample printer's Basic tab: a right click
// on a control with a help topic shows the help menu, owned by the page,
// and its Help item opens the topic; a control without a topic shows none;
// a right click on the page itself is about the shown child under the
// point, disabled or not.
#include <gmock/gmock.h>

#include <win/testing.h>

#include <memory>
#include <string>

#include "control_dialog.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/menu_action.h"
#include "ui/host/msg_info.h"

namespace {

class ContextMenu : public qvtest::ControlDialog {
 protected:
  ContextMenu() { page_ = Open("TAB_T013_Basic"); }

  std::unique_ptr<Qvpf::CCtrlBase> Bound(const std::string& name) {
    auto control = std::make_unique<Qvpf::CCtrlBase>(&info_, &data(), page_, name, 0);
    EXPECT_TRUE(control->Init(nullptr)) << name;
    control->Refresh(nullptr);
    return control;
  }

  // WM_CONTEXTMENU about `clicked` at the centre of `over`, in screen
  // coordinates.
  Qvpf::CMsgInfo RightClick(HWND clicked, HWND over) const {
    RECT bounds{};
    GetWindowRect(over, &bounds);
    const POINT at{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    return Qvpf::CMsgInfo(page_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(clicked),
                          MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  }

  HWND page_ = nullptr;
};

TEST_F(ContextMenu, AControlWithAHelpTopicShowsTheHelpMenuAndOpensTheTopic) {
  const auto copies = Bound("SPN_T013_Copies");
  Qvpf::CMsgInfo click = RightClick(copies->GetHwnd(), copies->GetHwnd());
  const size_t topics = qvtest::ui::HelpTopicLog().size();
  qvtest::ui::AnswerNextMenuItem(u"Help");
  EXPECT_EQ(copies->ShowContextMenu(&click), 1);
  const auto menus = qvtest::ui::PopupMenuLog();
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].owner, page_);
  // The help entry, then the versions' entry.
  ASSERT_EQ(menus[0].items.size(), 2u);
  EXPECT_EQ(menus[0].items[0].text, u"Help");
  EXPECT_EQ(menus[0].items[0].id, 1u);  // a context menu's ids start at 1
  EXPECT_EQ(menus[0].items[1].text, u"About");
  const auto shown = qvtest::ui::HelpTopicLog();
  ASSERT_EQ(shown.size(), topics + 1);
  EXPECT_EQ(shown.back(), u"C:\\Driver\\qvhelp.chm::copies.htm") << testing::PrintToString(shown.back());
  // Dismissed, the menu runs nothing.
  EXPECT_EQ(copies->ShowContextMenu(&click), 0);
  EXPECT_EQ(qvtest::ui::HelpTopicLog().size(), topics + 1);

  const auto paper = Bound("CMB_T013_PaperSize");
  Qvpf::CMsgInfo onPaper = RightClick(paper->GetHwnd(), paper->GetHwnd());
  EXPECT_EQ(paper->ShowContextMenu(&onPaper), 0);
  EXPECT_EQ(qvtest::ui::PopupMenuLog().size(), 2u);
}

TEST_F(ContextMenu, ARightClickOnThePageIsAboutTheShownChildUnderThePoint) {
  // A small disabled child in the page's corner, where no other is.
  HWND corner = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, 6, 6, page_, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(RightClick(page_, corner).GetMessageTargetWindow(), corner);
  // Hidden, it is passed over and the page itself is the target.
  ShowWindow(corner, SW_HIDE);
  EXPECT_EQ(RightClick(page_, corner).GetMessageTargetWindow(), page_);
  // A child clicked is named by the message.
  EXPECT_EQ(RightClick(corner, page_).GetMessageTargetWindow(), corner);
}

// An action entry shows its control's text with the mark of an item that
// opens something, and its command opens the feature's dialog, whose entry
// OK keeps.
TEST_F(ContextMenu, AnActionEntryOpensTheDialogOfItsFeaturesAction) {
  Set("SecurePrintUserID", "");
  Qvpf::CMenuAction action(&info_, &data(), page_, "BTN_T013_JobTypeSetup", 1);
  action.Prepare();
  ASSERT_EQ(action.GetItems().size(), 1u);
  EXPECT_EQ(action.GetItems()[0].text, u"Secure Print Settings...");
  bool opened = false;
  qvtest::ui::AnswerNextDialog([&](HWND dialog) {
    opened = true;
    HWND passcode = nullptr;
    for (int i = 0; HWND edit = qvtest::ui::FindByClass(dialog, u"Edit", i); ++i)
      if ((GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD) == 0)
        qvtest::ui::Type(edit, u"U42");
      else
        passcode = edit;
    // A passcode as long as the device asks, which the user id allows.
    SetWindowTextW(passcode, u"2468");
    qvtest::ui::Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_FALSE(action.OnCommand(2u));
  EXPECT_FALSE(opened);
  EXPECT_TRUE(action.OnCommand(1u));
  EXPECT_TRUE(opened);
  EXPECT_EQ(Current("SecurePrintUserID"), "U42");
}

}  // namespace
