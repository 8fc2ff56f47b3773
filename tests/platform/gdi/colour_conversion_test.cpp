// Transfers between colour and monochrome bitmaps, pixel by pixel, and the
// screen resolution that display and memory DCs report.
#include <gtest/gtest.h>

#include <win/testing.h>
#include <win/winuser.h>

#include <cstring>

#include "gdi_test_util.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A monochrome device bitmap in a memory DC.
class MonoBitmapDc {
 public:
  explicit MonoBitmapDc(int width) : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateBitmap(width, 1, 1, 1, nullptr)) {
    old_ = SelectObject(dc_, bitmap_);
  }
  ~MonoBitmapDc() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

void FillRow(qvtest::DibDc& dib, const std::vector<COLORREF>& row) {
  for (size_t x = 0; x < row.size(); ++x) SetPixel(dib.dc(), static_cast<int>(x), 0, row[x]);
}

// A source pixel that equals the source DC's background colour gives 1
// (white), every other pixel 0, however near it is; the destination DC's
// colours play no part.
TEST(ColourConversionTest, ColourToMonochromeMarksTheSourceBackgroundColour) {
  const std::vector<COLORREF> row = {kMagenta, RGB(255, 255, 255), RGB(0, 0, 0), RGB(254, 0, 255), kMagenta};
  struct Case {
    COLORREF source_back;
    std::vector<COLORREF> expected;
  };
  const COLORREF w = RGB(255, 255, 255), b = RGB(0, 0, 0);
  const Case cases[] = {
      {kMagenta, {w, b, b, b, w}}, {RGB(255, 255, 255), {b, w, b, b, b}}, {RGB(0, 0, 0), {b, b, w, b, b}}};
  for (const Case& c : cases) {
    qvtest::DibDc source(5, -1, 32);
    FillRow(source, row);
    SetBkColor(source.dc(), c.source_back);
    MonoBitmapDc mono(5);
    SetBkColor(mono.dc(), RGB(0, 0, 0));
    SetTextColor(mono.dc(), RGB(255, 255, 255));
    ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 5, 1, source.dc(), 0, 0, SRCCOPY));
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(GetPixel(mono.dc(), x, 0), c.expected[x]) << "back " << c.source_back << " x " << x;
  }
}

// A monochrome source's 1 takes the destination DC's background colour and
// its 0 the destination's text colour; the source DC's colours play no part.
TEST(ColourConversionTest, MonochromeToColourTakesTheDestinationColours) {
  qvtest::DibDc colour(4, -1, 32);
  FillRow(colour, {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)});
  MonoBitmapDc mono(4);
  ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY));  // white gives 1
  SetBkColor(mono.dc(), RGB(9, 9, 9));
  SetTextColor(mono.dc(), RGB(8, 8, 8));
  qvtest::DibDc dest(4, -1, 32);
  SetBkColor(dest.dc(), RGB(10, 20, 30));
  SetTextColor(dest.dc(), RGB(40, 50, 60));
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 4, 1, mono.dc(), 0, 0, SRCCOPY));
  const COLORREF back = RGB(10, 20, 30), text = RGB(40, 50, 60);
  const COLORREF expected[] = {back, text, back, text};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dest.dc(), x, 0), expected[x]) << "x " << x;
}

// The transparent drawing the picture controls use: a mask of the magenta
// pixels, its inverse, the image whitened there (MERGEPAINT), then the
// inverse mask with SRCPAINT and the image with SRCAND over a background,
// which shows through exactly where the image was magenta.
TEST(ColourConversionTest, MagentaMaskLetsTheBackgroundThrough) {
  const std::vector<COLORREF> image_row = {kMagenta, RGB(0, 0, 255), kMagenta, RGB(12, 200, 7), RGB(255, 255, 255)};
  const int width = static_cast<int>(image_row.size());
  qvtest::DibDc image(width, -1, 32);
  FillRow(image, image_row);
  MonoBitmapDc mask(width);
  SetBkColor(image.dc(), kMagenta);
  ASSERT_TRUE(BitBlt(mask.dc(), 0, 0, width, 1, image.dc(), 0, 0, SRCCOPY));
  qvtest::DibDc inverse(width, -1, 32);
  ASSERT_TRUE(BitBlt(inverse.dc(), 0, 0, width, 1, mask.dc(), 0, 0, NOTSRCCOPY));
  ASSERT_TRUE(BitBlt(image.dc(), 0, 0, width, 1, inverse.dc(), 0, 0, MERGEPAINT));
  qvtest::DibDc scene(width, -1, 32);
  FillRow(scene, {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12), RGB(13, 14, 15)});
  ASSERT_TRUE(BitBlt(scene.dc(), 0, 0, width, 1, inverse.dc(), 0, 0, SRCPAINT));
  ASSERT_TRUE(BitBlt(scene.dc(), 0, 0, width, 1, image.dc(), 0, 0, SRCAND));
  const COLORREF expected[] = {RGB(1, 2, 3), RGB(0, 0, 255), RGB(7, 8, 9), RGB(12, 200, 7), RGB(255, 255, 255)};
  for (int x = 0; x < width; ++x) EXPECT_EQ(GetPixel(scene.dc(), x, 0), expected[x]) << "x " << x;
}

TEST(ScreenDpiTest, DisplayAndMemoryDcsReportTheScreenResolution) {
  for (int dpi : {144, 96}) {
    ASSERT_TRUE(qvtest::SetScreenDpi(dpi));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), dpi);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), dpi);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), dpi);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  ASSERT_TRUE(qvtest::SetScreenDpi(144));
  EXPECT_FALSE(qvtest::SetScreenDpi(0));
  EXPECT_FALSE(qvtest::SetScreenDpi(100000));
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 144);
  qvtest::Reset();
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
}

}  // namespace
