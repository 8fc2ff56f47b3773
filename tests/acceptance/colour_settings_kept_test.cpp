// The colour settings a user sets on the graphics page and its density
// dialog are kept with the document's settings: the next sheet shows them
// again and the next job carries them, as it does the same settings given
// to `qvhost print -o`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

class ColourSettingsKept : public qvtest::SheetFixture {
 protected:
  // What the next sheet shows of the image type and the cyan densities.
  std::string Shown() const {
    const std::string out = Sheet({"--page", "Graphics", "--dump", "LST_T017_ImageType", "--click",
                                   "BTN_T005_DensitySettings", "--dump", "SPN_D023_LowDensity", "--dump",
                                   "SPN_D023_MiddleDensity", "--dump", "SPN_D023_HighDensity", "--cancel", "--cancel"});
    std::string shown;
    for (size_t at = out.find("dump "); at != std::string::npos; at = out.find("dump ", at + 1)) {
      const std::string line = out.substr(at, out.find('\n', at) - at);
      const char* field = line.find("LST_") != std::string::npos ? "selected=\"" : "text=\"";
      const size_t start = line.find(field) + std::string(field).size();
      shown += line.substr(start, line.find('"', start) - start) + " ";
    }
    return shown;
  }
  // The job's colour balance and image-type lines, in order.
  std::string Printed(const std::vector<std::string>& options = {}) const {
    const std::string job = Path("job.pxl");
    std::vector<std::string> print = {"print", "--samples", "text", "--output", job};
    for (const std::string& option : options) print.insert(print.end(), {"-o", option});
    const ProgramRun printed = Run(print);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    const ProgramRun decoded = Run({"decode", job});
    std::string lines;
    for (size_t at = decoded.out.find("JOBATTR=\"@"); at != std::string::npos;
         at = decoded.out.find("JOBATTR=\"@", at + 1)) {
      const std::string line = decoded.out.substr(at, decoded.out.find('\n', at) - at);
      if (line.find("@AJC") != std::string::npos || line.find("CPR=") != std::string::npos ||
          line.find("UCR=") != std::string::npos || line.find("SCR=") != std::string::npos)
        lines += line + "\n";
    }
    return lines;
  }
};

TEST_F(ColourSettingsKept, TheImageTypeAndDensitiesSetOnTheSheetAreShownAgainAndPrinted) {
  EXPECT_EQ(Shown(), "Standard 0 0 0 ");
  const std::string standard = Printed();
  EXPECT_NE(standard.find("JOBATTR=\"@AJCH=3\""), std::string::npos) << standard;

  const std::string out = Sheet({"--page", "Graphics", "--select", "LST_T017_ImageType=Photo", "--click",
                                 "BTN_T005_DensitySettings", "--spin", "SPN_D023_HighDensity=up", "--spin",
                                 "SPN_D023_HighDensity=up", "--spin", "SPN_D023_LowDensity=down", "--ok", "--ok"});
  EXPECT_NE(out.find("stored ImageType=Photo\n"), std::string::npos) << out;
  EXPECT_EQ(Shown(), "Photo -1 0 2 ");
  const std::string printed = Printed();
  EXPECT_NE(printed.find("JOBATTR=\"@AJCH=5\""), std::string::npos) << printed;
  EXPECT_NE(printed.find("JOBATTR=\"@AJCL=2\""), std::string::npos) << printed;
  EXPECT_NE(printed, standard);
  // The sheet's job is the job of the same settings given for one job.
  ASSERT_EQ(
      Run({"options", "-o", "ImageType=Standard", "-o", "HighDensity_Cyan=0", "-o", "LowDensity_Cyan=0"}).exit_code, 0);
  EXPECT_EQ(Printed({"ImageType=Photo", "HighDensity_Cyan=2", "LowDensity_Cyan=-1"}), printed);
  EXPECT_EQ(Printed(), standard);
}

}  // namespace
