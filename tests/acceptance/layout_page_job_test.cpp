// A booklet with creep chosen on the sheet's Layout page and its poster and
// booklet dialog, then printed: the job places the pages of each spread
// apart by the creep of the sheets it wraps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

bool LayoutJobHolds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The vertical page origins of the decoded job, in the order of the pages.
std::vector<int> PageOriginsDown(const std::string& decoded) {
  std::vector<int> origins;
  const std::string key = "SetPageOrigin PageOrigin=sint16_xy(";
  for (size_t at = decoded.find(key); at != std::string::npos; at = decoded.find(key, at + 1)) {
    const size_t comma = decoded.find(',', at + key.size());
    if (comma == std::string::npos) break;
    origins.push_back(std::atoi(decoded.c_str() + comma + 1));
  }
  return origins;
}

class LayoutPageJob : public qvtest::SheetFixture {
 protected:
  // Eight pages: two sheets folded into one booklet, the first around the
  // second.
  std::string EightPages() const {
    std::ofstream text(Path("eight.txt"));
    for (int page = 1; page <= 8; ++page) text << (page > 1 ? "\f" : "") << "page " << page << "\n";
    return Path("eight.txt");
  }
  std::string PrintAndDecode(const std::vector<std::string>& settings, const std::string& job) const {
    std::vector<std::string> print = {"print", "--output", Path(job)};
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    print.push_back(EightPages());
    const qvtest::ProgramRun printed = Run(print);
    EXPECT_EQ(printed.exit_code, 0) << printed.out << printed.err;
    const qvtest::ProgramRun decoded = Run({"decode", Path(job)});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }
  // How much further apart the two pages of the outer sheet's spreads lie
  // than those of the inner sheet's, in the job's 600ths of an inch. A
  // back side is turned a half, so its origins are the pages' other
  // corners, each cut to a whole pixel on its own.
  static int OuterSpreadWider(const std::vector<int>& origins) {
    EXPECT_EQ(origins.size(), 8u);
    if (origins.size() != 8) return 0;
    const auto spread = [&](size_t face) { return std::abs(origins[2 * face] - origins[2 * face + 1]); };
    EXPECT_NEAR(spread(0), spread(1), 1);
    EXPECT_NEAR(spread(2), spread(3), 1);
    return spread(0) - spread(2);
  }
};

TEST_F(LayoutPageJob, ABookletsCreepTypedInTheDialogSpreadsTheOuterSheetsPages) {
  const qvtest::ProgramRun creep =
      Run({"options", "-o", "Creep=On", "-o", "BookletLayout=On", "-o", "PageLayout=Booklet"});
  ASSERT_EQ(creep.exit_code, 0) << creep.out << creep.err;
  const std::string out =
      Sheet({"--page", "Layout", "--click", "BTN_T006_PosterBooklet", "--click", "RBN_D061_Millimeter", "--select",
             "CMB_D061_CreepPaperType=Custom", "--type", "SPN_D061_CreepSize=0.80", "--ok", "--ok"});
  EXPECT_TRUE(LayoutJobHolds(out, "stored CreepSize=80\n")) << out;

  const std::string decoded = PrintAndDecode({}, "creep.pxl");
  EXPECT_TRUE(LayoutJobHolds(decoded, "@NLPP=N2")) << "two pages a side";
  // 0.80 mm a sheet on either side of the fold: 2 x 0.80 mm at 600 dpi.
  EXPECT_NEAR(OuterSpreadWider(PageOriginsDown(decoded)), 2 * 0.80 / 25.4 * 600, 2);
  EXPECT_EQ(OuterSpreadWider(PageOriginsDown(PrintAndDecode({"Creep=Off"}, "flat.pxl"))), 0);

  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("creep.pxl"), Path("creep.pages"), 100);
  EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
  EXPECT_EQ(rendered.pages.size(), 4u);
}

}  // namespace
