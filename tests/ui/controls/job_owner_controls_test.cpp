// The user-details dialog's boxes: the account mode's switches mask the
// name and billing id, OK waits for the entry the accounting asks for, and
// a billing-ID password box is usable only beside a billing id; a user id
// or job owner of blanks only is refused.
#include "ui/controls/job_owner_controls.h"

#include <gtest/gtest.h>

#include <win/testing.h>

#include <string>

#include "control_dialog.h"
#include "ui/dialogs/job_owner_dialogs.h"

namespace {

class UserDetails : public qvtest::ControlDialog {
 protected:
  UserDetails() { Open("DLG_D030_EnterUserDetails"); }
  static WCHAR MaskOf(HWND box) { return static_cast<WCHAR>(SendMessageW(box, EM_GETPASSWORDCHAR, 0, 0)); }
};

TEST_F(UserDetails, TheAccountModesSwitchesMaskTheNameAndBillingId) {
  const struct {
    const char* hideName;
    const char* hideAccount;
    bool nameMasked;
    bool accountMasked;
  } cases[] = {{"True", "False", true, false}, {"False", "True", false, true}, {"False", "False", false, false}};
  for (const auto& c : cases) {
    Open("DLG_D030_EnterUserDetails");
    Set("AccountMode", "User");
    Set("HideJobOwnerName_User", c.hideName);
    Set("HideAccountID_User", c.hideAccount);
    for (const char* name : {"EDT_D030_JobOwnerName_Popup", "EDT_D030_BillingID_Popup"})
      EXPECT_EQ(MaskOf(Make(name)->GetHwnd()) != 0, c.nameMasked) << name << " " << c.hideName;
    EXPECT_EQ(MaskOf(Make("EDT_D030_AccountID_Popup")->GetHwnd()) != 0, c.accountMasked) << c.hideAccount;
  }
}

TEST_F(UserDetails, OkWaitsForTheEntryTheAccountingAsksFor) {
  const struct {
    const char* specify;
    const char* accountingId;
    const char* name;
    const char* billingId;
    bool dimmed;
  } cases[] = {
      {"JobOwner", "UserID", "", "", true},     {"JobOwner", "UserID", "carol", "", false},
      {"JobOwner", "AccountID", "", "", false}, {"JobOwner", "None", "", "", false},
      {"BillingID", "None", "carol", "", true}, {"BillingID", "None", "", "B7", false},
  };
  for (const auto& c : cases) {
    Set("AccountSpecify", c.specify);
    Set("SelectAccountingID", c.accountingId);
    Set("JobOwnerName_Popup", c.name);
    Set("BillingID_Popup", c.billingId);
    Qvpf::CCstHandler_EnterUserDetailsOk handler(data().GetCstHandler(), &data());
    EXPECT_EQ(handler.GetFeatureConstraintLevel("OK") == Qvpf::kCstDimout, c.dimmed)
        << c.specify << " " << c.accountingId << " " << c.name << " " << c.billingId;
  }
}

TEST_F(UserDetails, TheBillingPasswordIsUsableOnlyBesideABillingId) {
  Set("BillingID_Popup", "");
  const auto password = Make("EDT_D030_BillingIDPassword_Popup");
  const auto billing = Make("EDT_D030_BillingID_Popup");
  EXPECT_FALSE(IsWindowEnabled(password->GetHwnd()));
  SetWindowTextW(billing->GetHwnd(), u"B7");
  EXPECT_TRUE(IsWindowEnabled(password->GetHwnd()));
  SetWindowTextW(billing->GetHwnd(), u"");
  EXPECT_FALSE(IsWindowEnabled(password->GetHwnd()));
}

TEST_F(UserDetails, AnOwnerOrBillingIdOfBlanksOnlyIsRefused) {
  const auto owner = Make("EDT_D030_JobOwnerName_Popup");
  auto* box = dynamic_cast<Qvpf::CEditBox*>(owner.get());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsValueInRange(u""));
  EXPECT_TRUE(box->IsValueInRange(u"carol"));
  EXPECT_FALSE(box->IsValueInRange(u"   "));
}

// The remembered entries go back to their defaults: each entry whose
// feature has one default gets it.
TEST_F(UserDetails, TheDialogsEntriesReturnToTheirDefaults) {
  Set("JobOwnerName_Popup", "carol");
  Set("AccountID_Popup", "1234");
  Qvpf::ResetDialogEntriesToDefaults(data(), "DLG_D030_EnterUserDetails");
  EXPECT_EQ(Current("JobOwnerName_Popup"), "");
  EXPECT_EQ(Current("AccountID_Popup"), "");
}

// A user who may not change the printer's settings resets with the
// accounting dialog's Defaults only the user's own account: the switches
// take their defaults, the entries are emptied, the administrator's stay.
TEST_F(UserDetails, DefaultsWithoutTheRightResetOnlyTheUsersOwnAccount) {
  Open("DLG_D001_Accounting");
  info_.ClearEditable();
  Set("AccountMode", "User");
  Set("AccountPopup_User", "On");
  Set("DisplayPreviousAccountSettings_User", "False");
  Set("JobOwnerName_User", "carol");
  Set("BillingIDPassword_User", "7391");
  Set("JobOwnerName_Admin", "admin");
  const auto made = Make("BTN_D001_Defaults");
  auto* defaults = dynamic_cast<Qvpf::CButton_DefaultAccounting*>(made.get());
  ASSERT_NE(defaults, nullptr);
  // Usable for such a user, whatever the printer's settings allow.
  EXPECT_EQ(defaults->GetExternalDataState(0), 0u);
  defaults->ApplyDefaults();
  EXPECT_EQ(Current("AccountPopup_User"), "Off");
  EXPECT_EQ(Current("DisplayPreviousAccountSettings_User"), "True");
  EXPECT_EQ(Current("JobOwnerName_User"), "");
  EXPECT_EQ(Current("BillingIDPassword_User"), "");
  EXPECT_EQ(Current("JobOwnerName_Admin"), "admin");
}

}  // namespace
