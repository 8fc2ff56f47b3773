// The printing preferences as a person reads them: every page and the
// dialogs its buttons open pass the layout check at 96 and 144 dots an
// inch (captions and items whole, every tab on screen, lists that scroll,
// display names where keywords were), and the nine tabs of the sheet wrap
// into rows that OCR reads whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

// Each page, with the buttons on it that open a dialog (by their ids).
const struct {
  const char* page;
  std::vector<const char*> dialogs;
} kPages[] = {
    {"Basic", {"1222", "1215"}},
    {"Paper/Output", {"1316", "1345", "1319"}},
    {"Finishing", {}},
    {"Graphics", {"1504", "1510", "1511", "1509"}},
    {"Layout", {"6011", "6012", "6013", "6014", "6015", "6016"}},
    {"Special Pages", {"10108", "10109", "10110", "10111"}},
    {"Watermark/Form", {"1477", "1478", "1482", "1483", "1484"}},
    {"Advanced", {}},
    {"Fax", {}},
};

class SheetReadability : public qvtest::SheetFixture {};

// One sheet a resolution, each page pictured and each of its dialogs opened,
// pictured and cancelled in turn: every picture's check is clean.
TEST_F(SheetReadability, EveryPageAndDialogPassesTheLayoutCheckAtBothResolutions) {
  for (const char* dpi : {"96", "144"}) {
    std::vector<std::string> steps = {"--dpi", dpi};
    size_t pictures = 0;
    for (const auto& page : kPages) {
      steps.insert(steps.end(), {"--page", page.page, "--png", Path("page.png")});
      ++pictures;
      for (const char* dialog : page.dialogs) {
        steps.insert(steps.end(), {"--click", dialog, "--png", Path("dialog.png"), "--cancel"});
        ++pictures;
      }
    }
    const std::string out = Sheet(steps);
    size_t clean = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line == "lint: clean") ++clean;
      EXPECT_TRUE(!line.starts_with("lint: ") || line == "lint: clean") << dpi << " dpi: " << line;
    }
    EXPECT_EQ(clean, pictures) << dpi << " dpi\n" << out;
  }
}

