// Controls of the layout dialogs over the sample printer: the trim width,
// half the paper's long edge less the trim, its range line and value
// texts with their signs, the centre margin in inches and points, the
// folding type and the creep size and margin.
#include "ui/dialogs/trimmer_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "control_dialog.h"
#include "ui/controls/creep_controls.h"
#include "ui/dialogs/booklet_creation_dialog.h"
#include "ui/dialogs/layout_dialog_classes.h"

namespace {

class Trimmer : public qvtest::ControlDialog {
 protected:
  Trimmer() { Qvpf::RegisterLayoutDialogClasses(); }
};

TEST_F(Trimmer, TheWidthShownIsHalfTheLongEdgeLessTheTrim) {
  Set("BookletTrim", "On");
  const struct {
    const char* paper;
    int trim;
    int shown;
  } cases[] = {{"A4", 100, 1385}, {"A4", 0, 1485}, {"Letter", 100, 1297}};
  for (const auto& c : cases) {
    Set("PaperSize", c.paper);
    EXPECT_EQ(Qvpf::ConvertTrimWidth(c.trim, data()), c.shown) << c.paper;
    EXPECT_EQ(Qvpf::ConvertTrimWidth(c.shown, data()), c.trim) << c.paper;
  }
}

// With trimming off the edge last confirmed counts; while none was, the
// standard paper's stands in rather than showing the trim negated.
TEST_F(Trimmer, TrimmingOffUsesTheConfirmedEdgeOrElseThePapers) {
  Set("BookletTrim", "Off");
  Set("PaperSize", "A4");
  ASSERT_EQ(data().SetCurrentOptionInt("TrimWidthLongEdgeSize", 0), S_OK);
  EXPECT_EQ(Qvpf::ConvertTrimWidth(100, data()), 1385);
  ASSERT_EQ(data().SetCurrentOptionInt("TrimWidthLongEdgeSize", 2794), S_OK);
  EXPECT_EQ(Qvpf::ConvertTrimWidth(100, data()), 1297);
}

TEST_F(Trimmer, ValueTextsKeepTheirSign) {
  const struct {
    const char* units;
    int value;
    const char16_t* text;
  } cases[] = {{"Millimeter", 1385, u"138.5"},
               {"Millimeter", -100, u"-10.0"},
               {"Millimeter", 5, u"0.5"},
               {"Inches", 467, u"4.67"},
               {"Inches", -5, u"-0.05"}};
  for (const auto& c : cases) {
    Set("Units", c.units);
    EXPECT_EQ(Qvpf::FormatTrimValue(c.value, data()), c.text) << c.units << " " << c.value;
  }
}

// Only "%s" takes a value: other directives stay text, missing values fail
// and the result ends at 127 characters.
TEST_F(Trimmer, ShortTextsFillOnlyTheirPlaceholders) {
  std::u16string out;
  EXPECT_EQ(Qvpf::FormatShortText(out, u"%s - %s %s", {u"118.5", u"148.5", u"mm"}), 16);
  EXPECT_EQ(out, u"118.5 - 148.5 mm");
  EXPECT_EQ(Qvpf::FormatShortText(out, u"%d %n %s", {u"x"}), 7);
  EXPECT_EQ(out, u"%d %n x");
  EXPECT_EQ(Qvpf::FormatShortText(out, u"%s - %s", {u"1"}), -1);
  EXPECT_EQ(Qvpf::FormatShortText(out, u"%s", {std::u16string(300, u'w')}), 127);
}

TEST_F(Trimmer, TheRangeLineShowsTheWidthsInTheUnit) {
  Set("BookletTrim", "On");
  Set("PaperSize", "A4");
  const struct {
    const char* units;
    const char16_t* range;
  } cases[] = {{"Millimeter", u"118.5 - 148.5 mm"}, {"Inches", u"4.67 - 5.85 in"}};
  Open("DLG_D059_TrimmerSquareFold");
  for (const auto& c : cases) {
    Set("Units", c.units);
    const auto line = Make("TXT_D059_DisplayTrimWidth");
    ASSERT_NE(line, nullptr);
    line->Refresh(nullptr);
    EXPECT_EQ(TextOf(line->GetHwnd()), c.range) << c.units;
  }
}

// Inches show to the tenth, rounded inside the limits (0 to 300) and cut at
// them, and store to the whole millimetre; 250 passes 32 bits on the way.
TEST_F(Trimmer, TheCentreMarginConvertsInchesAndPoints) {
  Open("DLG_D016_BookletCreation");
  auto control = Make("SPN_D016_CenterMarginWidth");
  auto* margin = dynamic_cast<Qvpf::CSpinEditBox_CenterMarginWidth*>(control.get());
  ASSERT_NE(margin, nullptr);
  Set("Units", "Inches");
  const struct {
    int stored;
    int shown;
  } toDisplay[] = {{130, 50}, {127, 50}, {250, 100}, {290, 110}, {300, 110}, {0, 0}};
  for (const auto& c : toDisplay) EXPECT_EQ(margin->ToDisplay(c.stored), c.shown) << c.stored;
  EXPECT_EQ(margin->ToStored(50), 130);
  EXPECT_EQ(margin->ToStored(-50), 130);
  Set("Units", "Point");
  EXPECT_EQ(margin->ToStored(36), 127);
  EXPECT_EQ(margin->ToDisplay(127), 36);
  Set("Units", "Millimeter");
  EXPECT_EQ(margin->ToStored(130), 130);
}

}  // namespace

