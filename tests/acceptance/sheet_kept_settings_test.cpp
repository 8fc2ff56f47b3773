// What the printing preferences show is what the printer prints, and what
// the user leaves there is kept: a two-sided choice reaches the next sheet
// and the job, a page the user did not open again gives back no stale value
// at OK, and the application zoom keeps what is typed while it is on.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

class SheetKeptSettings : public qvtest::SheetFixture {
 protected:
  std::string DuplexShown() const {
    const std::string out = Sheet({"--page", "Basic", "--dump", "CMB_T013_Duplex", "--cancel"});
    const size_t at = out.find("dump CMB_T013_Duplex: text=\"");
    if (at == std::string::npos) return out;
    const size_t start = out.find('"', at) + 1;
    return out.substr(start, out.find('"', start) - start);
  }
  // The job's header lines for two-sided printing.
  std::string PrintedDuplex() const {
    const std::string job = Path("job.pxl");
    const ProgramRun print = Run({"print", "--samples", "text", "--output", job});
    EXPECT_EQ(print.exit_code, 0) << print.err;
    const ProgramRun decoded = Run({"decode", job});
    std::string lines;
    for (const char* item : {"@PJL SET DUPLEX=", "@PJL SET BINDING="}) {
      const size_t at = decoded.out.find(item);
      if (at != std::string::npos) lines += decoded.out.substr(at, decoded.out.find('\n', at) - at) + "\n";
    }
    return lines;
  }
};

// A new printer's first sheet, before any OK, shows the duplex that
// `options` lists as current and that a job without changes prints, whichever
// of them the printer's defaults make it.
TEST_F(SheetKeptSettings, ANewPrintersFirstSheetShowsTheListedAndPrintedDuplex) {
  // The sheet opens first, before anything else has read the printer's defaults.
  const std::string shown = DuplexShown();
  const ProgramRun options = Run({"options"});
  ASSERT_EQ(options.exit_code, 0) << options.err;
  const std::string row = "\nDuplex/2-Sided Printing: ";
  const size_t at = options.out.find(row);
  ASSERT_NE(at, std::string::npos) << options.out;
  const size_t marked = options.out.find('*', at + row.size());
  ASSERT_LT(marked, options.out.find('\n', at + 1)) << options.out;
  const std::string listed = options.out.substr(marked + 1, options.out.find_first_of(" \n", marked) - marked - 1);

  const struct {
    const char* listed;
    const char* shown;
    const char* printed;
  } duplexes[] = {
      {"None", "1-Sided", "@PJL SET DUPLEX=OFF\n@PJL SET BINDING=LONGEDGE\n"},
      {"DuplexLongEdge", "2-Sided, Long Edge", "@PJL SET DUPLEX=ON\n@PJL SET BINDING=LONGEDGE\n"},
      {"DuplexShortEdge", "2-Sided, Short Edge", "@PJL SET DUPLEX=ON\n@PJL SET BINDING=SHORTEDGE\n"},
  };
  const auto* current = std::find_if(std::begin(duplexes), std::end(duplexes),
                                     [&](const auto& duplex) { return listed == duplex.listed; });
  ASSERT_NE(current, std::end(duplexes)) << listed;
  EXPECT_EQ(shown, current->shown) << listed;
  EXPECT_EQ(PrintedDuplex(), current->printed) << listed;
}

TEST_F(SheetKeptSettings, TheDuplexChosenOnTheSheetIsShownAgainAndPrinted) {
  // A new printer's sheet shows the sample's pre-configured long-edge
  // printing, which it does.
  EXPECT_EQ(DuplexShown(), "2-Sided, Long Edge");
  EXPECT_EQ(PrintedDuplex(), "@PJL SET DUPLEX=ON\n@PJL SET BINDING=LONGEDGE\n");

  const struct {
    const char* shown;
    const char* stored;
    const char* printed;
  } cases[] = {
      {"2-Sided, Short Edge", "DuplexShortEdge", "@PJL SET DUPLEX=ON\n@PJL SET BINDING=SHORTEDGE\n"},
      {"2-Sided, Long Edge", "DuplexLongEdge", "@PJL SET DUPLEX=ON\n@PJL SET BINDING=LONGEDGE\n"},
      {"1-Sided", "None", "@PJL SET DUPLEX=OFF\n@PJL SET BINDING=LONGEDGE\n"},
  };
  for (const auto& c : cases) {
    const std::string out = Sheet({"--page", "Basic", "--select", std::string("CMB_T013_Duplex=") + c.shown, "--ok"});
    EXPECT_NE(out.find(std::string("stored Duplex=") + c.stored + "\n"), std::string::npos) << c.shown << out;
    EXPECT_EQ(DuplexShown(), c.shown);
    EXPECT_EQ(PrintedDuplex(), c.printed) << c.shown;
  }
}

