// The paper menu's dialogs as a person uses them through `qvhost sheet`:
// the custom size shows its width and length in the paper menu and in the
// advanced paper selection's list (applications keep one plain name), and
// choosing it there opens its dialog without a question; the tray list with
// the paper of each tray; the separator pages' list stored sorted, a wrong
// list refused with its message; the mixed-size dialog's partner size and
// preview.
#include <gtest/gtest.h>

#include <cstdint>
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
  // The advanced paper selection's tray list dropped open, as a picture.
  qvtest::RgbPicture TrayList(const std::string& name) const {
    const std::string png = Path(name);
    const std::string out = FromPaperMenu("Advanced Paper Selection...", {"--drop", "CMB_D007_InputBin", "--png", png});
    EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
    return qvtest::ReadPng(png);
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

using Box = qvtest::PictureBox;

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
  const std::string out = Sheet({"--page", "Basic", "--select", "CMB_T013_PaperSize=Custom Size (210 x 297 mm)",
                                 "--dump", "SPN_D052_CustomFormWidth", "--cancel", "--cancel"});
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

// The tray list dropped open as the person sees it: `options -o` writes
// what the device reported for the trays, the picture shows it.
TEST_F(PaperSources, TheTrayListShowsEachTraysPaperInAlignedColumns) {
  Options({"PaperSize_Tray2=A4", "PaperType_Tray2=Plain"});
  const qvtest::RgbPicture shown = TrayList("trays.png");
  ASSERT_GT(shown.height, 0u);
  // Each change of one tray's paper shows in that tray's row and column
  // alone; a pair of texts swapped between two trays starts at one place.
  const auto changed = [&](const std::string& setting, const std::string& back) {
    Options({setting});
    const Box box = qvtest::ChangedBox(shown, TrayList("changed.png"));
    Options({back});
    EXPECT_FALSE(box.Empty()) << setting;
    return box;
  };
  const Box type2 = changed("PaperType_Tray2=Thick", "PaperType_Tray2=Plain");
  const Box type3 = changed("PaperType_Tray3=Plain", "PaperType_Tray3=Thick");
  const Box color1 = changed("PaperColor_Tray1=Yellow", "PaperColor_Tray1=White");
  const Box color3 = changed("PaperColor_Tray3=White", "PaperColor_Tray3=Yellow");
  const Box size2 = changed("PaperSize_Tray2=A3", "PaperSize_Tray2=A4");
  const Box feed2 = changed("PaperDirection_Tray2=LEF", "PaperDirection_Tray2=SEF");
  EXPECT_EQ(type2.left, type3.left);
  EXPECT_EQ(color1.left, color3.left);
  EXPECT_LT(type2.right, color1.left);
  EXPECT_LE(size2.right, type2.left);
  // The feed direction turns the small picture before the size as well.
  EXPECT_LT(feed2.left, size2.left);
  // Rows in tray order: 1, 2, 3.
  EXPECT_LT(color1.bottom, type2.top);
  EXPECT_LT(type2.bottom, type3.top);
  EXPECT_LT(size2.top, type2.bottom);
  EXPECT_GT(size2.bottom, type2.top);
}

// With the large-capacity tray the bypass holds number 4, after the three
// trays listed before it, and the large-capacity tray listed after it
// moves up to 5; the four-tray composition then numbers the device's
// trays 3 and 5 as 5 and 6. Each row shows the paper of its number.
TEST_F(PaperSources, TheTrayAfterTheBypassTakesTheNumberAfterIt) {
  Options({"TrayComposition=4TrayHC"});
  const qvtest::RgbPicture shown = TrayList("trays.png");
  const auto changed = [&](const std::string& setting, const std::string& back) {
    Options({setting});
    const Box box = qvtest::ChangedBox(shown, TrayList("changed.png"));
    Options({back});
    return box;
  };
  const Box tray2 = changed("PaperType_Tray2=Thick", "PaperType_Tray2=Plain");
  const Box tray3 = changed("PaperType_Tray5=Thick", "PaperType_Tray5=Plain");
  const Box large = changed("PaperType_Tray6=Thick", "PaperType_Tray6=Plain");
  ASSERT_FALSE(tray2.Empty());
  ASSERT_FALSE(tray3.Empty());
  ASSERT_FALSE(large.Empty());
  EXPECT_EQ(large.left, tray2.left);
  // Two rows below tray 3: the bypass's row lies between.
  const uint32_t row = tray3.top - tray2.top;
  EXPECT_EQ(large.top, tray3.top + 2 * row);
  EXPECT_TRUE(changed("PaperType_Tray3=Plain", "PaperType_Tray3=Thick").Empty());
}

TEST_F(PaperSources, TheChosenTrayIsStored) {
  const struct {
    std::vector<std::string> steps;
    const char* stored;
  } cases[] = {
      {{"--select", "CMB_D007_InputBin=Bypass Tray", "--ok", "--ok"}, "stored InputBin=Bypass\n"},
      {{"--click", "BTN_D007_AdvancedTraySelection", "--select", "CMB_D066_InputBin=Tray 2", "--ok", "--ok", "--ok"},
       "stored InputBin=Tray2\n"},
  };
  for (const auto& c : cases) {
    const std::string out = FromPaperMenu("Advanced Paper Selection...", c.steps);
    EXPECT_NE(out.find(c.stored), std::string::npos) << out;
  }
}

// The interposer is offered once the installable option says it is there:
// to applications, in the tray list, and to the job, whose page is fed
// from it.
TEST_F(PaperSources, AnInstalledInterposerIsAPaperSource) {
  EXPECT_EQ(Caps("DC_BINNAMES").find("Interposer"), std::string::npos);
  Options({"SeparatorsCoversTray=True"});
  EXPECT_NE(Caps("DC_BINS").find("| 4 | 257\n"), std::string::npos);
  EXPECT_NE(Caps("DC_BINNAMES").find("| Bypass Tray | Interposer\n"), std::string::npos);
  const std::string out =
      FromPaperMenu("Advanced Paper Selection...", {"--select", "CMB_D007_InputBin=Interposer", "--ok", "--ok"});
  EXPECT_NE(out.find("stored InputBin=Interposer\n"), std::string::npos) << out;
  const std::string job = Path("interposer.pxl");
  const qvtest::ProgramRun print = Run({"print", "--output", job, "-o", "InputBin=Interposer"});
  ASSERT_EQ(print.exit_code, 0) << print.out << print.err;
  const qvtest::ProgramRun decoded = Run({"decode", job});
  ASSERT_EQ(decoded.exit_code, 0) << decoded.err;
  EXPECT_NE(decoded.out.find("MediaSource=ubyte(9)"), std::string::npos) << decoded.out.substr(0, 4000);
}

TEST_F(PaperSources, TheSeparatorPagesAreStoredSortedAndAWrongListIsRefused) {
  // From the advanced paper selection's button, whose dialog the second OK
  // closes before the sheet's, and from the paper menu.
  const struct {
    const char* entry;
    std::vector<std::string> steps;
    const char* pages[3];
  } routes[] = {
      {"Advanced Paper Selection...",
       {"--click", "BTN_D007_SeparatorsCovers", "--type", "EDT_D008_SeparatorLocations=5,2,5", "--ok", "--ok", "--ok"},
       {"2", "5", "5"}},
      {"Separators and Covers...",
       {"--check", "CHK_D008_InsertSeparators", "--type", "EDT_D008_SeparatorLocations=9,3,9", "--ok", "--ok"},
       {"3", "9", "9"}},
  };
  for (const auto& route : routes) {
    const std::string stored = FromPaperMenu(route.entry, route.steps);
    for (int i = 0; i < 3; ++i)
      EXPECT_NE(stored.find("stored SeparatorLocation0" + std::to_string(i + 1) + "=" + route.pages[i] + "\n"),
                std::string::npos)
          << stored;
    EXPECT_EQ(stored.find("stored SeparatorLocation04="), std::string::npos) << stored;
    EXPECT_EQ(stored.find("message: "), std::string::npos) << stored;
  }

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
