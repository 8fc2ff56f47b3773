// The status and link controls of the Paper/Output page over the sample
// printer: the menu entries that show a check mark for their settings.
#include <gtest/gtest.h>

#include <win/winuser.h>

#include <memory>
#include <string>

#include "ui/controls/control_dialog.h"
#include "ui/controls/page_status_controls.h"

namespace {

class PageStatusControls : public qvtest::ControlDialog {
 protected:
  PageStatusControls() { Open("TAB_T003_PaperOutput"); }

  template <class Entry>
  bool Checked() {
    // Any entry of the page's layout will do: the state reads settings only.
    Entry entry(&info_, &data(), dialog_, "BTN_T003_InvokeEWS", 1);
    return (entry.GetState() & MF_CHECKED) != 0;
  }
};

TEST_F(PageStatusControls, TheMenuEntriesShowACheckMarkForTheirSettings) {
  const struct {
    const char* feature;
    const char* option;
    bool separators;
    bool mixedSize;
  } cases[] = {
      {"SeparatorOptions", "None", false, false},
      {"SeparatorOptions", "Blank", true, false},
      {"SeparatorOptions", "Printed", true, false},
      {"EnableMixSizePrint", "True", true, true},
  };
  for (const auto& c : cases) {
    Set(c.feature, c.option);
    EXPECT_EQ(Checked<Qvpf::CMenuAction_TransparencySeparators>(), c.separators) << c.feature << "=" << c.option;
    EXPECT_EQ(Checked<Qvpf::CMenuAction_MixedSizeSettings>(), c.mixedSize) << c.feature << "=" << c.option;
  }
  // The sample has no covers or separators of its own: nothing to check.
  EXPECT_FALSE(Checked<Qvpf::CMenuAction_SeparatorsCovers>());
}

}  // namespace
