// Page layout, booklets, folding and trimming as a person uses them through
// `qvhost sheet`: the layout page's preview picture, the booklet dialog's
// sheet limit and centre margin, and the trimmer's width and range.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "host/pictures/layout_pictures.h"
#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"
#include "support/text_count.h"

namespace {

using qvtest::CountOf;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PageLayout : public qvtest::SheetFixture {
 protected:
  // The installed model as one of another page-description language: its
  // description says so, and the cache made from the one before goes.
  void InstallLanguage(const std::string& pdl) {
    const std::filesystem::path folder = root_.c_drive("Windows/System32/spool/drivers/x64/3");
    const std::filesystem::path items = folder / "qvcm5500_items.dxdi";
    std::ifstream in(items);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::regex language(R"re((\*Feature: PDLKind[^}]*\*DefaultOption: )"[^"]*")re");
    text = std::regex_replace(text, language, "$1\"" + pdl + "\"");
    ASSERT_TRUE(Holds(text, "*DefaultOption: \"" + pdl + "\"")) << pdl;
    std::ofstream(items) << text;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".dxdc") std::filesystem::remove(entry.path());
  }
  // A booklet job: the layout page offers no booklet button, the job's
  // "BookletLayout" makes the layout a booklet.
  void KeepBooklet() const { Keep({"BookletLayout=On", "PageLayout=Booklet"}); }
  std::string Booklet(std::vector<std::string> steps) {
    KeepBooklet();
    steps.insert(steps.begin(), {"--page", "Layout", "--click", "BTN_T006_OpenBookletFinishing"});
    steps.insert(steps.end(), {"--ok", "--ok"});
    return Sheet(steps);
  }
};

// With two pages a sheet the horizontal orders read as left to right and
// right to left, and a choice made under those names stores the option;
// with any other count the description's names come back.
TEST_F(PageLayout, TwoUpNamesTheHorizontalOrdersByTheirDirection) {
  ASSERT_EQ(Run({"options", "-o", "ImageOrder=Converse_Horz"}).exit_code, 0);
  const std::string out =
      Sheet({"--page", "Layout", "--dump", "CMB_T006_ImageOrder", "--select", "CMB_T006_MultipleUp=2Up", "--dump",
             "CMB_T006_ImageOrder", "--select", "CMB_T006_ImageOrder=Left to Right", "--select",
             "CMB_T006_MultipleUp=4Up", "--dump", "CMB_T006_ImageOrder", "--ok"});
  const size_t before = out.find("dump CMB_T006_ImageOrder: text=\"Left, then Down\"");
  ASSERT_NE(before, std::string::npos) << out;
  const size_t twoUp = out.find("dump CMB_T006_ImageOrder: text=\"Right to Left\"", before);
  ASSERT_NE(twoUp, std::string::npos) << out;
  EXPECT_NE(out.find("dump CMB_T006_ImageOrder: text=\"Right, then Down\"", twoUp), std::string::npos) << out;
  EXPECT_TRUE(Holds(out, "stored ImageOrder=Regular_Horz\n")) << out;
}

// Picture 40320: colour Auto, portrait, four pages in the regular order
// without outlines. Its page numbers are four blocks of the number colour,
// one a cell, numbered 1 to 4 across and then down: the digits' pixel counts
// (at two pixels a font pixel) tell which is which.
TEST_F(PageLayout, FourUpShowsFourNumberedCells) {
  const std::string png = Path("nup.png");
  const std::string out = Sheet({"--page", "Layout", "--select", "CMB_T006_MultipleUp=4Up", "--dump",
                                 "BMP_T006_BookletFinishingBitmap", "--png", png, "--ok"});
  EXPECT_TRUE(Holds(out, "dump BMP_T006_BookletFinishingBitmap: text=\"\" enabled=1 shown=1 picture=40320 ")) << out;
  EXPECT_TRUE(Holds(out, "lint: clean\n")) << out;
  EXPECT_TRUE(Holds(out, "stored MultipleUp=4Up\n")) << out;
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  ASSERT_GT(picture.width, 0u);
  const qvpictures::Rgb number = qvpictures::kLayoutColourNumber;
  const auto isNumber = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = picture.Pixel(x, y);
    return p[0] == number.r && p[1] == number.g && p[2] == number.b;
  };
  // Connected blocks of number pixels, each with its top-left corner.
  std::vector<int> seen(picture.width * picture.height, 0);
  struct Block {
    uint32_t x, y;
    int pixels;
  };
  std::vector<Block> blocks;
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x) {
      if (!isNumber(x, y) || seen[y * picture.width + x]) continue;
      Block block{x, y, 0};
      std::vector<std::pair<uint32_t, uint32_t>> stack = {{x, y}};
      seen[y * picture.width + x] = 1;
      while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        ++block.pixels;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int64_t nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
            const size_t at = static_cast<size_t>(ny) * picture.width + nx;
            if (seen[at] || !isNumber(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny))) continue;
            seen[at] = 1;
            stack.push_back({static_cast<uint32_t>(nx), static_cast<uint32_t>(ny)});
          }
      }
      blocks.push_back(block);
    }
  ASSERT_EQ(blocks.size(), 4u);
  // Found row by row: the upper cells first, then the lower ones.
  std::sort(blocks.begin(), blocks.end(),
            [](const Block& a, const Block& b) { return a.y + 8 < b.y || (a.y < b.y + 8 && a.x < b.x); });
  const int digitPixels[] = {8 * 4, 11 * 4, 11 * 4, 9 * 4};  // "1" to "4"
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(blocks[i].pixels, digitPixels[i]) << "cell " << i + 1;
  EXPECT_LT(blocks[0].x, blocks[1].x);
  EXPECT_LT(blocks[1].y, blocks[2].y);
}

