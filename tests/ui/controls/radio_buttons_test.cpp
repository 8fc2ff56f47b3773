// A radio group on the sample printer's Basic tab: one button per option,
// the stored option checked, a click choosing through the constraints, and
// the button text from the option's name.
#include "ui/controls/radio_buttons.h"

#include <gtest/gtest.h>

#include "control_dialog.h"

namespace {

namespace ui = qvtest::ui;

class RadioButtons : public qvtest::ControlDialog {};

TEST_F(RadioButtons, TheStoredOptionIsCheckedAndAClickStoresItsOption) {
  Open("TAB_T013_Basic");
  Set("Orientation", "Portrait");
  const auto group = Make("RBG_T013_Orientation");
  ASSERT_NE(dynamic_cast<Qvpf::CRadioButtons*>(group.get()), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 1209), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 1210), BST_UNCHECKED);
  EXPECT_TRUE(group->HasResourceId(1210));
  EXPECT_TRUE(group->IsControlWindow(GetDlgItem(dialog_, 1209)));
  ui::Click(GetDlgItem(dialog_, 1210));
  EXPECT_EQ(Current("Orientation"), "Landscape");
  group->Refresh(nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 1210), BST_CHECKED);
}

}  // namespace
