// Edit and spin boxes of the sample printer's pages and its user-details
// dialog, made by the control factory in their dialog templates: what is
// typed reaches the setting when the box is left or the window accepted, a
// refused entry shows its message and gives the stored value back, and the
// secret boxes mask what is typed.
#include "ui/controls/edit_box.h"

#include <gtest/gtest.h>

#include <win/commctrl.h>
#include <win/testing.h>

#include <memory>
#include <string>

#include "control_dialog.h"
#include "framework/base/text_convert.h"
#include "ui/controls/control_classes.h"
#include "ui/controls/job_owner_controls.h"
#include "ui/controls/spin_edit_box.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"

namespace {

namespace ui = qvtest::ui;

class EditBoxes : public qvtest::ControlDialog {};

TEST_F(EditBoxes, TheFactoryMakesTheFamilyOfTheLayoutTypeAndTheName) {
  Open("TAB_T013_Basic");
  EXPECT_NE(dynamic_cast<Qvpf::CSpinEditBox*>(Make("SPN_T013_Copies").get()), nullptr);
  Open("DLG_D030_EnterUserDetails");
  EXPECT_NE(dynamic_cast<Qvpf::CEditBoxSBCS*>(Make("EDT_D030_AccountID_Popup").get()), nullptr);
  EXPECT_NE(dynamic_cast<Qvpf::CEditBox_JobOwnerNamePassword*>(Make("EDT_D030_JobOwnerNamePassword_Popup").get()),
            nullptr);
}

TEST_F(EditBoxes, ANumberIsStoredWhenTheBoxIsLeftAndARefusedOneComesBackWithItsMessage) {
  Open("TAB_T013_Basic");
  const struct {
    const char16_t* typed;
    const char* stored;
    const char16_t* shown;
    bool warned;
  } cases[] = {
      {u"12", "12", u"12", false}, {u"007", "7", u"7", false}, {u"0", "1", u"1", true},
      {u"-", "1", u"1", true},     {u"-0", "1", u"1", true},   {u"999", "999", u"999", false},
  };
  for (const auto& c : cases) {
    Set("Copies", "1");
    const auto box = Make("SPN_T013_Copies");
    const size_t shown = ui::MessageBoxLog().size();
    SetFocus(box->GetHwnd());
    SetWindowTextW(box->GetHwnd(), c.typed);
    Leave();
    EXPECT_EQ(Current("Copies"), c.stored) << Qvpf::WideToUtf8(c.typed);
    EXPECT_EQ(TextOf(box->GetHwnd()), c.shown);
    EXPECT_EQ(ui::MessageBoxLog().size() - shown, c.warned ? 1u : 0u) << Qvpf::WideToUtf8(c.typed);
  }
}

TEST_F(EditBoxes, AValueBoxConfirmedWithTheWindowStoresWhatWasTyped) {
  Open("TAB_T013_Basic");
  Set("Copies", "1");
  const auto box = Make("SPN_T013_Copies");
  SetWindowTextW(box->GetHwnd(), u"42");
  EXPECT_TRUE(box->Validate());
  EXPECT_EQ(Current("Copies"), "42");
  SetWindowTextW(box->GetHwnd(), u"0");
  EXPECT_FALSE(box->Validate());
  EXPECT_EQ(Current("Copies"), "42");
  EXPECT_EQ(TextOf(box->GetHwnd()), u"42");
}

// A box whose feature is in display state 5 (shown and open for entry)
// keeps what was typed when its window is accepted, as in state 0.
TEST_F(EditBoxes, AValueBoxInStateFiveStoresWhatWasTypedToo) {
  class StateFive : public Qvpf::CDspInfo_Value {
   public:
    using CDspInfo_Value::CDspInfo_Value;
    DWORD GetState() const override { return 5; }
  };
  Open("TAB_T013_Basic");
  Set("Copies", "1");
  const auto box = Make("SPN_T013_Copies");
  auto info = std::make_unique<StateFive>(&data(), nullptr);
  info->SetKeyword("Copies");
  info->ReadValue();
  box->SetDspInfo(std::move(info));
  SetWindowTextW(box->GetHwnd(), u"42");
  EXPECT_TRUE(box->Validate());
  EXPECT_EQ(Current("Copies"), "42");
}

TEST_F(EditBoxes, TypingIntoASpinBoxKeepsValidKeysDropsCommasAndUndoesAnEmptyBox) {
  Open("TAB_T013_Basic");
  Set("Copies", "5");
  const auto box = Make("SPN_T013_Copies");
  SendMessageW(box->GetHwnd(), EM_SETSEL, 0, -1);
  ui::Type(box->GetHwnd(), u"2");
  EXPECT_EQ(TextOf(box->GetHwnd()), u"2");
  ui::Type(box->GetHwnd(), u",3");
  EXPECT_EQ(TextOf(box->GetHwnd()), u"23");
  SendMessageW(box->GetHwnd(), EM_SETSEL, 0, -1);
  SendMessageW(box->GetHwnd(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u""));
  EXPECT_EQ(TextOf(box->GetHwnd()), u"23");
}

TEST_F(EditBoxes, TheUpDownStepsWithinTheRange) {
  Open("TAB_T013_Basic");
  const struct {
    const char* from;
    bool up;
    const char* to;
  } cases[] = {{"5", true, "6"}, {"5", false, "4"}, {"999", true, "999"}, {"1", false, "1"}};
  for (const auto& c : cases) {
    Set("Copies", c.from);
    const auto box = Make("SPN_T013_Copies");
    HWND buddy = GetDlgItem(dialog_, static_cast<Qvpf::CSpinEditBox*>(box.get())->GetBuddyId());
    ASSERT_NE(buddy, nullptr);
    ui::ClickUpDown(buddy, c.up);
    EXPECT_EQ(Current("Copies"), c.to) << c.from << (c.up ? " up" : " down");
  }
}

TEST_F(EditBoxes, TheUserDetailsDialogStoresTheTypedAccount) {
  Open("DLG_D030_EnterUserDetails");
  const auto box = Make("EDT_D030_AccountID_Popup");
  ui::Type(box->GetHwnd(), u"ACC42");
  EXPECT_TRUE(box->Validate());
  EXPECT_EQ(Current("AccountID_Popup"), "ACC42");
  // A double-byte character is not single-byte text: refused with its
  // message, and the stored text comes back.
  const size_t shown = ui::MessageBoxLog().size();
  SetWindowTextW(box->GetHwnd(), u"ACC\x4E00");
  EXPECT_FALSE(box->Validate());
  EXPECT_EQ(Current("AccountID_Popup"), "ACC42");
  EXPECT_EQ(TextOf(box->GetHwnd()), u"ACC42");
  EXPECT_EQ(ui::MessageBoxLog().size() - shown, 1u);
}

// The warning of a refused user id names the box by its caption (message
// 05); on a multifunction device the character rule's message 24 speaks.
TEST_F(EditBoxes, ARefusedUserIdNamesItsBoxUnlessTheDeviceIsMultifunction) {
  const struct {
    const char* device;
    const char16_t* says;
  } cases[] = {{"", u"\" must be "}, {"MF", u"The entry for \""}};
  for (const auto& c : cases) {
    Open("DLG_D002_SecurePrint");
    Set("pfsst_DeviceType", c.device);
    const auto made = Make("EDT_D002_SecurePrintUserID");
    auto* box = dynamic_cast<Qvpf::CEditBoxMBCS_UserID*>(made.get());
    ASSERT_NE(box, nullptr);
    const size_t shown = ui::MessageBoxLog().size();
    box->ShowInputWarning();
    ASSERT_EQ(ui::MessageBoxLog().size() - shown, 1u) << c.device;
    const std::u16string text = ui::MessageBoxLog().back().text;
    EXPECT_NE(text.find(c.says), std::u16string::npos) << Qvpf::WideToUtf8(text);
    EXPECT_EQ(text.find(u'&'), std::u16string::npos) << Qvpf::WideToUtf8(text);
    EXPECT_EQ(Current("SecurePrintUserID"), "");
  }
}

// A summary box passes the focus on at once and keeps its context menu
// to itself.
TEST_F(EditBoxes, ASummaryBoxNeverKeepsTheFocusAndShowsNoContextMenu) {
  Open("TAB_T004_Finishing");
  std::u16string module;
  UINT id = 0;
  ASSERT_TRUE(data().GetResource("EDT_T004_CreepAdjustment", "Resource", module, id));
  Qvpf::CEditBox_Summary summary(&info_, &data(), dialog_, "EDT_T004_CreepAdjustment");
  ASSERT_TRUE(summary.Init(nullptr));
  summary.RefreshFromSetting(nullptr);
  HWND box = summary.GetHwnd();
  ASSERT_EQ(box, GetDlgItem(dialog_, static_cast<int>(id)));
  Qvpf::CMsgInfo focus(dialog_, WM_COMMAND, MAKEWPARAM(id, EN_SETFOCUS), reinterpret_cast<LPARAM>(box));
  SetFocus(box);
  EXPECT_EQ(summary.OnCommand(&focus), 1);
  EXPECT_NE(GetFocus(), box);
  EXPECT_EQ(SendMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), 0), 1);
  EXPECT_EQ(SendMessageW(box, WM_RBUTTONDOWN, 0, 0), 1);
  EXPECT_FALSE(summary.OpenMenu(""));
  // Its menu opens at its lower-left corner.
  EXPECT_TRUE(summary.OpenMenu("MN_ContextMenu"));
  RECT bounds{};
  GetWindowRect(box, &bounds);
  const auto menus = qvtest::ui::PopupMenuLog();
  ASSERT_FALSE(menus.empty());
  EXPECT_EQ(menus.back().point.x, bounds.left);
  EXPECT_EQ(menus.back().point.y, bounds.bottom);
}

