// The font size boxes over the sample printer: the font set-up size takes
// one decimal within 4 to 72 points and is snapped down to a half point,
// in the user's decimal separator; the header/footer size takes whole
// points within 6 to 72.
#include "ui/controls/font_size_controls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "control_dialog.h"
#include "framework/base/text_convert.h"

namespace {

class FontSizeBoxes : public qvtest::ControlDialog {
 protected:
  // The returned pointer is borrowed from control_ and lasts until the next call or the end of the
  // test. EXPECT_NE does not stop the test, so callers assert on the pointer before using it.
  Qvpf::CEditComboBox_PointSize* MakeBox(const std::string& dialog, const std::string& name) {
    Open(dialog);
    control_ = Make(name);
    auto* box = dynamic_cast<Qvpf::CEditComboBox_PointSize*>(control_.get());
    EXPECT_NE(box, nullptr) << name;
    return box;
  }
  std::unique_ptr<Qvpf::CCtrlBase> control_;
};

TEST_F(FontSizeBoxes, TheFontSetUpSizeIsCheckedAndSnappedDownToAHalfPoint) {
  auto* box = MakeBox("DLG_D054_FontSetup", "CMB_D054_FontSetupNotAppFontSize");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMinSize(), 4);
  EXPECT_EQ(box->GetMaxSize(), 72);
  // No value means the text is refused. 10.7 goes down to 10.5 and 10.2 to 10.0, and a whole 4
  // gains its decimal. 72.5 is a proper half point but above the maximum, and 10.25 has one
  // decimal too many.
  const struct {
    const char16_t* typed;
    std::optional<std::u16string> kept;
  } cases[] = {{u"10.7", u"10.5"},    {u"10.2", u"10.0"},     {u"10.5", u"10.5"},      {u"72.0", u"72.0"},
               {u"4", u"4.0"},        {u"3.9", std::nullopt}, {u"72.5", std::nullopt}, {u"10.25", std::nullopt},
               {u"1a", std::nullopt}, {u"-5", std::nullopt},  {u"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(box->AcceptText(c.typed), c.kept) << Qvpf::WideToUtf8(c.typed);
}

TEST_F(FontSizeBoxes, TheFontSetUpSizeIsTypedAndShownWithTheUsersSeparator) {
  auto* box = MakeBox("DLG_D054_FontSetup", "CMB_D054_FontSetupNotAppFontSize");
  ASSERT_NE(box, nullptr);
  Set("DecimalComma", ",");
  // The display is updated after the setting changes and before any text is tried with the comma.
  box->UpdateDisplay(0, false);
  // The comma belongs to typing and display only: the kept text has a point, and NormalizeText
  // turns it back into "10,5".
  EXPECT_EQ(box->AcceptText(u"10,7"), std::optional<std::u16string>(u"10.5"));
  EXPECT_EQ(box->AcceptText(u"10.7"), std::nullopt);
  EXPECT_EQ(box->NormalizeText(u"10.5"), u"10,5");
}

TEST_F(FontSizeBoxes, TheHeaderFooterSizeTakesWholePointsWithinItsLimits) {
  auto* box = MakeBox("DLG_D056_HeaderFooter", "CMB_D056_HFFontSize");
  ASSERT_NE(box, nullptr);
  // Nothing is snapped here: 12.5 is refused, not cut to 12. A leading zero is dropped, so "012"
  // is kept as "12".
  const struct {
    const char16_t* typed;
    std::optional<std::u16string> kept;
  } cases[] = {{u"12", u"12"},          {u"6", u"6"},         {u"72", u"72"},        {u"012", u"12"},
               {u"12.5", std::nullopt}, {u"5", std::nullopt}, {u"73", std::nullopt}, {u"1 2", std::nullopt},
               {u"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(box->AcceptText(c.typed), c.kept) << Qvpf::WideToUtf8(c.typed);
}

}  // namespace