namespace {

class FoldingDialog : public qvtest::ControlDialog {
 protected:
  FoldingDialog() { Qvpf::RegisterLayoutDialogClasses(); }
};

TEST_F(FoldingDialog, AClickOnAFoldingTypeChoosesIt) {
  Open("DLG_D014_Folding");
  const auto group = Make("RBN_D014_FoldingType");
  ASSERT_NE(group, nullptr);
  qvtest::ui::Click(GetDlgItem(dialog_, 5142));
  qvtest::ui::PumpMessages();
  EXPECT_EQ(Current("FoldingType"), "BiFoldSingleInside");
}

}  // namespace

namespace {

class CreepControls : public qvtest::ControlDialog {
 protected:
  CreepControls() { Qvpf::RegisterLayoutDialogClasses(); }
};

// The margin's limits of 2.5 and 10.4 mm shown without their last digit
// round half away from zero; points show them as they are.
TEST_F(CreepControls, TheCreepMarginRangeIsRoundedForDisplay) {
  Open("DLG_D061_PosterBooklet");
  const struct {
    const char* units;
    int minimum;
    int maximum;
  } cases[] = {{"Millimeter", 30, 109}, {"Inches", 15, 46}, {"Point", 7, 29}};
  for (const auto& c : cases) {
    Set("Units", c.units);
    const auto control = Make("SPN_D061_CreepMarginSize");
    const auto* margin = dynamic_cast<const Qvpf::CSpinEditBox_CreepMarginSize*>(control.get());
    ASSERT_NE(margin, nullptr);
    int maximum = 0;
    int minimum = 0;
    margin->GetDisplayRange(maximum, minimum);
    EXPECT_EQ(minimum, c.minimum) << c.units;
    EXPECT_EQ(maximum, c.maximum) << c.units;
  }
}

// Choosing thick paper sets the creep to thick paper's; a size typed
// afterwards survives the refreshes while the paper type stays.
TEST_F(CreepControls, ThePaperTypeSetsTheCreepOnlyWhenItChanges) {
  Open("DLG_D061_PosterBooklet");
  const auto type = Make("CMB_D061_CreepPaperType");
  ASSERT_NE(type, nullptr);
  HWND box = GetDlgItem(dialog_, 5632);
  ASSERT_TRUE(qvtest::ui::SelectItemByText(box, u"Thick"));
  qvtest::ui::PumpMessages();
  EXPECT_EQ(Current("CreepPaperType"), "Thick");
  EXPECT_EQ(Current("CreepSize"), "25");
  Set("CreepSize", "40");
  type->RefreshFromSetting(nullptr);
  type->RefreshState();
  EXPECT_EQ(Current("CreepSize"), "40");
}

}  // namespace

namespace {

// Trimming switched on under PS for a paper the trimmer does not take
// picks the region's booklet paper; a paper it takes changes nothing.
TEST_F(Trimmer, TrimmingOnUnderPsPicksTheRegionsBookletPaper) {
  const struct {
    LCID locale;
    const char* paper;
    const char* booklet;
  } cases[] = {{0x0409, "Legal", "Tabloid"}, {0x0809, "Legal", "A3"}, {0x0409, "A4", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paper);
    qvtest::SetLocale(c.locale);
    Set("PDLKind", "PS");
    Set("PaperSize", c.paper);
    Set("BookletOutputPaperSize", "");
    Set("BookletTrim", "Off");
    Open("DLG_D059_TrimmerSquareFold");
    const auto box = Make("CHK_D059_BookletTrim");
    ASSERT_NE(box, nullptr);
    qvtest::ui::Click(GetDlgItem(dialog_, 5590));
    qvtest::ui::PumpMessages();
    EXPECT_EQ(Current("BookletTrim"), "On");
    EXPECT_EQ(Current("BookletOutputPaperSize"), c.booklet);
  }
  qvtest::SetLocale(0x0409);  // the machine's own
}

}  // namespace
