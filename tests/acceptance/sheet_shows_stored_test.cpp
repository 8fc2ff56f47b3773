// What a control of the sheets shows is what the stores hold, and what a
// person sets there is what OK keeps: read back through `qvhost options`,
// the printer's stores and the next job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/sheet_fixture.h"

namespace {

class SheetShowsStored : public qvtest::SheetFixture {
 protected:
  // The current option of a feature as `qvhost options` lists it.
  std::string Current(const std::string& feature) const {
    const qvtest::ProgramRun run = Run({"options"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const size_t line = run.out.find("\n" + feature + "/");
    if (line == std::string::npos) return {};
    const size_t end = run.out.find('\n', line + 1);
    const std::string text = run.out.substr(line + 1, end - line - 1);
    const size_t star = text.find(" *");
    if (star == std::string::npos) return {};
    return text.substr(star + 2, text.find(' ', star + 2) - star - 2);
  }
};

// The advanced paper selection opens on the paper the settings hold; the
// focus passing its summary box stores nothing, so OK keeps that paper.
TEST_F(SheetShowsStored, AdvancedPaperSelectionKeepsThePaperSet) {
  Keep({"PaperSize=A4"});
  const std::string out = Sheet({"--page", "Paper/Output", "--click", "BTN_T003_SelectPaper", "--menu",
                                 "Advanced Paper Selection...", "--dump", "CMB_D007_PaperSize", "--ok", "--ok"});
  EXPECT_NE(out.find("dump CMB_D007_PaperSize: text=\"A4 (210 x 297 mm)\""), std::string::npos) << out;
  EXPECT_EQ(out.find("stored "), std::string::npos) << out;
  EXPECT_EQ(Current("PaperSize"), "A4");
}

// The Finishing page's punch-unit text says that no unit is installed, and
// with a unit what the punching chosen on the page does.
TEST_F(SheetShowsStored, ThePunchUnitTextNamesTheMissingUnitOrThePunchingChosen) {
  EXPECT_NE(Sheet({"--page", "Finishing", "--dump", "STC_T004_PunchUnit", "--cancel"})
                .find("dump STC_T004_PunchUnit: text=\"Punch Unit: Not Installed\""),
            std::string::npos);
  Keep({"HolePunchingSettings=2_4_Holes"});
  const std::string chosen =
      Sheet({"--page", "Finishing", "--select", "ICB_T004_Punch=4 Holes", "--dump", "STC_T004_PunchUnit", "--cancel"});
  EXPECT_NE(chosen.find("dump STC_T004_PunchUnit: text=\"Punch Unit: 4 holes punched\""), std::string::npos) << chosen;
}

// The installed options that the Configuration page nests in its group
// box show what the printer's stores hold and store what is set.
TEST_F(SheetShowsStored, TheConfigurationPageShowsAndStoresTheInstalledOptions) {
  ASSERT_EQ(Run({"options"}).exit_code, 0);
  const std::string shown = Sheet({"--device", "--page", "Configuration", "--dump", "CHK_T001_HardDisk", "--dump",
                                   "CHK_T001_DuplexOption", "--dump", "CMB_T001_InstalledMemory", "--cancel"});
  EXPECT_NE(shown.find("dump CHK_T001_HardDisk: text=\"Hard Disk\" enabled=1 shown=1 checked=1"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("dump CHK_T001_DuplexOption: text=\"Duplex Unit\" enabled=1 shown=1 checked=1"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("dump CMB_T001_InstalledMemory: text=\"1024 MB\""), std::string::npos) << shown;
  const std::string changed = Sheet({"--device", "--page", "Configuration", "--uncheck", "CHK_T001_HardDisk",
                                     "--select", "CMB_T001_Finisher=BFinisher", "--ok"});
  EXPECT_NE(changed.find("stored HardDisk=False\n"), std::string::npos) << changed;
  EXPECT_NE(changed.find("stored Finisher=BFinisher\n"), std::string::npos) << changed;
  const std::string again = Sheet({"--device", "--page", "Configuration", "--dump", "CHK_T001_HardDisk", "--dump",
                                   "CMB_T001_Finisher", "--cancel"});
  EXPECT_NE(again.find("dump CHK_T001_HardDisk: text=\"Hard Disk\" enabled=1 shown=1 checked=0"), std::string::npos)
      << again;
  EXPECT_NE(again.find("dump CMB_T001_Finisher: text=\"Finisher B\""), std::string::npos) << again;
}

// Whether each job asks first holds for the printer: the printer
// properties' Administration page shows what is stored and stores what is
// set, and the next sheet shows it.
TEST_F(SheetShowsStored, TheAdministrationPageShowsAndStoresTheConfirmationBeforePrinting) {
  const std::string box =
      "dump CHK_T006_ConfirmBeforePrinting: text=\"Confirm Settings Before Printing\" enabled=1 shown=1 ";
  const std::vector<std::string> look = {
      "--device", "--page", "Administration", "--dump", "CHK_T006_ConfirmBeforePrinting", "--cancel"};
  const std::string shown = Sheet(look);
  EXPECT_NE(shown.find(box + "checked=0"), std::string::npos) << shown;
  const std::string set =
      Sheet({"--device", "--page", "Administration", "--check", "CHK_T006_ConfirmBeforePrinting", "--ok"});
  EXPECT_NE(set.find("stored ConfirmBeforePrinting=On\n"), std::string::npos) << set;
  EXPECT_EQ(Current("ConfirmBeforePrinting"), "On");
  const std::string again = Sheet(look);
  EXPECT_NE(again.find(box + "checked=1"), std::string::npos) << again;
  const qvtest::ProgramRun sheets = Run({"sheets", "--device", "-o", "ConfirmBeforePrinting=Off"});
  EXPECT_EQ(sheets.exit_code, 0) << sheets.out << sheets.err;
  EXPECT_EQ(Current("ConfirmBeforePrinting"), "Off");
}

// The folding and the mixed sizes set in their dialogs are preferences
// like any other: OK keeps them, the next sheet shows them and the next
// job folds.
TEST_F(SheetShowsStored, FoldingAndMixedSizesAreKeptForTheNextSheetAndJob) {
  const std::vector<std::string> folding = {"--page", "TAB_T006_LayoutWatermark", "--click", "BTN_T006_Folding"};
  const std::vector<std::string> mixed = {"--page", "Paper/Output",  "--click", "BTN_T003_SelectPaper",
                                          "--menu", "Mixed Sizes..."};
  std::vector<std::string> steps = folding;
  steps.insert(steps.end(), {"--select", "RBN_D014_FoldingType=BiFoldSingleInside", "--ok"});
  steps.insert(steps.end(), mixed.begin(), mixed.end());
  steps.insert(steps.end(), {"--check", "CHK_D010_EnableMixSizePrint", "--ok", "--ok"});
  const std::string set = Sheet(steps);
  EXPECT_NE(set.find("stored FoldingType=BiFoldSingleInside\n"), std::string::npos) << set;
  EXPECT_NE(set.find("stored EnableMixSizePrint=True\n"), std::string::npos) << set;
  steps = folding;
  steps.insert(steps.end(), {"--dump", "RBN_D014_BiFoldSingleInside", "--cancel"});
  steps.insert(steps.end(), mixed.begin(), mixed.end());
  steps.insert(steps.end(), {"--dump", "CHK_D010_EnableMixSizePrint", "--cancel", "--cancel"});
  const std::string again = Sheet(steps);
  EXPECT_NE(again.find("dump RBN_D014_BiFoldSingleInside: text=\"Bi-Fold, Inside\" enabled=1 shown=1 checked=1"),
            std::string::npos)
      << again;
  EXPECT_NE(again.find("shown=1 checked=1\n", again.find("dump CHK_D010_EnableMixSizePrint")), std::string::npos)
      << again;
  const std::string job = Path("job.pxl");
  ASSERT_EQ(Run({"print", "--samples", "text", "--output", job}).exit_code, 0);
  const qvtest::ProgramRun decoded = Run({"decode", job});
  EXPECT_NE(decoded.out.find("@PJL SET JOBATTR=\"@FOLD=BIFOLDINSIDE\""), std::string::npos) << decoded.out;
}

// A number typed as text shows what is stored, is stored when it lies in
// its range and is refused with the range otherwise.
TEST_F(SheetShowsStored, ANumberTypedAsTextShowsAndStoresItsValueWithinItsRange) {
  const struct {
    std::vector<std::string> open;
    const char* box;
    const char* shown;
    const char* typed;
    const char* stored;  // null: refused with the message
    const char* message;
  } cases[] = {
      {{"--page", "Finishing"}, "EDT_T004_CreepAdjustment", "0.0", "0.1", "CreepAdjustment=0.100000", nullptr},
      {{"--page", "Finishing"},
       "EDT_T004_CreepAdjustment",
       "0.1",
       "5",
       nullptr,
       "message: Enter a value from 0.0 to 2.0 for \"Creep Adjustment\".\n"},
      {{"--page", "TAB_T005_Graphics", "--click", "BTN_T005_ColorAdjustment"},
       "EDT_D022_ColorGamma",
       "2.2",
       "1.8",
       "ColorGamma=1.800000",
       nullptr},
  };
  for (const auto& c : cases) {
    std::vector<std::string> steps = c.open;
    steps.insert(steps.end(), {"--dump", c.box, "--type", std::string(c.box) + "=" + c.typed});
    if (c.open.size() > 2) steps.push_back("--ok");
    steps.push_back("--ok");
    const std::string out = Sheet(steps);
    EXPECT_NE(out.find(std::string("dump ") + c.box + ": text=\"" + c.shown + "\""), std::string::npos) << out;
    if (c.stored) {
      EXPECT_NE(out.find(std::string("stored ") + c.stored + "\n"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
      EXPECT_EQ(out.find("stored "), std::string::npos) << out;
    }
  }
}

// The device information's radio buttons show the stored choice.
TEST_F(SheetShowsStored, TheBidirectionalCommunicationButtonsShowTheStoredChoice) {
  for (const char* stored : {"Off", "On"}) {
    Keep({std::string("BiDirectionalCommunication=") + stored});
    const std::string out = Sheet({"--device", "--page", "Configuration", "--click", "BTN_T001_DeviceInformation",
                                   "--dump", "RBN_D038_BiDirectionalCommunication_Off", "--dump",
                                   "RBN_D038_BiDirectionalCommunication_On", "--cancel", "--cancel"});
    for (const char* button : {"Off", "On"})
      EXPECT_NE(out.find(std::string("dump RBN_D038_BiDirectionalCommunication_") + button + ": text=\"" + button +
                         "\" enabled=1 shown=1 checked=" + (std::string(button) == stored ? "1" : "0")),
                std::string::npos)
          << out;
  }
}

// A staple the finisher cannot set is refused with the finisher named as
// what is in its way; a staple it can set is stored.
TEST_F(SheetShowsStored, TheStapleRefusalNamesTheFinisherInItsWay) {
  const struct {
    const char* finisher;
    const char* staple;
    const char* message;  // null: stored
  } cases[] = {
      {"None", "Staple1",
       "message: The setting \"Staple: 1 Staple\" cannot be used together with the following settings: "
       "    Finisher: None \n"},
      {"BFinisher", "Staple2",
       "message: The setting \"Staple: 2 Staples\" cannot be used together with the following settings: "
       "    Finisher: Finisher B \n"},
      {"BFinisher", "Staple1", nullptr},
  };
  for (const auto& c : cases) {
    Keep({std::string("Finisher=") + c.finisher, "StapleInMenu=Off"});
    const std::string out =
        Sheet({"--page", "Finishing", "--select", std::string("ICB_T004_Staple=") + c.staple, "--ok"});
    if (c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
      EXPECT_EQ(out.find("stored StapleInMenu"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find("message: "), std::string::npos) << out;
      EXPECT_NE(out.find(std::string("stored StapleInMenu=") + c.staple + "\n"), std::string::npos) << out;
    }
  }
}

// A secure print refused for its passcode states the passcode's state,
// never the passcode. (A passcode shorter than the printer takes is refused
// where it is entered, so none but the empty one reaches this refusal.)
TEST_F(SheetShowsStored, TheSecurePrintRefusalStatesThePasscode) {
  const struct {
    const char* passcode;
    const char* shown;
  } cases[] = {{"", "None"}};
  for (const auto& c : cases) {
    Keep({std::string("SecurePrintPasscode=") + c.passcode});
    const std::string out = Sheet({"--page", "Basic", "--select", "CMB_T013_JobType=SecurePrint", "--ok"});
    EXPECT_NE(out.find(std::string("following settings:     Secure Print Passcode: ") + c.shown + " \n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("stored JobType"), std::string::npos) << out;
  }
}

// The Basic page's paper box names the custom size with its width and
// length, as the advanced paper selection does.
TEST_F(SheetShowsStored, TheBasicPageNamesTheCustomSizeWithItsDimensions) {
  Keep({"PaperSize=SpecifySize", "CustomPageWidth=1500", "CustomPageLength=2500"});
  const std::string out = Sheet({"--page", "Basic", "--dump", "CMB_T013_PaperSize", "--cancel"});
  EXPECT_NE(out.find("dump CMB_T013_PaperSize: text=\"Custom Size (150 x 250 mm)\""), std::string::npos) << out;
}

// The Graphics page's summary names the print position the job is stored
// with, not the working choice of one.
TEST_F(SheetShowsStored, TheGraphicsPageSummaryNamesTheStoredPrintPosition) {
  const std::string out = Sheet({"--page", "Graphics", "--dump", "EDT_T005_ImageShiftSummary", "--cancel"});
  EXPECT_NE(out.find("dump EDT_T005_ImageShiftSummary: text=\"Print Position: Standard\r\n"), std::string::npos) << out;
}

}  // namespace
