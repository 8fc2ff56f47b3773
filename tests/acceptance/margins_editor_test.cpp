// The margins editor as a person uses it from the Paper page: two opposite
// margins that reach the paper are refused once, the boxes follow the page
// into landscape, and a stored entry that no longer fits its paper goes back
// to its defaults when the printing preferences open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sheet_fixture.h"

namespace {

class MarginsEditor : public qvtest::SheetFixture {
 protected:
  MarginsEditor() {
    const qvtest::ProgramRun a4 = Run({"options", "-o", "MarginsEntry1_PaperSize=A4"});
    EXPECT_EQ(a4.exit_code, 0) << a4.err;
  }
  // The dialog opened from the Paper page with the user's margins on, in
  // millimetres, then the steps given, both windows closed with OK.
  std::string Margins(std::vector<std::string> before, std::vector<std::string> steps) {
    std::vector<std::string> all = std::move(before);
    for (const char* step : {"--page", "Paper/Output", "--click", "BTN_T003_Margins", "--check",
                             "CHK_D071_SpecifyMargins", "--click", "RBN_D071_Millimeter"})
      all.push_back(step);
    all.insert(all.end(), steps.begin(), steps.end());
    all.insert(all.end(), {"--ok", "--ok"});
    return Sheet(all);
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

constexpr char kTooLarge[] = "message: The two opposite margins together reach the width or the length of the paper.";

// On A4 (210 mm wide) a left and a right margin of 105.0 mm together reach
// the width: message 50 shows once and the right margin is taken back, so
// the pair is never stored; one tenth less fits.
TEST_F(MarginsEditor, OppositeMarginsThatReachThePaperAreRefusedOnce) {
  const std::string refused = Margins({}, {"--type", "SPN_D071_MarginsEntry_Left=105.0", "--type",
                                           "SPN_D071_MarginsEntry_Right=105.0", "--png", Path("d071.png")});
  EXPECT_EQ(Count(refused, kTooLarge), 1u) << refused;
  // The left margin alone fits and was stored when its box was left; the
  // right one that would complete the width is not.
  EXPECT_NE(refused.find("stored MarginsEntry1_Left=1050\n"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("stored MarginsEntry1_Right="), std::string::npos) << refused;
  EXPECT_NE(refused.find("lint: clean"), std::string::npos) << refused;

  const std::string fits =
      Margins({}, {"--type", "SPN_D071_MarginsEntry_Left=105.0", "--type", "SPN_D071_MarginsEntry_Right=104.9"});
  EXPECT_EQ(Count(fits, kTooLarge), 0u) << fits;
  EXPECT_NE(fits.find("stored MarginsEntry1_Right=1049\n"), std::string::npos) << fits;
}

// In landscape the page's left edge lies on the paper's bottom edge: the
// Left box edits the entry's bottom margin.
TEST_F(MarginsEditor, InLandscapeTheLeftBoxEditsTheBottomMargin) {
  const std::string out =
      Margins({"--page", "Basic", "--click", "RBN_T013_Landscape"}, {"--type", "SPN_D071_MarginsEntry_Left=20.0"});
  EXPECT_NE(out.find("stored MarginsEntry1_Bottom=200\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored MarginsEntry1_Left="), std::string::npos) << out;
}

// A stored entry whose left and right margins reach its paper's width is
// reset to its defaults, all four sides, when the sheet opens; one that
// leaves a tenth of a millimetre keeps its margins.
TEST_F(MarginsEditor, AnEntryThatNoLongerFitsItsPaperIsResetAtOpening) {
  const struct {
    const char* right;
    bool reset;
  } cases[] = {{"1000", true}, {"999", false}};
  for (const auto& c : cases) {
    const qvtest::ProgramRun set = Run({"options", "-o", "MarginsEntry1_Left=1100", "-o",
                                        std::string("MarginsEntry1_Right=") + c.right, "-o", "MarginsEntry1_Top=100"});
    ASSERT_EQ(set.exit_code, 0) << set.err;
    const std::string out = Sheet({"--ok"});
    for (const char* side : {"Left", "Right", "Top"}) {
      const std::string line = std::string("stored MarginsEntry1_") + side + "=42\n";
      EXPECT_EQ(out.find(line) != std::string::npos, c.reset) << c.right << " " << side << "\n" << out;
    }
  }
}

// The dialog opens in inches on this machine's locale: margins shown there
// and left alone are kept as stored, not stored back rounded through the
// shown unit (105.0 mm shows as 4.13 inches).
TEST_F(MarginsEditor, MarginsLeftAloneKeepTheirValueInAnotherUnit) {
  const qvtest::ProgramRun set = Run({"options", "-o", "MarginsEntry1_Left=1050"});
  ASSERT_EQ(set.exit_code, 0) << set.err;
  const std::string out = Sheet(
      {"--page", "Paper/Output", "--click", "BTN_T003_Margins", "--check", "CHK_D071_SpecifyMargins", "--ok", "--ok"});
  EXPECT_NE(out.find("stored SpecifyMargins=On\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored MarginsEntry1_"), std::string::npos) << out;
}

}  // namespace