// The page-layout group offers no booklet: a booklet job shows its first
// button, and while "BookletLayout" is "On" any button leaves the layout a
// booklet; without it the pressed button's layout is stored.
TEST_F(PageLayout, ThePageLayoutButtonsOfferNoBookletAndABookletStaysOne) {
  const struct {
    const char* booklet;
    const char* layout;
    bool posterStored;
  } cases[] = {{"On", "Booklet", false}, {"Off", "None", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.booklet);
    Keep({std::string("BookletLayout=") + c.booklet, std::string("PageLayout=") + c.layout});
    const std::string out = Sheet(
        {"--page", "Layout", "--dump", "RBN_T006_PageLayoutNone", "--click", "RBN_T006_PageLayoutPoster", "--ok"});
    EXPECT_TRUE(Holds(out, "dump RBN_T006_PageLayoutNone: text=\"None\" enabled=1 shown=1 checked=1")) << out;
    EXPECT_EQ(Holds(out, "stored PageLayout=Poster\n"), c.posterStored) << out;
    EXPECT_FALSE(Holds(out, "stored PageLayout=None\n")) << out;
  }
  const std::string out = Sheet({"--page", "Layout", "--dump", "RBN_T006_PageLayoutBooklet", "--ok"}, 1);
  EXPECT_FALSE(Holds(out, "dump RBN_T006_PageLayoutBooklet")) << out;
}

// The booklet dialog's preview: without a booklet layout it shows the
// folded (or stapled) sheet while the dialog is open; with one, the
// booklet's own picture. The units apply only to a booklet, and their text
// only to a centre margin (the sample's starts "Off"). The dialog opens in
// the unit of the user's region, inches here.
TEST_F(PageLayout, TheBookletDialogShowsItsFinishingAndDimsWhatCannotApply) {
  const struct {
    const char* layout;
    const char* finishing;
    const char* picture;
    int unitsEnabled;
  } cases[] = {{"Off", "Fold", "40284", 0}, {"Off", "FoldAndStaple", "40285", 0}, {"On", "Fold", "40060", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.finishing);
    Keep({std::string("BookletFinishing=") + c.finishing, std::string("BookletLayout=") + c.layout,
          std::string("PageLayout=") + (std::string(c.layout) == "On" ? "Booklet" : "None")});
    const std::string out = Sheet({"--page", "Layout", "--click", "BTN_T006_OpenBookletFinishing", "--dump",
                                   "BMP_D016_BookletFinishingBitmap", "--dump", "RBN_D016_Inches", "--dump",
                                   "TXT_D016_CenterMarginsUnit", "--cancel", "--cancel"});
    EXPECT_TRUE(Holds(out, std::string(" picture=") + c.picture + " ")) << out;
    EXPECT_TRUE(Holds(out, "dump RBN_D016_Inches: text=\"inch\" enabled=" + std::to_string(c.unitsEnabled))) << out;
    EXPECT_TRUE(Holds(out, "dump TXT_D016_CenterMarginsUnit: text=\"inch\" enabled=0")) << out;
  }
}

