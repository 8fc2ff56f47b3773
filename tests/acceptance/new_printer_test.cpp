// A printer installed by `qvhost install` is what a spooler makes of a new
// printer: the driver's printer-initialize event gives it its identity for
// the user's saved settings, and the sample's pre-configured long-edge
// duplex is the first job's and the first sheet's before the user chose
// anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

class NewPrinter : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }

  qvtest::TempMachineRoot root_;
};

TEST_F(NewPrinter, TheFirstJobAndTheFirstSheetPrintOnBothSides) {
  const std::string job = root_.path() + "/first.pxl";
  const ProgramRun printed = Run({"print", "--output", job});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const ProgramRun decoded = Run({"decode", job});
  EXPECT_THAT(decoded.out, HasSubstr(" PJL @PJL SET DUPLEX=ON\n"));
  EXPECT_THAT(decoded.out, HasSubstr(" PJL @PJL SET BINDING=LONGEDGE\n"));
  EXPECT_THAT(decoded.out, HasSubstr("QVJOBINFO DUPLEXTYPE=DUPLEX\n"));

  const ProgramRun sheet = Run({"sheet", "--page", "Basic", "--dump", "CMB_T013_Duplex", "--cancel"});
  EXPECT_THAT(sheet.out, HasSubstr("dump CMB_T013_Duplex: text=\"2-Sided, Long Edge\"")) << sheet.out << sheet.err;
  EXPECT_THAT(Run({"options"}).out, HasSubstr("\nDuplex/2-Sided Printing: None *DuplexLongEdge DuplexShortEdge\n"));

  // What the user then chooses is the job's.
  const ProgramRun oneSided = Run({"print", "--output", job, "-o", "Duplex=None"});
  ASSERT_EQ(oneSided.exit_code, 0) << oneSided.err;
  EXPECT_THAT(Run({"decode", job}).out, HasSubstr(" PJL @PJL SET DUPLEX=OFF\n"));
}

TEST_F(NewPrinter, ItHasItsIdentityForTheUsersSavedSettingsAtOnce) {
  const ProgramRun favorites = Run({"favorites"});
  EXPECT_EQ(favorites.exit_code, 0) << favorites.err;
  EXPECT_THAT(favorites.err, Not(HasSubstr("no identity")));
  EXPECT_THAT(favorites.out, HasSubstr("printer QV Color MFP 5500: no saved settings\n"));
}

}  // namespace
