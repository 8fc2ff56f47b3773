// The Advanced pages as a person meets them through `qvhost sheet`: the
// document tree under its "Document Options" heading with the button row
// below it, a value typed into the tree and stored, the offset-stacking
// dialogs whose cancel takes the choice back and whose number reaches the
// job, the mark of an option the constraints refuse, the web-page dialog
// that takes only a web address, the printer tree with its DEVMODE-emulation
// switch, and the fax page's phone book opened in the fax module.
#include <gtest/gtest.h>

#include <win/winspool.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/base/printer_data.h"
#include "host/machine/sample_printer.h"
#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

// The tree window of the common property sheet's tree page.
constexpr char kTreeWindow[] = "1200";

class AdvancedTree : public qvtest::SheetFixture {
 protected:
  std::string Advanced(std::vector<std::string> steps) const {
    steps.insert(steps.begin(), {"--page", "Advanced"});
    return Sheet(steps);
  }
  std::string Configuration(std::vector<std::string> steps) const {
    steps.insert(steps.begin(), {"--device", "--page", "Advanced Configuration"});
    return Sheet(steps);
  }
  // A text document printed with the settings; the job's decoding.
  std::string PrintedJob(const std::vector<std::string>& settings = {}) const {
    std::ofstream(Path("doc.txt")) << "offset\n";
    std::vector<std::string> print = {"print", "--output", Path("j.pxl")};
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    print.push_back(Path("doc.txt"));
    const qvtest::ProgramRun printed = Run(print);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    const qvtest::ProgramRun decoded = Run({"decode", Path("j.pxl")});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }
  // The substitution table the render plug-in reads; "(none)" without one.
  static std::u16string StoredFontTable() {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(qvhost::kSamplePrinterName), &printer, nullptr)) return u"(no printer)";
    std::vector<BYTE> bytes;
    const bool stored = Qvpf::GetPrinterDataBinary(printer, u"", u"FontSubTable", bytes);
    ClosePrinter(printer);
    if (!stored) return u"(none)";
    return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  }
};

TEST_F(AdvancedTree, ShowsTheDocumentOptionsWithoutHiddenFeaturesAndTheButtonRow) {
  const std::string out = Advanced(
      {"--png", Path("adv.png"), "--dump", kTreeWindow, "--dump", "Defaults", "--dump", "Help", "--dump", "About..."});
  EXPECT_NE(out.find("lint: clean"), std::string::npos) << out;
  EXPECT_NE(out.find("[0:Advanced Document Settings] [1:Document Options] [2:Copies: 1 copies]"), std::string::npos)
      << out;
  // The settings no page places are listed below "More Settings".
  EXPECT_NE(out.find("[2:More Settings] [3:"), std::string::npos) << out;
  for (const char* hidden : {"RESDLL", "qvstr.dll", "Page Region", "PageRegion"})
    EXPECT_EQ(out.find(hidden), std::string::npos) << hidden << "\n" << out;
  for (const char* button :
       {"dump Defaults: text=\"&Defaults\" enabled=1 shown=1", "dump Help: text=\"&Help\" enabled=1 shown=1",
        "dump About...: text=\"About...\" enabled=1"})
    EXPECT_NE(out.find(button), std::string::npos) << button << "\n" << out;
}

TEST_F(AdvancedTree, StoresANumberTypedIntoTheTree) {
  const std::string out = Advanced({"--select", "Copies=5", "--ok"});
  EXPECT_NE(out.find("stored Copies=5\n"), std::string::npos) << out;
  EXPECT_NE(out.find("result: ok"), std::string::npos) << out;
}

TEST_F(AdvancedTree, TheOffsetStackingItemHasItsPlace) {
  const std::string out = Advanced({"--dump", kTreeWindow});
  EXPECT_NE(out.find("[2:Copies: 1 copies] [2:Offset Stacking: Off] [2:Launch Web Browser: Off]"), std::string::npos)
      << out;
}

