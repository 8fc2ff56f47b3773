// A track bar bound to a number with limits (the sample's copies, shown in
// a track bar put in place of the Basic tab's copies box): page steps move
// the stored value and stop at the limits.
#include "ui/controls/slider_ctrl.h"

#include <gtest/gtest.h>

#include "control_dialog.h"

namespace {

class Slider : public qvtest::ControlDialog {
 protected:
  std::unique_ptr<Qvpf::CSliderCtrl> MakeSlider() {
    Open("TAB_T013_Basic");
    constexpr int kCopiesItem = 1205;
    DestroyWindow(GetDlgItem(dialog_, kCopiesItem));
    CreateWindowExW(0, TRACKBAR_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, dialog_,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCopiesItem)), nullptr, nullptr);
    auto slider = std::make_unique<Qvpf::CSliderCtrl>(&info_, &data(), dialog_, "SPN_T013_Copies", 3);
    EXPECT_TRUE(slider->Init(nullptr));
    slider->RefreshFromSetting(nullptr);
    return slider;
  }
  LRESULT Page(Qvpf::CSliderCtrl& slider, WORD code) {
    Qvpf::CMsgInfo message(dialog_, WM_HSCROLL, code, reinterpret_cast<LPARAM>(slider.GetHwnd()));
    return slider.OnScroll(&message);
  }
};

TEST_F(Slider, PageStepsMoveTheValueAndStopAtTheLimits) {
  const struct {
    const char* from;
    WORD code;
    const char* to;
    LRESULT result;
  } cases[] = {
      {"5", TB_PAGEDOWN, "6", 1},
      {"5", TB_PAGEUP, "4", 1},
      {"999", TB_PAGEDOWN, "999", 0},
      {"1", TB_PAGEUP, "1", 0},
  };
  for (const auto& c : cases) {
    Set("Copies", c.from);
    const auto slider = MakeSlider();
    EXPECT_EQ(SendMessageW(slider->GetHwnd(), TBM_GETPOS, 0, 0), std::atoi(c.from)) << c.from;
    EXPECT_EQ(Page(*slider, c.code), c.result) << c.from;
    EXPECT_EQ(Current("Copies"), c.to) << c.from;
    EXPECT_EQ(SendMessageW(slider->GetHwnd(), TBM_GETPOS, 0, 0), std::atoi(c.to)) << c.from;
  }
}

}  // namespace
