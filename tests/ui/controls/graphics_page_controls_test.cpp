// The graphics page's print-position summary: its values in the shown unit
// and its two lines as the settings give them.
#include "ui/controls/graphics_page_controls.h"

#include <gtest/gtest.h>

#include "control_dialog.h"
#include "framework/base/text_convert.h"

namespace {

class ImageShiftSummaryOnThePage : public qvtest::ControlDialog {
 protected:
  std::string Summary() {
    Open("TAB_T005_Graphics");
    const auto control = Make("EDT_T005_ImageShiftSummary");
    WCHAR text[256] = {};
    GetWindowTextW(control->GetHwnd(), text, 256);
    return Qvpf::WideToUtf8(text);
  }
};

// The tests' machine is in the United States, where "Units" defaults to
// inches.
TEST_F(ImageShiftSummaryOnThePage, AnAdjustedPositionAddsItsShiftsInTheDefaultUnit) {
  Set("SpecifyPrintPosition", "On");
  Set("PrintPosition", "Adjust");
  Set("LeftRightShift", "100");
  Set("UpDownShift", "-5");
  // The title loses its access key, the adjustment's name keeps it.
  EXPECT_EQ(Summary(), "Print Position: Adjust\r\nImage &Shift: X:0.39\", Y:-0.02\"");
}

TEST_F(ImageShiftSummaryOnThePage, TheStandardPositionGivesOnlyTheFirstLine) {
  Set("PrintPosition", "Standard");
  Set("LeftRightShift", "15");
  Set("SpecifyPrintPosition", "On");
  // What is stored is shown, not the working choice of a position.
  EXPECT_EQ(Summary(), "Print Position: Standard\r\n");
}

TEST_F(ImageShiftSummaryOnThePage, ShiftsShowInTheUnitWithItsDecimals) {
  const struct {
    int tenths;
    bool inches;
    const char* shown;
  } cases[] = {{15, false, "1.5"},  {-7, false, "-0.7"}, {0, false, "0.0"},    {254, true, "1.00"},
               {100, true, "0.39"}, {-5, true, "-0.02"}, {-254, true, "-1.00"}};
  Open("TAB_T005_Graphics");
  const auto control = Make("EDT_T005_ImageShiftSummary");
  const auto* box = dynamic_cast<const Qvpf::CEditBox_ImageShiftSummary*>(control.get());
  ASSERT_NE(box, nullptr);
  for (const auto& c : cases) {
    std::u16string text;
    box->FormatShiftValue(c.inches ? Qvpf::ShiftInHundredthsOfInch(c.tenths) : c.tenths, c.inches, text);
    EXPECT_EQ(Qvpf::WideToUtf8(text), c.shown) << c.tenths << (c.inches ? " in inches" : " in mm");
  }
}

}  // namespace
