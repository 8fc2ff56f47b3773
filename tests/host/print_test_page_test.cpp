// The built-in test page drawn on an A4 page of a bitmap DC (saved as
// print_test_page.png in the test's folder of the build for a look): every
// sample is labelled and inks its area, and chosen pixels of the samples
// show what each kind of drawing must give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/print/test_page.h"
#include "platform/gdi/gdi_test_util.h"

namespace {

// A4 at the 96 dots an inch a memory DC reports.
constexpr LONG kWidth = 794, kHeight = 1123;
// The colour WHITENESS leaves in SetUp; a pixel of exactly this value counts as bare page.
constexpr COLORREF kPaperWhite = RGB(255, 255, 255);

// Compares red, green and blue separately, so a tolerance of 3 allows each to be off by 3 at once;
// 0 asks for the exact colour.
bool NearColour(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// A COLORREF holds red in its lowest byte, so printing it as one number would reverse the
// channels. Taken apart, RGB(0, 160, 0) reads #00A000 in a failure message.
std::string ColourHex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

// Each test gets a freshly drawn page and then only reads pixels back from it. Positions come from
// TestPageSampleArea on the same DC the page was drawn on, so they follow the layout instead of
// repeating its coordinates.
class TestPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(page_.bitmap(), nullptr);
    // Ink is told from bare page by comparing with white, so the whole page is whitened before
    // anything is drawn.
    ASSERT_TRUE(PatBlt(page_.dc(), 0, 0, kWidth, kHeight, WHITENESS));
    qvhost::TestPage test_page;
    ASSERT_EQ(test_page.Paginate(page_.dc()), 1);
    ASSERT_TRUE(test_page.DrawPage(page_.dc(), 0));
  }

  // ADD_FAILURE records the mistake without stopping, since a fatal assertion cannot be used in a
  // function that returns a value. The caller then goes on with sample 0, so a wrong label may
  // also bring failures about the wrong sample.
  size_t SampleIndex(std::u16string_view label) const {
    const auto samples = qvhost::TestPageSamples();
    for (size_t i = 0; i < samples.size(); ++i)
      if (samples[i].label == label) return i;
    ADD_FAILURE() << "no sample so labelled";
    return 0;
  }

  // The pixel at a fraction of the sample's area.
  COLORREF PixelOf(std::u16string_view label, double fx, double fy) const {
    const RECT area = qvhost::TestPageSampleArea(page_.dc(), SampleIndex(label));
    // The offset is cut to a whole pixel: in an area from 20 to 220, a fraction of 0.5 gives 120.
    // Fractions from 0 to below 1 stay inside the area, whose right and bottom edges are
    // exclusive.
    return GetPixel(page_.dc(), area.left + static_cast<LONG>((area.right - area.left) * fx),
                    area.top + static_cast<LONG>((area.bottom - area.top) * fy));
  }

  // Counts the pixels for which match is true, leaving out the right and bottom edges. The
  // rectangle must lie on the page: beyond the bitmap GetPixel returns CLR_INVALID, which Inked
  // would count as ink. As match is a plain function pointer, a lambda passed here cannot capture.
  int CountPixels(const RECT& r, bool (*match)(COLORREF)) const {
    int count = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) count += match(GetPixel(page_.dc(), x, y));
    return count;
  }

  // With 24 bits a pixel, colours are stored without rounding, which lets most samples be checked
  // with a tolerance of 0.
  qvtest::DibDc page_{kWidth, -kHeight, 24};
};

bool Inked(COLORREF c) { return c != kPaperWhite; }

