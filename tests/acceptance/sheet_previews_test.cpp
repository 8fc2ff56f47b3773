// The pictures of the printing preferences follow the settings as a person
// reads them: the Basic page's finishing picture shows the sheet upright or
// lying and the pages a sheet holds as the Layout page's picture does, each
// page inside its sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/pclxl_interpreter.h"
#include "support/sheet_fixture.h"

namespace {

using Colour = std::array<uint8_t, 3>;

// Both pictures frame their sheet in this blue; the Basic page frames each
// page image in a grey, the Layout page its cells in a lighter one.
constexpr Colour kSheetFrame{30, 90, 150};
constexpr Colour kBasicCell{120, 120, 120};
constexpr Colour kLayoutCell{200, 200, 200};

bool Is(const qvtest::RgbPicture& picture, uint32_t x, uint32_t y, const Colour& colour) {
  const uint8_t* pixel = picture.Pixel(x, y);
  return pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2];
}

qvtest::PictureBox BoxOf(const qvtest::RgbPicture& picture, const Colour& colour) {
  qvtest::PictureBox box{picture.width, picture.height, 0, 0};
  for (uint32_t y = 0; y < picture.height; ++y)
    for (uint32_t x = 0; x < picture.width; ++x)
      if (Is(picture, x, y, colour))
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
  return box;
}

// The frames of that colour inside the box, each a ring of touching pixels.
int FramesIn(const qvtest::RgbPicture& picture, const qvtest::PictureBox& box, const Colour& colour) {
  std::set<std::pair<uint32_t, uint32_t>> seen;
  int frames = 0;
  for (uint32_t y = box.top; y < box.bottom; ++y)
    for (uint32_t x = box.left; x < box.right; ++x) {
      if (!Is(picture, x, y, colour) || !seen.insert({x, y}).second) continue;
      ++frames;
      std::vector<std::pair<uint32_t, uint32_t>> open = {{x, y}};
      while (!open.empty()) {
        const auto [px, py] = open.back();
        open.pop_back();
        for (uint32_t ny = py - 1; ny <= py + 1; ++ny)
          for (uint32_t nx = px - 1; nx <= px + 1; ++nx)
            if (nx >= box.left && nx < box.right && ny >= box.top && ny < box.bottom && Is(picture, nx, ny, colour) &&
                seen.insert({nx, ny}).second)
              open.push_back({nx, ny});
      }
    }
  return frames;
}

struct Shown {
  bool lying;
  int pages;
};

Shown ShownIn(const std::string& png, const Colour& cell) {
  const qvtest::RgbPicture picture = qvtest::ReadPng(png);
  const qvtest::PictureBox sheet = BoxOf(picture, kSheetFrame);
  if (sheet.Empty()) return {false, 0};
  return {sheet.right - sheet.left > sheet.bottom - sheet.top, FramesIn(picture, sheet, cell)};
}

class SheetPreviews : public qvtest::SheetFixture {};

TEST_F(SheetPreviews, TheBasicPagesPictureOfLandscapeAndFourUpMatchesTheLayoutPages) {
  const struct {
    const char* orientation;
    const char* pages;
    Shown shown;
  } kCases[] = {
      {"Portrait", "None", {false, 1}},
      {"Landscape", "None", {true, 1}},
      {"Portrait", "4Up", {false, 4}},
      {"Landscape", "4Up", {true, 4}},
      // Two and eight pages turn the sheet.
      {"Portrait", "2Up", {true, 2}},
      {"Landscape", "8Up", {false, 8}},
  };
  for (const auto& c : kCases) {
    const std::string name = std::string(c.orientation) + "-" + c.pages;
    // One-sided, so that no binding edge is drawn beside the pages.
    Keep({"Duplex=None", std::string("Orientation=") + c.orientation, std::string("MultipleUp=") + c.pages});
    const std::string basic = Path(name + "-basic.png"), layout = Path(name + "-layout.png");
    Sheet({"--page", "Basic", "--png", basic, "--page", "Layout", "--png", layout});
    const Shown onBasic = ShownIn(basic, kBasicCell), onLayout = ShownIn(layout, kLayoutCell);
    EXPECT_EQ(onLayout.lying, c.shown.lying) << name;
    EXPECT_EQ(onLayout.pages, c.shown.pages) << name;
    EXPECT_EQ(onBasic.lying, onLayout.lying) << name;
    EXPECT_EQ(onBasic.pages, onLayout.pages) << name;
    // No page image runs over its sheet's edge.
    const qvtest::RgbPicture picture = qvtest::ReadPng(basic);
    const qvtest::PictureBox sheet = BoxOf(picture, kSheetFrame), pages = BoxOf(picture, kBasicCell);
    EXPECT_TRUE(pages.left > sheet.left && pages.top > sheet.top && pages.right < sheet.right &&
                pages.bottom < sheet.bottom)
        << name;
  }
}

}  // namespace
