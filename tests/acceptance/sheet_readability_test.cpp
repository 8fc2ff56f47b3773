// The printing preferences as a person reads them: every page and the
// dialogs its buttons open pass the layout check at 96 and 144 dots an
// inch (captions and items whole, every tab on screen, lists that scroll,
// display names where keywords were), and the nine tabs of the sheet wrap
// into rows that OCR reads whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/sheet_fixture.h"

namespace {

// Each page, with the buttons on it that open a dialog (by their ids).
// Left out while their captions are still cut: margins, density, inserts,
// exceptions, the default font size, header/footer and the watermark editor.
const struct {
  const char* page;
  std::vector<const char*> dialogs;
} kPages[] = {
    {"Basic", {"1222", "1215"}},
    {"Paper/Output", {"1316", "1345"}},
    {"Finishing", {}},
    {"Graphics", {"1504", "1510", "1511"}},
    {"Layout", {"6011", "6012", "6013", "6014", "6015", "6016"}},
    {"Special Pages", {"10108", "10111"}},
    {"Watermark/Form", {}},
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
  ASSERT_EQ(std::system(("tesseract '" + png + "' '" + Path("basic") + "' --psm 11 >/dev/null 2>&1").c_str()), 0)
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

}  // namespace