TEST_F(TestPageTest, EverySampleIsLabelledAndDrawnInItsOwnArea) {
  const std::string png = (std::filesystem::current_path() / "print_test_page.png").string();
  EXPECT_TRUE(qvplat::SaveBitmapPng(page_.bitmap(), png));
  const auto samples = qvhost::TestPageSamples();
  // Adding or removing a sample means changing this count.
  ASSERT_EQ(samples.size(), 24u);
  RECT previous{};
  for (size_t i = 0; i < samples.size(); ++i) {
    const RECT area = qvhost::TestPageSampleArea(page_.dc(), i);
    ASSERT_LT(area.left, area.right);
    ASSERT_LT(area.top, area.bottom);
    EXPECT_GE(area.left, 0);
    EXPECT_LE(area.right, kWidth);
    EXPECT_LE(area.bottom, kHeight);
    // Samples stand three to a row. Cells 1 and 2 of a row are compared with the one before; cell
    // 0 starts again at the left, so it has no neighbour to compare with.
    if (i % 3) {
      EXPECT_GE(area.left, previous.right) << "cells of a row side by side";
    }
    previous = area;
    // The label is looked for in a strip nine pixels high just above the area: for an area
    // starting at row 100, rows 89 to 97. Stopping two pixels short keeps the sample's own edge
    // out of the count.
    const RECT label{area.left, area.top - 11, area.right, area.top - 2};
    EXPECT_GT(CountPixels(label, Inked), 20) << "sample " << i << " has its label";
    EXPECT_GT(CountPixels(area, Inked), 50) << "sample " << i << " draws";
  }
}

