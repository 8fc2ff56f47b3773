// The colour mode's picture on the Graphics page as a person sees and uses it
// through `qvhost sheet`: a click chooses the next colour mode, and the
// picture is drawn at the screen's resolution with the page showing through
// its transparent pixels; `qvbench` times one refresh of a full page.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/pictures/picture_table.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using qvtest::ProgramRun;
namespace pictures = qvpictures;

struct PictureBox {
  uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
  uint32_t width() const { return right > left ? right - left : 0; }
  uint32_t height() const { return bottom > top ? bottom - top : 0; }
};

bool IsColour(const uint8_t* pixel, pictures::Rgb rgb) {
  return pixel[0] == rgb.r && pixel[1] == rgb.g && pixel[2] == rgb.b;
}

PictureBox PictureBoundsOf(const qvtest::RgbPicture& picture, pictures::Rgb rgb) {
  PictureBox box;
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x)
      if (IsColour(picture.Pixel(x, y), rgb)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

class SheetPictures : public qvtest::SheetFixture {};

// From "Auto", each click on the picture stores the next colour mode; the
// third comes back to "Auto". Each sheet opens with what the one before it
// stored, so three clicks at once store nothing new.
TEST_F(SheetPictures, AClickOnThePictureStoresTheNextColourMode) {
  const struct {
    int clicks;
    const char* stored;  // null: nothing stored
  } cases[] = {{1, "Gray"}, {1, "Color"}, {1, "Auto"}, {3, nullptr}};
  for (const auto& c : cases) {
    std::vector<std::string> steps = {"--page", "Graphics"};
    for (int i = 0; i < c.clicks; ++i) steps.insert(steps.end(), {"--click", "BMP_T005_OutputColor"});
    steps.push_back("--ok");
    const std::string out = Sheet(steps);
    if (c.stored) {
      EXPECT_NE(out.find(std::string("stored OutputColor=") + c.stored + "\n"), std::string::npos) << out;
    } else {
      EXPECT_EQ(out.find("stored OutputColor"), std::string::npos) << out;
    }
    EXPECT_NE(out.find("result: ok\n"), std::string::npos) << out;
  }
}

TEST_F(SheetPictures, OnlyTheKnownScreenResolutionsAreTaken) {
  const ProgramRun run = Run({"sheet", "--dpi", "100", "--cancel"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("--dpi 100: not 96 or 144"), std::string::npos) << run.err;
}

// The same picture at 96 and 144 dots per inch: one and a half times larger
// at 144, and where it is magenta the page shows, as it does just left of
// the picture on the same row; no magenta pixel is left anywhere.
TEST_F(SheetPictures, ThePictureIsOneAndAHalfTimesLargerAt144DotsPerInch) {
  PictureBox sheets[2];
  const int dpis[2] = {96, 144};
  for (int i = 0; i < 2; ++i) {
    const std::string png = Path("quality" + std::to_string(dpis[i]) + ".png");
    const std::string out = Sheet({"--dpi", std::to_string(dpis[i]), "--page", "Graphics", "--png", png, "--cancel"});
    const qvtest::RgbPicture picture = qvtest::ReadPng(png);
    ASSERT_GT(picture.width, 0u) << out;
    const PictureBox sheet = PictureBoundsOf(picture, pictures::kSheetFrame);
    ASSERT_GT(sheet.width(), 0u) << "no picture at " << dpis[i];
    EXPECT_EQ(PictureBoundsOf(picture, pictures::kTransparent).width(), 0u) << "magenta left at " << dpis[i];
    const double scale = dpis[i] / 96.0;
    // The picture's own corner, the sheet being inset in it.
    const uint32_t left = sheet.left - static_cast<uint32_t>(pictures::kSheetLeft * scale + 0.5);
    const uint32_t top = sheet.top - static_cast<uint32_t>(pictures::kSheetTop * scale + 0.5);
    const uint8_t* page = picture.Pixel(left - 2, top + 20);
    const struct {
      int x;
      int y;
    } clear[] = {{1, 20}, {38, 30}, {pictures::kSheetLeft + pictures::kSheetWidth - 2, pictures::kSheetTop + 1}};
    for (const auto& p : clear) {
      const uint8_t* shown = picture.Pixel(left + static_cast<uint32_t>(p.x * scale + scale / 2),
                                           top + static_cast<uint32_t>(p.y * scale + scale / 2));
      EXPECT_TRUE(shown[0] == page[0] && shown[1] == page[1] && shown[2] == page[2])
          << dpis[i] << " at " << p.x << "," << p.y;
    }
    sheets[i] = sheet;
  }
  EXPECT_EQ(sheets[0].width(), static_cast<uint32_t>(pictures::kSheetWidth));
  EXPECT_EQ(sheets[0].height(), static_cast<uint32_t>(pictures::kSheetHeight));
  EXPECT_NEAR(sheets[1].width(), sheets[0].width() * 1.5, 1);
  EXPECT_NEAR(sheets[1].height(), sheets[0].height() * 1.5, 1);
}

}  // namespace

namespace {

// The benchmark program's report of one page refresh: the time per refresh
// and, beside it, that of a one-control page.
TEST(PageRefreshBenchmark, QvbenchReportsTheTimePerRefresh) {
  const std::filesystem::path qvbench =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bench" / "qvbench";
  if (!std::filesystem::exists(qvbench)) GTEST_SKIP() << "the build makes no " << qvbench.string();
  const std::string command =
      "'" + qvbench.string() + "' --benchmark_filter=BM_PageRefresh --benchmark_min_time=0.01 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  while (size_t read = fread(buffer, 1, sizeof(buffer), pipe)) out.append(buffer, read);
  EXPECT_EQ(pclose(pipe), 0) << out;
  EXPECT_NE(out.find("BM_PageRefresh"), std::string::npos) << out;
  EXPECT_NE(out.find("us_per_refresh="), std::string::npos) << out;
  EXPECT_NE(out.find("per_one_control_page="), std::string::npos) << out;
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
}

}  // namespace