// The per-pages offset, chosen by its keyword, asks for its number;
// cancelling that takes the choice back, so nothing is stored.
TEST_F(AdvancedTree, CancellingThePagesPerOffsetDialogTakesTheChoiceBack) {
  const std::string out = Advanced({"--select", "Offset Stacking=OffsetPerPage", "--png", Path("d043.png"), "--dump",
                                    "EDT_D043_PageOffset", "--cancel", "--dump", kTreeWindow, "--ok"});
  EXPECT_NE(out.find("dump EDT_D043_PageOffset: text=\"\" enabled=1 shown=1"), std::string::npos) << out;
  EXPECT_NE(out.find("[2:Offset Stacking: Off]"), std::string::npos) << out;
  EXPECT_NE(out.find("result: ok"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored OffsetStacking"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored PageOffset"), std::string::npos) << out;
  EXPECT_TRUE(std::filesystem::exists(Path("d043.png")));
}

// What each offset dialog takes is stored with the choice and reaches the
// printed job's header.
TEST_F(AdvancedTree, AnOffsetDialogsNumberIsStoredAndReachesTheJob) {
  const struct {
    const char* option;
    const char* box;
    const char* feature;
    const char* offset;
  } cases[] = {
      {"Offset per Specified Pages", "EDT_D043_PageOffset", "PageOffset", "PAGES"},
      {"Offset per Specified Copies", "EDT_D044_CollateOffset", "CollateOffset", "COPIES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Keep({"OffsetStacking=None"});
    const std::string out = Advanced({"--select", std::string("Offset Stacking=") + c.option, "--type",
                                      std::string(c.box) + "=4", "--ok", "--dump", kTreeWindow, "--ok"});
    EXPECT_NE(out.find(std::string("[2:Offset Stacking: ") + c.option + "]"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("stored ") + c.feature + "=4\n"), std::string::npos) << out;
    const std::string job = PrintedJob();
    EXPECT_NE(job.find(std::string("@PJL SET JOBOFFSET=") + c.offset + "\n"), std::string::npos) << job;
    EXPECT_NE(job.find("@PJL SET JOBATTR=\"@OCSN=4\"\n"), std::string::npos) << job;
  }
  // A job of its own takes an offset without the sheet.
  const std::string job = PrintedJob({"OffsetStacking=OffsetPerSet"});
  EXPECT_NE(job.find("@PJL SET JOBOFFSET=SET\n"), std::string::npos) << job;
}

// An option the constraints refuse carries the "not allowed" mark in the
// opened list of its item, one they let through with a question the
// warning mark.
TEST_F(AdvancedTree, AnOptionTheConstraintsRefuseOrQuestionShowsItsMark) {
  struct Marks {
    int refused = 0;
    int questioned = 0;
  };
  auto marks = [&](const std::string& name) {
    Advanced({"--select", "Offset Stacking=Off", "--drop", "1202", "--png", Path(name), "--cancel"});
    const qvtest::RgbPicture picture = qvtest::ReadPng(Path(name));
    EXPECT_GT(picture.width, 0u) << name;
    Marks found;
    for (uint32_t y = 0; y < picture.height; ++y)
      for (uint32_t x = 0; x < picture.width; ++x) {
        const uint8_t* rgb = picture.Pixel(x, y);
        found.refused += rgb[0] == 204 && rgb[1] == 0 && rgb[2] == 0 ? 1 : 0;
        found.questioned += rgb[0] > 230 && rgb[1] > 170 && rgb[1] < 230 && rgb[2] < 40 ? 1 : 0;
      }
    return found;
  };
  const Marks free = marks("free.png");
  EXPECT_EQ(free.refused, 0);
  EXPECT_EQ(free.questioned, 0);
  IncludeInDescription(QV_SOURCE_DIR "/tests/fixtures/ui/qvcm5500_offset_mark.dxdi", "qvcm5500_offset_mark.dxdi");
  const Marks constrained = marks("constrained.png");
  EXPECT_GT(constrained.refused, 50);
  EXPECT_GT(constrained.questioned, 30);
  // Choosing it is refused with the constraint's message; nothing is stored.
  const std::string out = Advanced({"--select", "Offset Stacking=Offset per Set", "--dump", kTreeWindow, "--ok"});
  EXPECT_NE(out.find("message: The setting \"Offset Stacking: Offset per Set\" cannot be used together"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[2:Offset Stacking: Off]"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored OffsetStacking"), std::string::npos) << out;
}

TEST_F(AdvancedTree, TheWebPageDialogTakesOnlyAWebAddress) {
  const std::string kFile = "EDT_D075_SpecifyURL=file:///C:/Windows/notepad.exe";
  const std::string refused = Advanced({"--select", "Launch Web Browser=Specify URL", "--type", kFile, "--ok"});
  EXPECT_NE(refused.find("message: Type a web page address that starts with http:// or https://."), std::string::npos)
      << refused;
  EXPECT_EQ(refused.find("stored SpecifyURL"), std::string::npos) << refused;

  // Enter presses OK with the dialog still driven: it stays open, the box
  // back to the stored (empty) address and OK unusable without one; its
  // cancel, with no address kept, turns the web page off.
  const std::string open =
      Advanced({"--select", "Launch Web Browser=Specify URL", "--type", kFile, "--key", "EDT_D075_SpecifyURL=Enter",
                "--dump", "EDT_D075_SpecifyURL", "--dump", "BTN_D075_OK", "--cancel", "--dump", kTreeWindow, "--ok"});
  EXPECT_NE(open.find("message: Type a web page address"), std::string::npos) << open;
  EXPECT_NE(open.find("dump EDT_D075_SpecifyURL: text=\"\" enabled=1 shown=1"), std::string::npos) << open;
  EXPECT_NE(open.find("dump BTN_D075_OK: text=\"OK\" enabled=0"), std::string::npos) << open;
  EXPECT_NE(open.find("[2:Launch Web Browser: Off]"), std::string::npos) << open;
  EXPECT_EQ(open.find("stored SpecifyURL"), std::string::npos) << open;
  EXPECT_EQ(open.find("stored LaunchWebBrowser"), std::string::npos) << open;

  const std::string accepted = Advanced({"--select", "Launch Web Browser=Specify URL", "--type",
                                         "EDT_D075_SpecifyURL=https://printer.example/", "--ok", "--ok"});
  EXPECT_NE(accepted.find("stored LaunchWebBrowser=SpecifyURL\n"), std::string::npos) << accepted;
  EXPECT_NE(accepted.find("stored SpecifyURL=https://printer.example/\n"), std::string::npos) << accepted;
}

TEST_F(AdvancedTree, ThePrinterTreeShowsTheEmulationSwitchAndTheFoldedFontTable) {
  const std::string out = Configuration({"--png", Path("advcfg.png"), "--dump", kTreeWindow});
  EXPECT_NE(out.find("lint: clean"), std::string::npos) << out;
  // The sample's .cfg has a DEVMODE-emulation section; the caption names
  // the printer.
  EXPECT_NE(out.find("[0:QV Color MFP 5500 Advanced Configuration] [1:DEVMODE Emulation: On]"), std::string::npos)
      << out;
  EXPECT_NE(out.find("[1:Wait Timeout: 15 seconds]"), std::string::npos) << out;
  // Folded, one item per installed TrueType face.
  EXPECT_NE(out.find("[1:TrueType Font Substitution Table]+ [2:"), std::string::npos) << out;
  EXPECT_NE(out.find("[2:DejaVu Sans Mono: Don't Substitute]"), std::string::npos) << out;
}

TEST_F(AdvancedTree, AFontSubstitutionIsStoredOnlyWhenApplied) {
  const std::u16string before = StoredFontTable();
  const std::string cancelled = Configuration({"--select", "DejaVu Sans Mono=Courier Bold", "--cancel"});
  EXPECT_NE(cancelled.find("result: cancel"), std::string::npos) << cancelled;
  EXPECT_EQ(StoredFontTable(), before);

  Configuration({"--select", "DejaVu Sans Mono=Courier Bold", "--ok"});
  EXPECT_NE(StoredFontTable().find(std::u16string(u"DejaVu Sans Mono\0Courier Bd\0", 28)), std::u16string::npos);
  const std::string shown = Configuration({"--dump", kTreeWindow});
  EXPECT_NE(shown.find("[2:DejaVu Sans Mono: Courier Bold]"), std::string::npos) << shown;
}

TEST_F(AdvancedTree, ThePhoneBookButtonOpensTheFaxModulesPhoneBook) {
  const std::string out = Sheet({"--page", "Fax", "--click", "BTN_T012_FaxExeTool"});
  const size_t help = out.find("fax module: SetHelpFax C:\\Windows\\System32\\spool\\drivers\\x64\\3\\qvcm5500.chm\n");
  const size_t book =
      out.find("fax module: uiPhonebook owner C:\\Users\\Public\\Documents\\QV Printer Driver\\Fax Data\n");
  ASSERT_NE(help, std::string::npos) << out;
  ASSERT_NE(book, std::string::npos) << out;
  EXPECT_LT(help, book);
}

}  // namespace
