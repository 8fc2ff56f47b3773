// The graphics page as a person sees it through `qvhost sheet`: the image
// type's preview picture follows the chosen type for the sample's page
// description language, and the density dialog's picture fills one cell
// of a row for level -3 up to all seven for +3.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

class GraphicsPage : public qvtest::SheetFixture {};

using ::testing::HasSubstr;

// The line `qvhost sheet --dump CONTROL` printed for the control.
std::string DumpLine(const std::string& out, const std::string& control) {
  const size_t at = out.find("dump " + control + ": ");
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The sample writes PCL: the pictures of the other table column.
TEST_F(GraphicsPage, ThePreviewShowsThePictureOfTheChosenImageType) {
  const struct {
    const char* type;
    const char* picture;
  } cases[] = {{"Standard", "59063"}, {"Photo", "59066"}, {"Presentation", "59072"}, {"CAD", "59075"}};
  for (const auto& c : cases) {
    const std::string png = Path(std::string("graphics_") + c.type + ".png");
    const std::string out = Sheet({"--page", "Graphics", "--select", std::string("LST_T017_ImageType=") + c.type,
                                   "--dump", "BMP_T009_ImageTypePreview", "--png", png, "--cancel"});
    EXPECT_THAT(DumpLine(out, "BMP_T009_ImageTypePreview"), HasSubstr(std::string(" shows=picture ") + c.picture))
        << c.type << out;
    EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << c.type << out;
  }
}

// Cells of one colour along a row of the picture: runs of that colour
// between the cells' black frames.
int FilledCells(const qvtest::RgbPicture& picture, uint32_t colour) {
  const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  for (uint32_t y = 0; y < picture.height; ++y) {
    int runs = 0;
    bool inside = false;
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.Pixel(x, y);
      const bool match = p[0] == r && p[1] == g && p[2] == b;
      if (match && !inside) ++runs;
      inside = match;
    }
    if (runs > 0) return runs;
  }
  return 0;
}

TEST_F(GraphicsPage, TheDensityPictureFillsACellPerLevelFromMinusThree) {
  const std::string png = Path("d023.png");
  // The arrows first: a click on them refreshes the boxes, taking back a
  // number typed and not yet left.
  const std::string out =
      Sheet({"--page", "Graphics", "--click", "BTN_T005_DensitySettings", "--spin", "SPN_D023_HighDensity=up", "--spin",
             "SPN_D023_HighDensity=up", "--spin", "SPN_D023_HighDensity=up", "--type", "SPN_D023_LowDensity=-3",
             "--type", "SPN_D023_MiddleDensity=0", "--png", png, "--cancel", "--cancel"});
  EXPECT_NE(out.find("lint: clean\n"), std::string::npos) << out;
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  ASSERT_GT(picture.width, 0u) << out;
  // The cyan shades of the low, middle and high rows (0x00BBGGRR).
  EXPECT_EQ(FilledCells(picture, 0xF9F9A4), 1);
  EXPECT_EQ(FilledCells(picture, 0xFFFF00), 4);
  EXPECT_EQ(FilledCells(picture, 0xCDCD30), 7);
}

// The picture follows the target colour: black's grey shades, from black's
// own levels (all 0 here).
TEST_F(GraphicsPage, TheDensityPictureRepaintsInTheTargetColoursShades) {
  const std::string png = Path("d023_black.png");
  Sheet({"--page", "Graphics", "--click", "BTN_T005_DensitySettings", "--select", "CMB_D023_TargetColor=Black", "--png",
         png, "--cancel", "--cancel"});
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  ASSERT_GT(picture.width, 0u);
  EXPECT_EQ(FilledCells(picture, 0x787878), 4);
  EXPECT_EQ(FilledCells(picture, 0x464646), 4);
  EXPECT_EQ(FilledCells(picture, 0xF9F9A4), 0);
}

// The sample picture's first palette swatches as the dialog shows them:
// its photograph range recoloured, the pixels left as they are.
TEST_F(GraphicsPage, TheImageSettingsRecolourTheSamplesPalette) {
  const struct {
    const char* what;
    std::vector<std::string> before;  // steps on the graphics page
    const char* lightness;
    const char* shown;
  } cases[] = {
      {"as drawn", {}, "0", "palette 2=(40,90,200) 3=(42,91,199) 4=(44,92,198) 5=(46,93,197)"},
      {"lightness 100", {}, "100", "palette 2=(90,140,250) 3=(92,141,249) 4=(94,142,248) 5=(96,143,247)"},
      {"black and white",
       {"--select", "CMB_T005_OutputColor=Black and White"},
       "0",
       "palette 2=(109,109,109) 3=(110,110,110) 4=(111,111,111) 5=(111,111,111)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> steps = {"--page", "Graphics"};
    steps.insert(steps.end(), c.before.begin(), c.before.end());
    steps.insert(steps.end(),
                 {"--click", "BTN_T005_ImageSettings", "--type", std::string("SPN_D049_Lightness=") + c.lightness,
                  "--type", "SPN_D049_Contrast=0", "--dump", "BMP_D049_ImageSettingsPreview", "--cancel", "--cancel"});
    const std::string out = Sheet(steps);
    EXPECT_THAT(DumpLine(out, "BMP_D049_ImageSettingsPreview"), HasSubstr(std::string(" shows=") + c.shown))
        << c.what << out;
  }
}

// In the general graphics mode (the sample's) the colour corrections are
// shown in the adjustment dialog but locked, and the page's correction list
// is hidden.
TEST_F(GraphicsPage, TheColourCorrectionsAreLockedInTheGeneralMode) {
  const std::string out = Sheet({"--page", "Graphics", "--click", "BTN_T005_ColorAdjustment", "--dump",
                                 "CMB_D022_RGBColorCorrection", "--cancel", "--cancel"});
  EXPECT_THAT(DumpLine(out, "CMB_D022_RGBColorCorrection"), HasSubstr("text=\"Off\" enabled=0 shown=1")) << out;
  const qvtest::ProgramRun hidden = Run({"sheet", "--page", "Graphics", "--dump", "LST_T009_RGBColorCorrection"});
  EXPECT_EQ(hidden.exit_code, 1);
  EXPECT_NE(hidden.err.find("--dump LST_T009_RGBColorCorrection: no such control is shown"), std::string::npos)
      << hidden.err;
}

// A number out of range is refused with its box's caption and limits.
TEST_F(GraphicsPage, ARefusedImageSettingNamesItsCaptionAndLimits) {
  const std::string out = Sheet({"--page", "Graphics", "--click", "BTN_T005_ImageSettings", "--type",
                                 "SPN_D049_Lightness=500", "--type", "SPN_D049_Contrast=0", "--ok", "--ok"});
  EXPECT_NE(out.find("message: Enter a value from -100 to 100 for \"Lightness\".\n"), std::string::npos) << out;
}

}  // namespace
