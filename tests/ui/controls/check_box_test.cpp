// The Basic tab's collate box over "On" and "Off": the stored option shows
// as the check mark, a click stores the other option through the
// constraints, and the indeterminate state counts as unchecked.
#include "ui/controls/check_box.h"

#include <gtest/gtest.h>

#include "control_dialog.h"

namespace {

namespace ui = qvtest::ui;

constexpr int kCollateItem = 1207;

class CheckBox : public qvtest::ControlDialog {};

TEST_F(CheckBox, TheMarkFollowsTheStoredOptionAndAClickStoresTheOther) {
  Open("TAB_T013_Basic");
  Set("Collate", "On");
  const auto box = Make("CHK_T013_Collate");
  ASSERT_NE(dynamic_cast<Qvpf::CCheckBox*>(box.get()), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, kCollateItem), BST_CHECKED);
  ASSERT_TRUE(ui::SetCheck(GetDlgItem(dialog_, kCollateItem), BST_UNCHECKED));
  EXPECT_EQ(Current("Collate"), "Off");
  ASSERT_TRUE(ui::SetCheck(GetDlgItem(dialog_, kCollateItem), BST_CHECKED));
  EXPECT_EQ(Current("Collate"), "On");
}

TEST_F(CheckBox, TheIndeterminateStateCountsAsUnchecked) {
  Open("TAB_T013_Basic");
  Set("Collate", "On");
  HWND window = GetDlgItem(dialog_, kCollateItem);
  SetWindowLongPtrW(window, GWL_STYLE, (GetWindowLongPtrW(window, GWL_STYLE) & ~0xFL) | BS_AUTO3STATE);
  const auto box = Make("CHK_T013_Collate");
  CheckDlgButton(dialog_, kCollateItem, BST_INDETERMINATE);
  ASSERT_EQ(IsDlgButtonChecked(dialog_, kCollateItem), BST_INDETERMINATE);
  Qvpf::CMsgInfo click(dialog_, WM_COMMAND, MAKEWPARAM(kCollateItem, BN_CLICKED), reinterpret_cast<LPARAM>(window));
  EXPECT_EQ(box->OnCommand(&click), 1);
  EXPECT_EQ(Current("Collate"), "Off");
}

}  // namespace
