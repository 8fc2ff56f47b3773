// Static texts of the sample's pages: a group box the layout binds to no
// feature frames its items and keeps the template's caption, in bold.
#include "ui/controls/static_text.h"

#include <gtest/gtest.h>

#include "control_dialog.h"

namespace {

class StaticTexts : public qvtest::ControlDialog {};

TEST_F(StaticTexts, AGroupBoxWithoutAFeatureStaysShownWithItsCaption) {
  Open("TAB_T013_Basic");
  HWND group = GetDlgItem(dialog_, 1201);
  ASSERT_NE(group, nullptr);
  const std::u16string caption = TextOf(group);
  const auto control = Make("GRP_T013_Document");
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

// The output-bin rule proposes the changes it forces; the description
// writes a change only when the rule leaves no choice.
TEST_F(StaticTexts, OnlyASingleForcedChangeIsWritten) {
  struct Case {
    std::vector<Qvpf::CstFeatureOption> forced;
    bool written;
    const char* collate;
    const char* toner_save;
  };
  const Case cases[] = {
      {{}, false, "Off", "Off"},
      {{{"Collate", "On"}}, true, "On", "Off"},
      {{{"Collate", "On"}, {"TonerSave", "On"}}, false, "Off", "Off"},
  };
  for (const Case& c : cases) {
    Set("Collate", "Off");
    Set("TonerSave", "Off");
    Qvpf::CFinalSolutionsInfo forced;
    for (const auto& change : c.forced) forced.SetSolution(change.feature, change.option);
    EXPECT_EQ(Qvpf::WriteSingleForcedChange(data(), forced), c.written) << c.forced.size();
    EXPECT_EQ(Current("Collate"), c.collate) << c.forced.size();
    EXPECT_EQ(Current("TonerSave"), c.toner_save) << c.forced.size();
  }
}

}  // namespace
