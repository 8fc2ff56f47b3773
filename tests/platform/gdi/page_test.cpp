// A scripted page at 300 dpi on A4: text in two faces, Bezier paths, a complex
// clip, hatch and pattern brushes, a 24-bit image and a gradient, saved as PNG
// (gdi_page.png in the test's folder of the build) and checked at chosen pixels.
#include <gtest/gtest.h>

#include <filesystem>

#include "gdi_test_util.h"

namespace {

// Draws one page in a fixed order on a white 24-bit DIB, saves it as PNG and then probes single
// pixels and counts ink in rectangles. Each element has its own area, so a probe depends on one
// drawing step alone. The DC's state carries over from step to step, which is why selected objects
// are put back and the clip is removed before the next element.
constexpr LONG kWidth = 2480, kHeight = 3508;

// A negative height asks for the size of the em: 12 points at 300 dpi are 12 * 300 / 72 = 50
// pixels, passed as -50.
HFONT Font(const char16_t* face, LONG height, LONG weight) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  // Stops one short of the array, so the zeroed last element still ends a name that is too long.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&font);
}

// The number of pixels in a rectangle that are not white.
int Inked(HDC dc, RECT r) {
  int count = 0;
  // Right and bottom are excluded. A point outside the bitmap reads as CLR_INVALID, which would
  // count as ink.
  for (LONG y = r.top; y < r.bottom; ++y)
    for (LONG x = r.left; x < r.right; ++x) count += GetPixel(dc, x, y) != RGB(255, 255, 255);
  return count;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class PageTest : public testing::Test {
 protected:
  void SetUp() override {
    page_ = std::make_unique<qvtest::DibDc>(kWidth, kHeight, 24);
    ASSERT_NE(page_->bitmap(), nullptr);
    dc_ = page_->dc();
    // A new DIB section starts out zeroed, which is black, so the page has to be whitened before
    // ink can be counted.
    ASSERT_TRUE(PatBlt(dc_, 0, 0, kWidth, kHeight, WHITENESS));
  }
  std::unique_ptr<qvtest::DibDc> page_;
  HDC dc_ = nullptr;
};

TEST_F(PageTest, ScriptedPage) {
  // A horizontal gradient from red to blue.
  TRIVERTEX ends[2] = {{100, 100, 0xFF00, 0, 0, 0}, {1100, 300, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT span{0, 1};
  ASSERT_TRUE(GradientFill(dc_, ends, 2, &span, 1, GRADIENT_FILL_RECT_H));

  // Text: 12 pt DejaVu Sans and 24 pt bold DejaVu Serif.
  const HFONT sans = Font(u"DejaVu Sans", -50, FW_NORMAL), serif = Font(u"DejaVu Serif", -100, FW_BOLD);
  SetBkMode(dc_, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(dc_, sans);
  ASSERT_TRUE(TextOutW(dc_, 100, 400, u"Hello, page", 11));
  SIZE sans_extent;
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"Hello, page", 11, &sans_extent));
  SelectObject(dc_, serif);
  ASSERT_TRUE(TextOutW(dc_, 100, 500, u"Serif 24", 8));
  SIZE serif_extent;
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"Serif 24", 8, &serif_extent));
  SelectObject(dc_, old_font);

  // A Bezier curve with a 12-pixel geometric pen.
  const HPEN blue_pen = CreatePen(PS_SOLID, 12, RGB(0, 0, 255));
  HGDIOBJ old_pen = SelectObject(dc_, blue_pen);
  const POINT curve[4] = {{100, 800}, {500, 600}, {900, 1000}, {1300, 800}};
  ASSERT_TRUE(PolyBezier(dc_, curve, 4));
  SelectObject(dc_, old_pen);

  // A hatch through a complex clip: an ellipse and a bar, with a hole.
  const HRGN clip = CreateEllipticRgn(1500, 600, 2300, 1400);
  const HRGN bar = CreateRectRgn(1400, 1300, 2400, 1500), hole = CreateRectRgn(1850, 950, 1950, 1050);
  ASSERT_EQ(CombineRgn(clip, clip, bar, RGN_OR), COMPLEXREGION);
  ASSERT_EQ(CombineRgn(clip, clip, hole, RGN_DIFF), COMPLEXREGION);
  // The DC takes a copy of the region, so clip remains the test's to delete.
  ASSERT_EQ(SelectClipRgn(dc_, clip), COMPLEXREGION);
  // Undoes the transparent mode set for the text, so that the gaps of the hatch are painted in the
  // background colour.
  SetBkMode(dc_, OPAQUE);
  const HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
  const RECT hatch_area{1300, 500, 2480, 1600};
  ASSERT_TRUE(FillRect(dc_, &hatch_area, hatch));
  SelectClipRgn(dc_, nullptr);

  // A monochrome checker pattern: 0 bits in the text colour, 1 bits in the background.
  const BYTE checker[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
  // Rows are padded to 16 bits, hence the zero after each pattern byte. 0x55 starts with a 0 bit,
  // so the first pixel of row 0 takes the text colour.
  const HBITMAP checker_bits = CreateBitmap(8, 8, 1, 1, checker);
  const HBRUSH pattern = CreatePatternBrush(checker_bits);
  SetTextColor(dc_, RGB(255, 0, 0));
  HGDIOBJ old_brush = SelectObject(dc_, pattern);
  // Without an outline, the pixels near the rectangle's corner show the pattern alone.
  old_pen = SelectObject(dc_, GetStockObject(NULL_PEN));
  ASSERT_TRUE(Rectangle(dc_, 100, 1700, 900, 2100));
  SelectObject(dc_, old_pen);
  SelectObject(dc_, old_brush);

  // A 64x64 24-bit bottom-up image, stretched four times.
  qvtest::DibInfo info = qvtest::MakeDibInfo(64, 64, 24);
  std::vector<BYTE> image(64 * 64 * 3);
  for (int row = 0; row < 64; ++row) {
    // The first row in memory is the bottom one, so row 0 gets the colours for y = 63.
    const int y = 63 - row;
    for (int x = 0; x < 64; ++x) {
      // A row is 64 * 3 = 192 bytes, already a multiple of four, so no padding is needed; the
      // bytes run blue, green, red.
      BYTE* p = &image[(row * 64 + x) * 3];
      p[0] = 128;
      p[1] = static_cast<BYTE>(y * 4);
      p[2] = static_cast<BYTE>(x * 4);
    }
  }
  // The result counts source scan lines, 64, not the 256 rows drawn.
  ASSERT_EQ(StretchDIBits(dc_, 1000, 1700, 256, 256, 0, 0, 64, 64, image.data(), reinterpret_cast<BITMAPINFO*>(&info),
                          DIB_RGB_COLORS, SRCCOPY),
            64);

  // A filled ellipse with a thick outline.
  const HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  const HPEN black_pen = CreatePen(PS_SOLID, 10, RGB(0, 0, 0));
  old_brush = SelectObject(dc_, yellow);
  old_pen = SelectObject(dc_, black_pen);
  ASSERT_TRUE(Ellipse(dc_, 1500, 1700, 2300, 2500));
  SelectObject(dc_, old_pen);
  SelectObject(dc_, old_brush);

  const std::string png = (std::filesystem::current_path() / "gdi_page.png").string();
  ASSERT_TRUE(qvplat::SaveBitmapPng(page_->bitmap(), png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);

  EXPECT_TRUE(Near(GetPixel(dc_, 100, 200), RGB(255, 0, 0), 2));
  EXPECT_TRUE(Near(GetPixel(dc_, 1099, 200), RGB(0, 0, 255), 2));
  // Halfway from 100 to 1100, each channel is near half of 0xFF00, about 127.
  EXPECT_TRUE(Near(GetPixel(dc_, 600, 200), RGB(127, 0, 128), 3));
  EXPECT_EQ(GetPixel(dc_, 1100, 200), RGB(255, 255, 255));

  EXPECT_GT(Inked(dc_, RECT{100, 400, 100 + sans_extent.cx, 400 + sans_extent.cy}), 500);
  EXPECT_GT(Inked(dc_, RECT{100, 500, 100 + serif_extent.cx, 500 + serif_extent.cy}), 4 * 500);
  EXPECT_EQ(Inked(dc_, RECT{100 + serif_extent.cx + 5, 400, 100 + serif_extent.cx + 200, 600}), 0);
  EXPECT_GT(serif_extent.cy, 2 * sans_extent.cy - 10);

  // The curve's midpoint: x = (100 + 3 * 500 + 3 * 900 + 1300) / 8 = 700 and y = (800 + 3 * 600 +
  // 3 * 1000 + 800) / 8 = 800.
  EXPECT_EQ(GetPixel(dc_, 700, 800), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc_, 700, 830), RGB(255, 255, 255));

  // The pattern repeats every 8 pixels: 1907 and 707 both leave 3, on a line, while 1905 and 705
  // leave 1, in a gap.
  EXPECT_EQ(GetPixel(dc_, 1907, 707), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(dc_, 1905, 705), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc_, 1904, 1000), RGB(255, 255, 255));
  // Inside the filled rectangle, but outside both the ellipse and the bar, so the clip keeps it
  // white.
  EXPECT_EQ(GetPixel(dc_, 1350, 600), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc_, 2395, 1403), RGB(0, 128, 0));
  EXPECT_EQ(Inked(dc_, RECT{1860, 960, 1940, 1040}), 0);

  EXPECT_EQ(GetPixel(dc_, 104, 1704), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 105, 1704), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc_, 105, 1705), RGB(255, 0, 0));

  // Each source pixel covers 4 by 4 on the page, so this lands in source pixel (10, 20), with red
  // 40 and green 80.
  EXPECT_EQ(GetPixel(dc_, 1000 + 4 * 10 + 1, 1700 + 4 * 20 + 1), RGB(40, 80, 128));
  EXPECT_EQ(GetPixel(dc_, 1000 + 4 * 63, 1700 + 4 * 63), RGB(252, 252, 128));

  EXPECT_EQ(GetPixel(dc_, 1900, 2100), RGB(255, 255, 0));
  // The 10-pixel pen is centred on the edge at x = 1500, so 1502 lies in the outline and 1490
  // outside it.
  EXPECT_EQ(GetPixel(dc_, 1502, 2100), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc_, 1490, 2100), RGB(255, 255, 255));

  // Deleting fails for an object still selected into a DC, so this also checks that each pen,
  // brush and font was put back.
  for (HGDIOBJ object : std::initializer_list<HGDIOBJ>{sans, serif, blue_pen, clip, bar, hole, hatch, checker_bits,
                                                       pattern, yellow, black_pen}) {
    EXPECT_TRUE(DeleteObject(object));
  }
}

}  // namespace