TEST_F(TestPageTest, SamplesShowWhatTheirDrawingGives) {
  constexpr COLORREF kTeal = RGB(0, 150, 150);
  // Each case names a point by fractions of its sample's area, so it holds wherever the cell lies.
  // The two polygon samples are read at the same points: 0.5, 0.55 is paper under alternate fill
  // but teal under winding fill. Gradients and blends get a tolerance, because their values depend
  // on rounding and on the exact position.
  const struct {
    std::u16string_view label;
    double fx, fy;
    COLORREF colour;
    int tolerance;
  } cases[] = {
      {u"Rectangles", 0.15, 0.5, RGB(120, 170, 255), 0},
      {u"Rectangles", 0.5, 0.5, kPaperWhite, 0},
      {u"Rectangles", 0.85, 0.5, RGB(0, 160, 0), 0},
      {u"Rounded rectangles", 0.22, 0.5, RGB(150, 80, 200), 0},
      {u"Rounded rectangles", 0.77, 0.5, kPaperWhite, 0},
      {u"Rounded rectangles", 0.004, 0.105, kPaperWhite, 0},
      {u"Ellipses", 0.3, 0.5, RGB(255, 230, 0), 0},
      {u"Polygon, alternate fill", 0.5, 0.12, kTeal, 0},
      {u"Polygon, alternate fill", 0.5, 0.55, kPaperWhite, 0},
      {u"Polygon, winding fill", 0.5, 0.12, kTeal, 0},
      {u"Polygon, winding fill", 0.5, 0.55, kTeal, 0},
      {u"Pattern and solid brushes", 0.535, 0.5, RGB(255, 0, 0), 0},
      {u"Pattern and solid brushes", 0.725, 0.5, RGB(0, 160, 0), 0},
      {u"Pattern and solid brushes", 0.915, 0.5, RGB(0, 0, 255), 0},
      {u"Clip to a rectangle", 0.5, 0.5, RGB(255, 0, 0), 0},
      {u"Clip to a rectangle", 0.1, 0.5, kPaperWhite, 0},
      {u"Clip to a complex region", 0.45, 0.5, kPaperWhite, 0},
      {u"Clip to a complex region", 0.9, 0.1, kPaperWhite, 0},
      {u"Opaque text background", 0.97, 0.9, RGB(160, 230, 255), 0},
      {u"Gradient fills", 0.005, 0.5, RGB(255, 0, 0), 12},
      {u"Gradient fills", 0.3, 0.5, RGB(0, 0, 255), 12},
      {u"Gradient fills", 0.5, 0.01, RGB(0, 160, 0), 12},
      {u"Gradient fills", 0.5, 0.99, RGB(255, 255, 0), 12},
      // Top-left of the 8-bit picture: palette entry 0; top-right: entry 15.
      {u"Bitmaps of 1, 4 and 8 bpp", 2 / 3.0 + 0.01, 0.02, RGB(0, 0, 128), 0},
      {u"Bitmaps of 1, 4 and 8 bpp", 2 / 3.0 + 0.27, 0.02, RGB(255, 0, 128), 0},
      // The 1-bit checker's bottom-left square is palette entry 1, the one beside it entry 0.
      {u"Bitmaps of 1, 4 and 8 bpp", 0.08, 0.76, RGB(0, 0, 0), 0},
      // The 24-bit picture is bottom-up: its top row is the last in memory.
      {u"Bitmaps of 24 and 32 bpp, stretched", 0.005, 0.01, RGB(0, 248, 128), 0},
      {u"Raster operations", 0.08, 0.32, RGB(255, 0, 0), 0},
      {u"Raster operations", 0.33, 0.32, RGB(0, 0, 0), 0},
      {u"Raster operations", 0.58, 0.32, RGB(255, 90, 255), 0},
      {u"Raster operations", 0.83, 0.32, RGB(255, 90, 255), 0},
      {u"Raster operations", 0.08, 0.82, RGB(0, 255, 255), 0},
      {u"Mask blit", 0.45, 0.35, RGB(255, 0, 0), 0},
      {u"Mask blit", 0.55, 0.65, RGB(255, 0, 255), 0},
      {u"Alpha blend", 0.24, 0.3, RGB(255, 127, 127), 3},
      {u"Alpha blend", 0.24, 0.7, RGB(127, 0, 0), 3},
      {u"Alpha blend", 0.56, 0.3, kPaperWhite, 12},
      {u"Alpha blend", 0.97, 0.3, RGB(0, 0, 255), 12},
      {u"Transparent blit", 0.5, 0.5, RGB(0, 160, 0), 0},
  };
  for (const auto& c : cases) {
    const COLORREF pixel = PixelOf(c.label, c.fx, c.fy);
    // An expectation rather than an assertion, so one run reports every wrong pixel.
    EXPECT_TRUE(NearColour(pixel, c.colour, c.tolerance))
        << std::string(c.label.begin(), c.label.end()) << " at " << c.fx << ", " << c.fy << ": " << ColourHex(pixel)
        << " instead of " << ColourHex(c.colour);
  }
  // Inside the complex clip the gradient shows, outside it the page.
  EXPECT_NE(PixelOf(u"Clip to a complex region", 0.12, 0.5), kPaperWhite);
  EXPECT_NE(PixelOf(u"Clip to a complex region", 0.85, 0.5), kPaperWhite);
  EXPECT_NE(PixelOf(u"Mask blit", 0.31, 0.04), RGB(255, 0, 0)) << "the mask keeps the page outside its disc";
  EXPECT_NE(PixelOf(u"Bitmaps of 1, 4 and 8 bpp", 0.01, 0.76), RGB(0, 0, 0)) << "the checker's other colour";
}

TEST_F(TestPageTest, TransparentColourNeverReachesThePage) {
  const RECT area = qvhost::TestPageSampleArea(page_.dc(), SampleIndex(u"Transparent blit"));
  // The tolerance of 40 also catches magenta that was mixed slightly with its neighbours, not just
  // the exact key colour.
  EXPECT_EQ(CountPixels(area, [](COLORREF c) { return NearColour(c, RGB(255, 0, 255), 40); }), 0);
  // An area left blank would pass the check above, so the picture's green must be there too.
  EXPECT_GT(CountPixels(area, [](COLORREF c) { return c == RGB(0, 160, 0); }), 100);
}

TEST(TestPage, OnlyItsOnePageIsDrawn) {
  qvtest::DibDc page(200, -200, 24);
  const qvhost::TestPage test_page;
  // Pages count from 0, so 1 is already past the only page.
  EXPECT_FALSE(test_page.DrawPage(page.dc(), 1));
  EXPECT_FALSE(test_page.DrawPage(page.dc(), -1));
  EXPECT_EQ(test_page.Name(), u"Test page");
}

}  // namespace