TEST_F(EditBoxes, SecretBoxesMaskTheirTextAndKeepItOutOfTheirToolTip) {
  Open("DLG_D030_EnterUserDetails");
  for (const char* name : {"EDT_D030_JobOwnerNamePassword_Popup", "EDT_D030_BillingIDPassword_Popup"}) {
    std::u16string module;
    UINT id = 0;
    ASSERT_TRUE(data().GetResource(name, "Resource", module, id));
    // The box masks itself, whatever its template says.
    SendMessageW(GetDlgItem(dialog_, static_cast<int>(id)), EM_SETPASSWORDCHAR, 0, 0);
    const auto box = Make(name);
    ui::Type(box->GetHwnd(), u"1234");
    EXPECT_NE(GetWindowLongW(box->GetHwnd(), GWL_STYLE) & ES_PASSWORD, 0) << name;
    EXPECT_NE(SendMessageW(box->GetHwnd(), EM_GETPASSWORDCHAR, 0, 0), 0) << name;
    box->OnGetToolTipText(nullptr);
    EXPECT_EQ(box->GetDisplayText().find(u"1234"), std::u16string::npos) << name;
  }
}

// Leaving a refused entry for a button that cancels checks nothing: the
// sheet's Cancel always, the dialog's own Cancel only while it is held down,
// and then that button learns which box waits for its check.
TEST_F(EditBoxes, LeavingForACancellingButtonPostponesTheCheck) {
  const struct {
    const char* held;
    bool warned;
  } cases[] = {{"True", false}, {"False", true}};
  for (const auto& c : cases) {
    Open("DLG_D030_EnterUserDetails");
    const auto box = Make("EDT_D030_AccountID_Popup");
    Set("IsDefultCancelBtnDown", c.held);
    const size_t shown = ui::MessageBoxLog().size();
    SetFocus(box->GetHwnd());
    SetWindowTextW(box->GetHwnd(), u"ACC\x4E00");
    HWND cancel = GetDlgItem(dialog_, IDCANCEL);
    ASSERT_NE(cancel, nullptr);
    SetFocus(cancel);
    MSG pending{};
    const bool posted = PeekMessageW(&pending, cancel, WM_APP + 3, WM_APP + 3, PM_REMOVE) != FALSE;
    ui::PumpMessages();
    EXPECT_EQ(ui::MessageBoxLog().size() - shown, c.warned ? 1u : 0u) << c.held;
    EXPECT_EQ(posted, !c.warned) << c.held;
    if (posted) {
      EXPECT_EQ(pending.lParam, box->GetResourceId());
    }
    EXPECT_EQ(Current("AccountID_Popup"), "");
  }
}

}  // namespace
