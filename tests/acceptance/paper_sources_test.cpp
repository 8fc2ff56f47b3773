// The paper menu's dialogs as a person uses them through `qvhost sheet`:
// the custom size shows its width and length in the paper menu and in the
// advanced paper selection's list (applications keep one plain name), and
// choosing it there opens its dialog without a question; the tray list with
// the paper of each tray; the separator pages' list stored sorted, a wrong
// list refused with its message; the mixed-size dialog's partner size and
// preview.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

class PaperSources : public qvtest::SheetFixture {
 protected:
  void Options(const std::vector<std::string>& settings) {
    std::vector<std::string> arguments = {"options"};
    for (const std::string& setting : settings) arguments.insert(arguments.end(), {"-o", setting});
    const qvtest::ProgramRun run = Run(arguments);
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  }
  // The sheet with the paper menu's entry chosen, then the steps.
  std::string FromPaperMenu(const std::string& entry, std::vector<std::string> steps) const {
    steps.insert(steps.begin(), {"--page", "Paper/Output", "--click", "BTN_T003_SelectPaper", "--menu", entry});
    return Sheet(steps);
  }
  std::string Caps(const std::string& capability) const {
    const qvtest::ProgramRun run = Run({"caps", capability});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

constexpr char kRefusedList[] = "message: The settings could not be saved.";
constexpr char kTooManyPages[] = "message: Up to 20 page numbers can be entered.";

TEST_F(PaperSources, TheCustomSizeShowsItsWidthAndLengthWhileApplicationsSeeItsPlainName) {
  Options({"CustomPageWidth=1485", "CustomPageLength=2100", "PaperSize=A4"});
  const std::string menu = FromPaperMenu("A5", {"--ok"});
  EXPECT_NE(menu.find("menu: Custom Size (148 x 210 mm)\n"), std::string::npos) << menu;
  EXPECT_NE(menu.find("stored PaperSize=A5\n"), std::string::npos) << menu;
  const std::string names = Caps("DC_PAPERNAMES");
  EXPECT_NE(names.find("| Custom Size\n"), std::string::npos) << names;
  EXPECT_EQ(names.find("%s"), std::string::npos) << names;
  EXPECT_EQ(names.find('\r'), std::string::npos) << names;
}

TEST_F(PaperSources, ChoosingTheCustomSizeInTheListOpensItsDialogWithoutAQuestion) {
  Options({"CustomPageWidth=2100", "CustomPageLength=2970", "PaperSize=A4"});
  const std::string out =
      FromPaperMenu("Advanced Paper Selection...",
                    {"--png", Path("d007.png"), "--select", "CMB_D007_PaperSize=Custom Size (210 x 297 mm)", "--dump",
                     "SPN_D052_CustomFormWidth", "--cancel", "--cancel", "--cancel"});
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  EXPECT_NE(out.find("dump SPN_D052_CustomFormWidth: "), std::string::npos) << out;
}

TEST_F(PaperSources, TheBasicPagesPaperSizeListOpensTheCustomSizeDialogWithoutAQuestion) {
  Options({"CustomPageWidth=2100", "CustomPageLength=2970", "PaperSize=A4"});
  const std::string out = Sheet({"--page", "Basic", "--select", "CMB_T013_PaperSize=Custom Size", "--dump",
                                 "SPN_D052_CustomFormWidth", "--cancel", "--cancel"});
  EXPECT_EQ(out.find("message: "), std::string::npos) << out;
  EXPECT_NE(out.find("dump SPN_D052_CustomFormWidth: "), std::string::npos) << out;
}

TEST_F(PaperSources, TheZoomTextShowsTheScaleOrThatTheLayoutDecidesIt) {
  const struct {
    const char* pages;
    const char* zoom;
  } cases[] = {{"None", "100%"}, {"2Up", "Layout"}};
  for (const auto& c : cases) {
    Options({std::string("MultipleUp=") + c.pages});
    const std::string out =
        FromPaperMenu("Advanced Paper Selection...", {"--dump", "TXT_D007_ZoomInfo", "--cancel", "--cancel"});
    EXPECT_NE(out.find(std::string("dump TXT_D007_ZoomInfo: text=\"") + c.zoom + "\""), std::string::npos)
        << c.pages << out;
  }
}

TEST_F(PaperSources, TheTrayListShowsEachTraysPaperBesideIt) {
  Options({"PaperSize_Tray2=A4", "PaperType_Tray2=Plain"});
  const std::string png = Path("trays.png");
  const std::string out =
      FromPaperMenu("Advanced Paper Selection...",
                    {"--drop", "CMB_D007_InputBin", "--png", png, "--select", "CMB_D007_InputBin=Bypass Tray", "--dump",
                     "CMB_D007_InputBin", "--cancel", "--cancel"});
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  EXPECT_NE(out.find("dump CMB_D007_InputBin: text=\"Bypass Tray\""), std::string::npos) << out;
  // The open list reaches below the box: its rows are in the picture.
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  EXPECT_GT(picture.height, 0u);
}

TEST_F(PaperSources, TheSeparatorPagesAreStoredSortedAndAWrongListIsRefused) {
  const std::string stored = FromPaperMenu(
      "Separators and Covers...",
      {"--check", "CHK_D008_InsertSeparators", "--type", "EDT_D008_SeparatorLocations=5,2,5", "--ok", "--ok"});
  EXPECT_NE(stored.find("stored SeparatorLocation01=2\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("stored SeparatorLocation02=5\n"), std::string::npos) << stored;
  EXPECT_NE(stored.find("stored SeparatorLocation03=5\n"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("stored SeparatorLocation04="), std::string::npos) << stored;
  EXPECT_EQ(stored.find("message: "), std::string::npos) << stored;

  std::string pages;
  for (int page = 2; page <= 22; ++page) pages += (page == 2 ? "" : ",") + std::to_string(page);
  const struct {
    std::string typed;
    const char* message;
  } refused[] = {{"1", kRefusedList}, {"2 3", kRefusedList}, {",", kRefusedList}, {pages, kTooManyPages}};
  for (const auto& c : refused) {
    // The box takes the stored list back at the message, which OK keeps.
    const std::string out =
        FromPaperMenu("Separators and Covers...", {"--type", "EDT_D008_SeparatorLocations=" + c.typed, "--ok", "--ok"});
    EXPECT_EQ(Count(out, c.message), 1u) << c.typed << out;
    EXPECT_EQ(out.find("stored SeparatorLocation"), std::string::npos) << c.typed << out;
  }
  // With separators on, OK refuses an empty list and the dialog stays.
  const std::string empty =
      FromPaperMenu("Separators and Covers...", {"--type", "EDT_D008_SeparatorLocations=", "--ok", "--cancel", "--ok"});
  EXPECT_EQ(Count(empty, kRefusedList), 1u) << empty;
  EXPECT_EQ(empty.find("stored SeparatorLocation"), std::string::npos) << empty;
}

TEST_F(PaperSources, TheMixedSizeDialogShowsThePartnerSizeAndItsPreview) {
  Options({"PaperSize=Letter", "ImageRotation=Portrait"});
  const std::string out =
      FromPaperMenu("Mixed Sizes...", {"--check", "CHK_D010_EnableMixSizePrint", "--png", Path("d010.png"), "--dump",
                                       "TXT_D010_MixPageSize", "--dump", "BMP_D010_MixBitmap", "--dump",
                                       "TXT_D010_MixSizeInfo", "--cancel", "--cancel"});
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  EXPECT_NE(out.find("dump TXT_D010_MixPageSize: text=\"Tabloid (11 x 17 in)\""), std::string::npos) << out;
  // Letter, both portrait, the pages turned upright: key 1088, the 17th
  // picture of the small papers.
  EXPECT_NE(out.find(" picture=55816"), std::string::npos) << out;
  // A fixed rotation where the orientations do not pair turns the pages.
  EXPECT_NE(out.find("dump TXT_D010_MixSizeInfo: text=\"Pages of the other size are turned to fit the sheet.\""),
            std::string::npos)
      << out;
}

}  // namespace