// A folded and stapled booklet of 20 sheets a subset over a limit of 15:
// choosing custom subsets lowers the sheets to 15, silently under PS and
// after the question under MRQ.
TEST_F(PageLayout, CustomSubsetsLowerTheSheetsToTheLimit) {
  const struct {
    const char* pdl;
    size_t messages;
  } cases[] = {{"PS", 0}, {"MRQ", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pdl);
    InstallLanguage(c.pdl);
    Keep({"BookletFinishing=FoldAndStaple", "Divide=NoSubsets", "SheetsPerSubsets=20"});
    const std::string out = Booklet({"--answer", "yes", "--select", "RBN_D016_Divide=CustomSubsets"});
    EXPECT_EQ(CountOf(out, "message: "), c.messages) << out;
    if (c.messages) {
      for (const char* line :
           {"Sheets per Subset: 20", "Page Layout: Booklet", "Booklet Finishing: Fold and Staple",
            "Divide into Subsets: Sheets per Subset", "changed as follows:     Sheets per Subset: 15"})
        EXPECT_TRUE(Holds(out, line)) << line << "\n" << out;
    }
    EXPECT_TRUE(Holds(out, "stored SheetsPerSubsets=15\n")) << out;
    EXPECT_TRUE(Holds(out, "stored Divide=CustomSubsets\n")) << out;
  }
}