// The Basic page shown once at one copy, then a saved setting of three
// copies applied on the Paper/Output page: OK keeps the three copies.
TEST_F(SheetKeptSettings, APageNotShownAgainGivesBackNoStaleValueAtOk) {
  Sheet({"--page", "Basic", "--type", "SPN_T013_Copies=3", "--page", "Paper/Output", "--click", "BTN_T003_SaveSetting",
         "--type", "CMB_D058_SaveSettingName=Office", "--ok", "--cancel"});
  const std::string out =
      Sheet({"--page", "Basic", "--page", "Paper/Output", "--select", "CMB_T003_SelectFavoriteName=Office", "--ok"});
  EXPECT_NE(out.find("stored Copies=3\n"), std::string::npos) << out;
  EXPECT_NE(Sheet({"--page", "Basic", "--dump", "SPN_T013_Copies", "--cancel"}).find("text=\"3\""), std::string::npos);
  // What the user types there is still taken.
  const std::string typed = Sheet({"--page", "Basic", "--type", "SPN_T013_Copies=5", "--page", "Paper/Output", "--ok"});
  EXPECT_NE(typed.find("stored Copies=5\n"), std::string::npos) << typed;
}

// The Basic page's application zoom: while off its value box is read-only
// and takes nothing typed; checked, it starts at 100 percent and keeps what
// is typed within 25 to 400.
TEST_F(SheetKeptSettings, TheApplicationZoomTakesAValueOnlyWhileChecked) {
  const std::string off =
      Sheet({"--page", "Basic", "--png", Path("basic.png"), "--type", "EDT_T013_SpecifyZoomValue=150", "--ok"});
  EXPECT_NE(off.find("lint: clean\n"), std::string::npos) << off;
  EXPECT_EQ(off.find("stored SpecifyZoomValue="), std::string::npos) << off;

  const std::string on = Sheet({"--page", "Basic", "--check", "CHK_T013_ApplicationZoom", "--dump",
                                "EDT_T013_SpecifyZoomValue", "--type", "EDT_T013_SpecifyZoomValue=150", "--ok"});
  EXPECT_NE(on.find("dump EDT_T013_SpecifyZoomValue: text=\"100\""), std::string::npos) << on;
  EXPECT_NE(on.find("stored ApplicationZoom=On\n"), std::string::npos) << on;
  EXPECT_NE(on.find("stored SpecifyZoomValue=150\n"), std::string::npos) << on;
  const std::string again = Sheet(
      {"--page", "Basic", "--dump", "CHK_T013_ApplicationZoom", "--dump", "EDT_T013_SpecifyZoomValue", "--cancel"});
  EXPECT_NE(again.find("checked=1"), std::string::npos) << again;
  EXPECT_NE(again.find("dump EDT_T013_SpecifyZoomValue: text=\"150\""), std::string::npos) << again;

  const std::string refused = Sheet({"--page", "Basic", "--type", "EDT_T013_SpecifyZoomValue=500", "--ok"});
  EXPECT_NE(refused.find("message: Enter a value from 25 to 400 for \"Zoom\"."), std::string::npos) << refused;
  EXPECT_EQ(refused.find("stored SpecifyZoomValue="), std::string::npos) << refused;
}

// Removing the duplex unit on the printer's properties tells why two-sided
// printing goes, and the user's next job, printed with the user's own
// saved preferences, is one-sided.
TEST_F(SheetKeptSettings, RemovingTheDuplexUnitOnTheSheetMakesTheNextJobOneSided) {
  Keep({"DuplexOption=True", "Duplex=DuplexLongEdge"});
  ASSERT_EQ(PrintedDuplex(), "@PJL SET DUPLEX=ON\n@PJL SET BINDING=LONGEDGE\n");
  const std::string removed =
      Sheet({"--device", "--page", "Configuration", "--uncheck", "CHK_T001_DuplexOption", "--ok"});
  EXPECT_NE(removed.find("message: To avoid a conflict, the following settings have been changed: "), std::string::npos)
      << removed;
  EXPECT_NE(removed.find("2-Sided Printing: 1-Sided"), std::string::npos) << removed;
  EXPECT_NE(removed.find("stored DuplexOption=False\n"), std::string::npos) << removed;
  EXPECT_EQ(DuplexShown(), "1-Sided");
  EXPECT_EQ(PrintedDuplex(), "@PJL SET DUPLEX=OFF\n@PJL SET BINDING=LONGEDGE\n");
}

}  // namespace
