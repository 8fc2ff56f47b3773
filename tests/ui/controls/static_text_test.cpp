// Static texts of the sample's pages: a group box the layout binds to no
// feature frames its items and keeps the template's caption, in bold.
#include "ui/controls/static_text.h"

#include <gtest/gtest.h>

#include "control_dialog.h"

namespace {

class StaticTexts : public qvtest::ControlDialog {};

TEST_F(StaticTexts, AGroupBoxWithoutAFeatureStaysShownWithItsCaption) {
  Open("TAB_T002_Basic");
  HWND group = GetDlgItem(dialog_, 1201);
  ASSERT_NE(group, nullptr);
  const std::u16string caption = TextOf(group);
  const auto control = Make("GRP_T002_Document");
  ASSERT_NE(dynamic_cast<Qvpf::CStaticTextWithGroup*>(control.get()), nullptr);
  control->Refresh(nullptr);
  EXPECT_TRUE(IsWindowVisible(group));
  EXPECT_TRUE(IsWindowEnabled(group));
  EXPECT_EQ(TextOf(group), caption);
  EXPECT_FALSE(caption.empty());
  LOGFONTW font{};
  ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(group, WM_GETFONT, 0, 0)), sizeof font, &font), 0);
  EXPECT_EQ(font.lfWeight, 700);
}

}  // namespace