// OCR of the Basic page at 96 dots an inch reads every tab's title whole
// (a "/" may read as another mark).
TEST_F(SheetReadability, TheBasicPageShowsAllNineTabsWhole) {
  const std::string png = Path("basic.png");
  Sheet({"--dpi", "96", "--page", "Basic", "--png", png});
  const std::string text = Path("basic.txt");
  ASSERT_EQ(
      std::system(
          ("OMP_THREAD_LIMIT=1 tesseract '" + png + "' '" + Path("basic") + "' --psm 11 >/dev/null 2>&1").c_str()),
      0)
      << "tesseract (tools/packages.txt) reads the picture";
  std::ifstream read(text);
  std::string words((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
  for (char& c : words) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string title : {"Basic", "Paper/Output", "Finishing", "Graphics", "Layout", "Special Pages",
                            "Watermark/Form", "Advanced", "Fax"}) {
    for (char& c : title) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t slash = title.find('/');
    const bool read_whole = slash == std::string::npos ? words.find(title) != std::string::npos
                                                       : words.find(title.substr(0, slash)) != std::string::npos &&
                                                             words.find(title.substr(slash + 1)) != std::string::npos &&
                                                             words.find(title.substr(0, slash)) + slash + 1 ==
                                                                 words.find(title.substr(slash + 1));
    EXPECT_TRUE(read_whole) << title << " in:\n" << words;
  }
}

// The watermark editor's and the header/footer dialog's labels read as
// their templates say, each item holding its own caption and OCR of the
// picture reading it, where the settings' own names stood before.
TEST_F(SheetReadability, TheWatermarkEditorAndHeaderFooterLabelsReadAsTheirTemplatesSay) {
  const struct {
    const char* opener;
    std::vector<std::pair<const char*, const char*>> labels;  // item, caption
  } kDialogs[] = {
      {"1477",
       {{"41001", "&Name:"},
        {"41003", "&Text:"},
        {"41005", "T&ype:"},
        {"41037", "&Horizontal:"},
        {"41036", "&Vertical:"}}},
      {"1482", {{"5561", "&Printed Items:"}, {"5565", "&Font:"}, {"5563", "&Size:"}, {"5569", "&Color:"}}},
  };
  for (const auto& dialog : kDialogs) {
    const std::string png = Path(std::string(dialog.opener) + ".png");
    std::vector<std::string> steps = {"--page", "Watermark/Form", "--click", dialog.opener, "--png", png};
    for (const auto& [item, caption] : dialog.labels) steps.insert(steps.end(), {"--dump", item});
    steps.push_back("--cancel");
    const std::string out = Sheet(steps);
    EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
    const std::string base = Path(dialog.opener);
    ASSERT_EQ(
        std::system(("OMP_THREAD_LIMIT=1 tesseract '" + png + "' '" + base + "' --psm 11 >/dev/null 2>&1").c_str()), 0)
        << "tesseract (tools/packages.txt) reads the picture";
    std::ifstream read(base + ".txt");
    const std::string words((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    for (const auto& [item, caption] : dialog.labels) {
      EXPECT_NE(out.find("dump " + std::string(item) + ": text=\"" + caption + "\""), std::string::npos) << out;
      std::string shown = caption;
      std::erase(shown, '&');
      EXPECT_NE(words.find(shown), std::string::npos) << shown << " in:\n" << words;
    }
  }
}

// The special pages' list, with both covers in it, shows every cell whole
// at both resolutions: its columns grow with the screen's text.
TEST_F(SheetReadability, TheSpecialPagesListShowsItsCoversWholeAtBothResolutions) {
  for (const char* dpi : {"96", "144"}) {
    const std::string out = Sheet({"--dpi", dpi, "--page", "Special Pages", "--click", "BTN_T010_AddCovers", "--select",
                                   "CMB_D035_CoverOptions=Both", "--ok", "--png", Path("covers.png"), "--dump",
                                   "LST_T010_SpecialPagesSummary", "--cancel"});
    EXPECT_NE(out.find("Front Cover"), std::string::npos) << out;
    EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << dpi << " dpi\n" << out;
  }
}

// The staple list of the Finishing page, dropped, shows a picture beside
// every choice, each choice its own, at both resolutions.
TEST_F(SheetReadability, TheFinishingListShowsEachChoiceWithItsPicture) {
  for (const int dpi : {96, 144}) {
    const std::string png = Path("finishing.png");
    Sheet({"--dpi", std::to_string(dpi), "--page", "Finishing", "--drop", "ICB_T004_Staple", "--png", png});
    const qvtest::RgbPicture picture = qvtest::ReadPng(png);
    ASSERT_GT(picture.width, 0u);
    // The list's first row is the chosen one, in the selection colour.
    uint32_t left = picture.width, top = picture.height, bottom = 0;
    for (uint32_t y = 0; y < picture.height; ++y)
      for (uint32_t x = 0; x < picture.width; ++x)
        if (std::equal(picture.Pixel(x, y), picture.Pixel(x, y) + 3, std::begin({0, 120, 215}))) {
          left = std::min(left, x), top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    ASSERT_LT(top, bottom) << dpi << " dpi: the list is open";
    const uint32_t row = bottom - top, icon_left = left + 16 * dpi / 96, icon_right = left + 47 * dpi / 96;
    // The rows under the chosen one: "1 Staple", "2 Staples", "4 Staples".
    std::vector<std::vector<uint8_t>> icons;
    for (uint32_t i = 1; i <= 3; ++i) {
      const uint32_t y0 = top + i * row;
      EXPECT_TRUE(qvtest::HasInk(picture, icon_left, y0, icon_right, y0 + row)) << dpi << " dpi, row " << i;
      std::vector<uint8_t> icon;
      for (uint32_t y = y0; y < y0 + row; ++y)
        icon.insert(icon.end(), picture.Pixel(icon_left, y), picture.Pixel(icon_right, y));
      EXPECT_EQ(std::count(icons.begin(), icons.end(), icon), 0) << dpi << " dpi, row " << i << " like another";
      icons.push_back(std::move(icon));
    }
  }
}

}  // namespace