// The same booklet with custom subsets already chosen and bi-fold and
// staple chosen in the folding dialog: typing 20 sheets asks whether
// finishing and folding go off; a refusal puts the number before back into
// the box and the setting. Folding holds for one job only, so the folding
// dialog shows what became of it.
TEST_F(PageLayout, TypingMoreSheetsThanTheLimitAsksToSwitchFinishingOff) {
  const struct {
    const char* answer;
    bool off;
  } cases[] = {{"yes", true}, {"no", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Keep({"BookletFinishing=FoldAndStaple", "Divide=CustomSubsets", "SheetsPerSubsets=10"});
    KeepBooklet();
    const std::string out = Sheet({"--page",
                                   "Layout",
                                   "--click",
                                   "BTN_T006_Folding",
                                   "--click",
                                   "RBN_D014_BiFoldAndStapleMultiple",
                                   "--ok",
                                   "--click",
                                   "BTN_T006_OpenBookletFinishing",
                                   "--answer",
                                   c.answer,
                                   "--type",
                                   "SPN_D016_SheetsPerSubsets=20",
                                   "--click",
                                   "RBN_D016_Millimeter",
                                   "--dump",
                                   "SPN_D016_SheetsPerSubsets",
                                   "--ok",
                                   "--click",
                                   "BTN_T006_Folding",
                                   "--dump",
                                   "RBN_D014_Off",
                                   "--cancel",
                                   "--ok"});
    EXPECT_EQ(CountOf(out, "message: "), 1u) << out;
    for (const char* line :
         {"\"Sheets per Subset: 20\"", "Page Layout: Booklet", "Divide into Subsets: Sheets per Subset",
          "Booklet Finishing: Fold and Staple", "Booklet Finishing: Off", "Folding: Off"})
      EXPECT_TRUE(Holds(out, line)) << line << "\n" << out;
    EXPECT_EQ(Holds(out, "stored BookletFinishing=Off\n"), c.off) << out;
    EXPECT_EQ(Holds(out, "stored SheetsPerSubsets=20\n"), c.off) << out;
    EXPECT_TRUE(Holds(out, std::string("dump SPN_D016_SheetsPerSubsets: text=\"") + (c.off ? "20" : "10"))) << out;
    EXPECT_TRUE(
        Holds(out, std::string("dump RBN_D014_Off: text=\"Off\" enabled=1 shown=1 checked=") + (c.off ? "1" : "0")))
        << out;
  }
}

// The finishing dialog's sheets box switches finishing off without asking
// when more sheets are typed than the finisher staples.
TEST_F(PageLayout, TheFinishingDialogsSheetsBoxSwitchesFinishingOff) {
  Keep({"BookletFinishing=FoldAndStaple", "Divide=CustomSubsets", "SheetsPerSubsets=10"});
  KeepBooklet();
  const std::string out = Sheet({"--page", "Layout", "--click", "BTN_T006_BookletFinishing", "--type",
                                 "EDT_D025_SheetsPerSubsets=20", "--click", "RBN_D025_Millimeter", "--ok", "--ok"});
  EXPECT_EQ(CountOf(out, "message: "), 0u) << out;
  EXPECT_TRUE(Holds(out, "stored BookletFinishing=Off\n")) << out;
  EXPECT_TRUE(Holds(out, "stored SheetsPerSubsets=20\n")) << out;
}

// The centre margin is kept in tenths of a millimetre: inches are stored to
// the whole millimetre, points as every length box stores them.
TEST_F(PageLayout, TheCentreMarginIsStoredInTenthsOfAMillimetre) {
  const struct {
    const char* unit;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"RBN_D016_Inches", "0.5", "130"}, {"RBN_D016_Point", "36", "127"}, {"RBN_D016_Millimeter", "21", "210"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    Keep({"CenterMarginWidth=0"});
    const std::string out =
        Booklet({"--click", c.unit, "--type", std::string("SPN_D016_CenterMarginWidth=") + c.typed});
    EXPECT_TRUE(Holds(out, std::string("stored CenterMarginWidth=") + c.stored + "\n")) << out;
  }
}

// A stored width in inches shows to the tenth inside its limits: 130 (13.0
// mm) shows as 0.5 inch.
TEST_F(PageLayout, TheCentreMarginShowsInTheChosenUnit) {
  Keep({"CenterMarginWidth=130"});
  const std::string out = Booklet({"--click", "RBN_D016_Inches", "--dump", "SPN_D016_CenterMarginWidth"});
  EXPECT_TRUE(Holds(out, "dump SPN_D016_CenterMarginWidth: text=\"0.5\"")) << out;
}

// A4 trimmed by 10 mm keeps 148.5 - 10 = 138.5 mm; the trim's limits of 0 and
// 30 mm give the range of widths, and a width outside it is refused with
// that range.
TEST_F(PageLayout, TheTrimmerShowsTheWidthLeftAndItsRange) {
  Keep({"BookletTrim=On", "TrimWidth=100"});
  const std::string out = Sheet({"--page", "Layout", "--click", "BTN_T006_TrimmerSquareFold", "--click",
                                 "RBN_D059_Millimeter", "--dump", "SPN_D059_TrimWidth", "--dump",
                                 "TXT_D059_DisplayTrimWidth", "--type", "SPN_D059_TrimWidth=200", "--ok", "--cancel"});
  EXPECT_TRUE(Holds(out, "dump SPN_D059_TrimWidth: text=\"138.5\"")) << out;
  EXPECT_TRUE(Holds(out, "dump TXT_D059_DisplayTrimWidth: text=\"118.5 - 148.5 mm\"")) << out;
  EXPECT_TRUE(Holds(out, "message: Enter a value from 118.5 to 148.5 for \"Width after Trimming\".\n")) << out;
}

// Typing a width stores the trim it leaves: 140.0 mm of 148.5 is 8.5 mm.
TEST_F(PageLayout, ATypedWidthStoresTheTrim) {
  Keep({"BookletTrim=On", "TrimWidth=100"});
  const std::string out = Sheet({"--page", "Layout", "--click", "BTN_T006_TrimmerSquareFold", "--click",
                                 "RBN_D059_Millimeter", "--type", "SPN_D059_TrimWidth=140", "--ok", "--ok"});
  EXPECT_TRUE(Holds(out, "stored TrimWidth=85\n")) << out;
  // OK with trimming on keeps the paper's long edge for the times it is off.
  const qvtest::ProgramRun kept = Run({"options"});
  EXPECT_TRUE(Holds(kept.out, "TrimWidthLongEdgeSize/Trimmed Paper Long Edge: *2970\n")) << kept.out;
}

// A tab template chooses its unit and its shift and leaves nothing to type;
// a custom shift is typed in the unit chosen.
TEST_F(PageLayout, ATabTemplateSetsTheUnitAndTheShift) {
  const std::string out = Sheet({"--page", "Layout", "--click", "BTN_T006_TabMarginShift", "--select",
                                 "CMB_D046_TabMarginShift=Letter Tab Template", "--dump",
                                 "SPN_D046_TabMarginShiftValue", "--dump", "RBN_D046_Inches", "--ok", "--ok"});
  EXPECT_TRUE(Holds(out, "dump SPN_D046_TabMarginShiftValue: text=\"0.50\" enabled=0")) << out;
  EXPECT_TRUE(Holds(out, "dump RBN_D046_Inches: text=\"inch\" enabled=0 shown=1 checked=1")) << out;
  EXPECT_TRUE(Holds(out, "stored TabMarginShiftValue=127\n")) << out;
  const std::string custom =
      Sheet({"--page", "Layout", "--click", "BTN_T006_TabMarginShift", "--select", "CMB_D046_TabMarginShift=Custom",
             "--click", "RBN_D046_Millimeter", "--type", "SPN_D046_TabMarginShiftValue=8.5", "--ok", "--ok"});
  EXPECT_TRUE(Holds(custom, "stored TabMarginShift=Custom\n")) << custom;
  EXPECT_TRUE(Holds(custom, "stored TabMarginShiftValue=85\n")) << custom;
}

// The poster and booklet dialog names the finisher's limit and the trim in
// its texts.
TEST_F(PageLayout, ThePosterAndBookletDialogNamesTheLimitAndTheTrim) {
  Keep({"TrimWidth=100"});
  const std::string out =
      Sheet({"--page", "Layout", "--click", "BTN_T006_PosterBooklet", "--click", "RBN_D061_Millimeter", "--dump",
             "TXT_D061_CenterMarginInfo", "--dump", "TXT_D061_TrimmingSize", "--cancel", "--cancel"});
  EXPECT_TRUE(Holds(out, "text=\"Booklets of up to 15 sheets are folded and stapled.\"")) << out;
  EXPECT_TRUE(Holds(out, "dump TXT_D061_TrimmingSize: text=\"10.0 mm are cut off.\"")) << out;
}

// Another unit only shows the lengths otherwise: a width or margin left alone
// keeps its value, not the value its rounded text stands for, whether the
// dialog closes with OK at once or after the box had the focus.
TEST_F(PageLayout, TheDialogsUnitLeavesTheLengthsAsTheyWere) {
  const std::vector<std::string> cases[] = {
      {},
      {"--click", "SPN_D061_TrimWidth", "--click", "SPN_D061_CreepMarginSize", "--click", "SPN_D061_TrimWidth"},
  };
  for (const std::vector<std::string>& more : cases) {
    std::vector<std::string> steps = {"--page",  "Layout",         "--click", "BTN_T006_PosterBooklet",
                                      "--click", "RBN_D061_Inches"};
    steps.insert(steps.end(), more.begin(), more.end());
    steps.insert(steps.end(), {"--ok", "--ok"});
    const std::string out = Sheet(steps);
    EXPECT_FALSE(Holds(out, "stored TrimWidth=")) << out;
    EXPECT_FALSE(Holds(out, "stored CreepMarginSize=")) << out;
    const qvtest::ProgramRun kept = Run({"options"});
    EXPECT_TRUE(Holds(kept.out, "Units/Units: Millimeter *Inches Point\n")) << kept.out;
    EXPECT_TRUE(Holds(kept.out, "TrimWidth/&Width after Trimming: *0\n")) << kept.out;
    EXPECT_TRUE(Holds(kept.out, "CreepMarginSize/Creep Margin: *50\n")) << kept.out;
  }
}

// A poster chosen in the poster and booklet dialog shows on the layout page,
// and the preview follows it: colour Auto, portrait, 2 x 2 tiles.
TEST_F(PageLayout, APosterChosenInItsDialogShowsInThePreview) {
  const std::string out =
      Sheet({"--page", "Layout", "--click", "BTN_T006_PosterBooklet", "--select", "RBN_D061_PageLayout=Poster", "--ok",
             "--dump", "RBN_T006_PageLayoutPoster", "--dump", "BMP_T006_BookletFinishingBitmap", "--cancel"});
  EXPECT_TRUE(Holds(out, "dump RBN_T006_PageLayoutPoster: text=\"Poster\" enabled=1 shown=1 checked=1\n")) << out;
  EXPECT_TRUE(Holds(out, "dump BMP_T006_BookletFinishingBitmap: text=\"\" enabled=1 shown=1 picture=21000 ")) << out;
}

// The layout report of each dialog finds nothing to mend.
TEST_F(PageLayout, TheDialogsPassTheLayoutReport) {
  const struct {
    const char* button;
    const char* picture;
  } dialogs[] = {{"BTN_T006_OpenBookletFinishing", "d016.png"}, {"BTN_T006_Folding", "d014.png"},
                 {"BTN_T006_TrimmerSquareFold", "d059.png"},    {"BTN_T006_PosterBooklet", "d061.png"},
                 {"BTN_T006_TabMarginShift", "d046.png"},       {"BTN_T006_BookletFinishing", "d025.png"}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.button);
    const std::string out =
        Sheet({"--page", "Layout", "--click", d.button, "--png", Path(d.picture), "--cancel", "--cancel"});
    EXPECT_TRUE(Holds(out, "lint: clean\n")) << out;
    EXPECT_TRUE(std::filesystem::file_size(Path(d.picture)) > 0);
  }
}

}  // namespace
