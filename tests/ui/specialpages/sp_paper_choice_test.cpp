// The special-page dialogs' paper choice over the sample printer: one
// paper for both covers takes the front cover's paper to the back silently
// only when a front cover's paper was being chosen, and the Add Covers
// dialog's defaults put its settings back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/final_solutions_info.h"
#include "ui/host/sample_sheet.h"
#include "ui/host/system_ui_info.h"
#include "ui/specialpages/cover_options.h"
#include "ui/specialpages/sp_default_command.h"

namespace {

using namespace Qvpf;

class SpecialPaperChoice : public qvtest::SampleSheet {};

TEST_F(SpecialPaperChoice, BothCoversTakeTheFrontPaperOnlyFromOneFrontCoverOrTwoPapers) {
  const struct {
    const char* from;
    bool copies;
  } cases[] = {{"FrontOnly", true}, {"BothDifferent", true}, {"BackOnly", false}, {"None", false}, {"Both", false}};
  for (const auto& c : cases) {
    Set("CoverOptions", c.from);
    Set("SPPaperSize", "Letter");
    Set("SPPaperType", "Thick");
    Set("SPPaperColor", "Blue");
    Set("SPTray8Inserter", "On");
    CCstHandler_CoverOptions handler(data().GetCstHandler(), &data());
    CWhyCstInfo why;
    ASSERT_TRUE(handler.CheckChangeDefault(0, 0, "CoverOptions", "Both", why)) << c.from;
    EXPECT_EQ(why.GetLevel() == kCstSilentChange, c.copies) << c.from << ": no question while the back follows";
    CFinalSolutionsInfo solutions;
    ASSERT_TRUE(handler.ResolveChange(0, 0, "CoverOptions", "Both", solutions)) << c.from;
    for (const auto& [back, front] : {std::pair{"SPPaperSize2nd", "Letter"}, std::pair{"SPPaperType2nd", "Thick"},
                                      std::pair{"SPPaperColor2nd", "Blue"}, std::pair{"SPTray8Inserter2nd", "On"}})
      EXPECT_EQ(solutions.Contains(back, front), c.copies) << c.from << ": " << back;
    CFinalSolutionsInfo other;
    ASSERT_TRUE(handler.ResolveChange(0, 0, "CoverOptions", "FrontOnly", other));
    EXPECT_FALSE(other.Contains("SPPaperSize2nd", "Letter")) << "only a change to one paper copies";
  }
}

// The printer's default paper follows the machine's region (Letter here).
TEST_F(SpecialPaperChoice, TheAddCoversDefaultsPutItsSettingsBackAndNoOthers) {
  std::vector<std::string> paper;
  ASSERT_EQ(data().GetFeatureAttributeList("SPPaperSize", "DefaultOption", paper), S_OK);
  ASSERT_FALSE(paper.empty());
  const std::string other = paper.front() == "A4" ? "Letter" : "A4";
  Set("CoverOptions", "Both");
  Set("SPPaperSize", other);
  Set("SPPaperSize2nd", other);
  Set("SPCustomPageWidth", "2500");
  Set("Orientation", "Landscape");
  EXPECT_EQ(CUICmd_Default_SP(&data(), kSheetDocument, "DLG_D035_AddCovers").Execute(), 1);
  EXPECT_EQ(Current("CoverOptions"), "None");
  EXPECT_EQ(Current("SPPaperSize"), paper.front());
  EXPECT_EQ(Current("SPPaperSize2nd"), paper.front());
  EXPECT_EQ(Current("SPCustomPageWidth"), "2100");
  EXPECT_EQ(Current("Orientation"), "Landscape") << "a page's setting, not the dialog's";
}

}  // namespace
