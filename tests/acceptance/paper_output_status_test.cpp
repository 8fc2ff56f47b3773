// The Paper/Output page as a person uses it: the saved-settings selector
// applies an entry and marks it changed once a compared setting differs;
// OK keeps the settings in use as "Previous" (not under the PostScript
// flavour); the Printer Status button opens the device's own web page at
// the address the device reports; with bidirectional communication on the
// page starts the device-status program (the host's stand-in in the driver
// folder prints the command line it got).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/machine/sample_printer.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;

constexpr char kOfficeFavoriteEntry[] = "entry 004f00660066006900630065 \"Office\"\n";
constexpr char kPreviousHeading[] = "\"Previous Settings\"\n";

class PaperOutputStatus : public qvtest::SheetFixture {
 protected:
  std::string Store() const {
    const ProgramRun run = Run({"favorites"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
  }
  // The lines of one entry of `favorites`: its heading up to the next one.
  static std::string EntryOf(const std::string& store, const std::string& heading) {
    const size_t at = store.find(heading);
    if (at == std::string::npos) return {};
    const size_t next = store.find("\nentry ", at + 1);
    return store.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
  }
  // "Office" saved with three copies, two-sided; the sheet itself
  // cancelled, so the settings stay at one copy, one-sided.
  void SaveOffice() const {
    Sheet({"--page", "Basic", "--select", "CMB_T013_Duplex=2-Sided, Long Edge", "--type", "SPN_T013_Copies=3", "--page",
           "Paper/Output", "--click", "BTN_T003_SaveSetting", "--type", "CMB_D058_SaveSettingName=Office", "--ok",
           "--cancel"});
  }
  void WriteAnswerFile(const std::string& text) const {
    const std::string folder = root_.c_drive("ProgramData/QV");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/DeviceConfiguration.txt") << text;
  }
  static bool SamePicture(const std::string& first, const std::string& second) {
    const qvtest::RgbPicture a = qvtest::ReadPng(first), b = qvtest::ReadPng(second);
    EXPECT_GT(a.width, 0u) << first;
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
  }
};

TEST_F(PaperOutputStatus, TheSelectorAppliesTheEntryAndStoresItsValues) {
  SaveOffice();
  const std::string office = EntryOf(Store(), kOfficeFavoriteEntry);
  ASSERT_NE(office.find("  Copies = \"3\"\n"), std::string::npos) << office;

  const std::string picture = Path("applied.png");
  // The Basic page shown again before OK, as its boxes give back what they
  // show when the sheet is applied.
  const std::string out = Sheet({"--page", "Paper/Output", "--select", "CMB_T003_SelectFavoriteName=Office", "--png",
                                 picture, "--page", "Basic", "--ok"});
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  // Every setting the entry holds is what was stored.
  std::istringstream lines(office);
  std::string line;
  std::getline(lines, line);
  for (; std::getline(lines, line);) {
    const size_t equals = line.find(" = \"");
    const std::string keyword = line.substr(2, equals - 2);
    if (keyword == "Order" || keyword == "Comment") continue;
    const std::string value = line.substr(equals + 4, line.size() - equals - 5);
    if (keyword == "Copies") {
      EXPECT_NE(out.find("stored " + keyword + "=" + value + "\n"), std::string::npos) << line << "\n" << out;
    }
    const size_t stored = out.find("stored " + keyword + "=");
    if (stored != std::string::npos) {
      EXPECT_EQ(out.substr(stored, out.find('\n', stored) - stored), "stored " + keyword + "=" + value) << out;
    }
  }
}

// The field shows the entry's name behind the changed marker while a
// compared setting differs from it, and without it once it matches again.
TEST_F(PaperOutputStatus, TheSelectorMarksTheEntryChangedWhileACompareSettingDiffers) {
  SaveOffice();
  const std::vector<std::string> apply = {"--page", "Paper/Output", "--select", "CMB_T003_SelectFavoriteName=Office",
                                          "--page", "Basic"};
  std::vector<std::string> applied = apply;
  applied.insert(applied.end(), {"--page", "Paper/Output", "--png", Path("applied.png"), "--cancel"});
  Sheet(applied);

  std::vector<std::string> changed = apply;
  changed.insert(changed.end(), {"--select", "CMB_T013_Duplex=2-Sided, Short Edge", "--page", "Paper/Output", "--png",
                                 Path("changed.png"), "--cancel"});
  const std::string out = Sheet(changed);
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  EXPECT_FALSE(SamePicture(Path("applied.png"), Path("changed.png")));

  std::vector<std::string> back = apply;
  back.insert(back.end(),
              {"--select", "CMB_T013_Duplex=2-Sided, Short Edge", "--select", "CMB_T013_Duplex=2-Sided, Long Edge",
               "--page", "Paper/Output", "--png", Path("back.png"), "--cancel"});
  Sheet(back);
  EXPECT_TRUE(SamePicture(Path("applied.png"), Path("back.png")));
}

TEST_F(PaperOutputStatus, OkKeepsTheSettingsInUseAsPrevious) {
  Sheet({"--page", "Basic", "--type", "SPN_T013_Copies=3", "--page", "Paper/Output", "--ok"});
  const std::string previous = EntryOf(Store(), kPreviousHeading);
  EXPECT_NE(previous.find("  Copies = \"3\"\n"), std::string::npos) << Store();
  // A cancelled sheet keeps what the last OK stored.
  Sheet({"--page", "Basic", "--type", "SPN_T013_Copies=5", "--page", "Paper/Output", "--cancel"});
  EXPECT_NE(EntryOf(Store(), kPreviousHeading).find("  Copies = \"3\"\n"), std::string::npos) << Store();
}

// The Basic page, the one a sheet opens on, keeps "Previous" at OK as
// well when the Paper/Output page was never opened.
TEST_F(PaperOutputStatus, OkOnTheBasicPageAloneKeepsThePrevious) {
  Sheet({"--page", "Basic", "--type", "SPN_T013_Copies=3", "--ok"});
  EXPECT_NE(EntryOf(Store(), kPreviousHeading).find("  Copies = \"3\"\n"), std::string::npos) << Store();
}

TEST_F(PaperOutputStatus, ThePostScriptFlavourKeepsNoPrevious) {
  const std::filesystem::path driver = root_.c_drive("Windows/System32/spool/drivers/x64/3");
  std::filesystem::copy_file(QV_SOURCE_DIR "/tests/fixtures/favorites/qvcm5500_ps.dxdi", driver / "qvcm5500_ps.dxdi");
  std::ofstream(driver / "qvcm5500.dxd", std::ios::app) << "\n*INCLUDE: qvcm5500_ps.dxdi\n";
  std::filesystem::remove(driver / "QV Color MFP 5500.dxdc");
  ASSERT_NE(Run({"options"}).out.find("PDLKind/Page Description Language: *PS"), std::string::npos);

  const std::string out = Sheet({"--page", "Basic", "--type", "SPN_T013_Copies=3", "--page", "Paper/Output", "--ok"});
  EXPECT_NE(out.find("stored Copies=3\n"), std::string::npos) << out;
  EXPECT_EQ(EntryOf(Store(), kPreviousHeading).find("Copies"), std::string::npos) << Store();
}

// The device's web page is opened only at an address the device reports
// as a plain host: anything else opens nothing.
TEST_F(PaperOutputStatus, PrinterStatusOpensTheDevicesWebPageAtAPlainAddressOnly) {
  struct Case {
    std::string stored;    // "NetworkAddress"
    std::string answered;  // the device's answer when none is stored
    std::string opened;    // empty: nothing
  } cases[] = {
      {"192.0.2.5", "", "http://192.0.2.5/"},
      {"", "String _QVZADC_NetworkAddress=[2001:db8::5]\n", "http://[2001:db8::5]/"},
      {"", "String _QVZADC_NetworkAddress=x\" -c y\n", ""},
      {"", "String _QVZADC_NetworkAddress=evil.example/@x\n", ""},
  };
  for (const Case& c : cases) {
    Keep({"NetworkAddress=" + c.stored, "BiDirectionalCommunication=On"});
    WriteAnswerFile(c.answered);
    const std::string out = Sheet({"--page", "Paper/Output", "--click", "BTN_T003_InvokeEWS", "--cancel"});
    if (c.opened.empty())
      EXPECT_EQ(out.find("shell: open"), std::string::npos) << c.answered << out;
    else
      EXPECT_NE(out.find("shell: open " + c.opened + "\n"), std::string::npos) << c.stored << c.answered << out;
  }
}

// With bidirectional communication on, opening the page starts the
// device-status program with the printer's name as one quoted argument;
// with it off the program never starts.
TEST_F(PaperOutputStatus, OpeningThePageStartsTheStatusProgramWhileBidirectionalCommunicationIsOn) {
  const std::string off = Sheet({"--page", "Paper/Output", "--cancel"});
  EXPECT_EQ(off.find("status tool:"), std::string::npos) << off;

  Keep({"NetworkAddress=192.0.2.5", "BiDirectionalCommunication=On"});
  const std::string on = Sheet({"--page", "Paper/Output", "--cancel"});
  EXPECT_NE(on.find("status tool: \"QV Color MFP 5500\"\n"), std::string::npos) << on;
}

// The sheet starts the program once, on the Basic page it opens on,
// whichever of the pages that start it are opened after.
TEST_F(PaperOutputStatus, TheSheetStartsTheStatusProgramOnceFromWhicheverPageOpensFirst) {
  Keep({"NetworkAddress=192.0.2.5", "BiDirectionalCommunication=On"});
  for (const std::vector<std::string>& steps :
       {std::vector<std::string>{"--cancel"}, std::vector<std::string>{"--page", "Paper/Output", "--cancel"}}) {
    const std::string out = Sheet(steps);
    const size_t first = out.find("status tool: \"QV Color MFP 5500\"\n");
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find("status tool:", first + 1), std::string::npos) << out;
  }
}

// The program is the driver folder's file of that bare name: a name that
// climbs out of the folder or names another folder starts nothing, even
// where it names the same program.
TEST_F(PaperOutputStatus, TheStatusProgramIsOnlyAFileOfTheDriverFolder) {
  const std::filesystem::path driver = root_.c_drive("Windows/System32/spool/drivers/x64/3");
  Keep({"BiDirectionalCommunication=On"});
  const struct {
    const char* named;
    bool starts;
  } cases[] = {{"qvstatus.exe", true},
               {"..\\3\\qvstatus.exe", false},
               {"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvstatus.exe", false}};
  for (const auto& c : cases) {
    std::ofstream(driver / "qvcm5500.dxd", std::ios::app) << "\n*BidiEXE: \"" << c.named << "\"\n";
    std::filesystem::remove(driver / "QV Color MFP 5500.dxdc");
    const std::string out = Sheet({"--page", "Paper/Output", "--cancel"});
    EXPECT_EQ(out.find("status tool: \"QV Color MFP 5500\"\n") != std::string::npos, c.starts) << c.named << out;
  }
}

// A printer name holding a quotation mark cannot be passed as one argument
// of the program's command line: the program does not start for it.
TEST_F(PaperOutputStatus, TheStatusProgramDoesNotStartForAPrinterNameWithAQuote) {
  ASSERT_EQ(qvhost::InstallSamplePrinter(u"QV \"Lab\" 5500"), static_cast<DWORD>(ERROR_SUCCESS));
  const std::string name = "QV \"Lab\" 5500";
  ASSERT_EQ(Run({"options", "--printer", name, "-o", "BiDirectionalCommunication=On"}).exit_code, 0);
  const std::string out = Sheet({"--printer", name, "--page", "Paper/Output", "--cancel"});
  EXPECT_NE(out.find("result: cancel\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("status tool:"), std::string::npos) << out;
}

}  // namespace
