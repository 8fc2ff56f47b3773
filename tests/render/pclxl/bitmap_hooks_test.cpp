// Pictures drawn on a printer DC of the sample printer reach the render
// plug-in's bitmap hooks (librendplug.so loaded by the core driver) and
// print as images that, put back on the page, equal pixel for pixel what the
// engine draws of the same calls: every source depth with and without a
// palette, top-down and bottom-up, stretched and clipped; fills
// by raster operation and brush rectangles; transfers that keep part of
// the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "printed_page_fixture.h"

namespace {

using qvtest::Rgb;

constexpr LONG kWidth = 37, kHeight = 23;

// A DIB of the depth whose pixel (x, y) (counted from the top) has a colour
// that tells it from its neighbours: indices into a palette for depths up
// to 8, packed colours above.
struct Dib {
  std::vector<BYTE> info;
  std::vector<BYTE> bits;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

Dib MakeDib(WORD bpp, bool topDown) {
  const DWORD colors = bpp <= 8 ? 1u << bpp : 0;
  Dib dib;
  dib.info.resize(sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD));
  const BITMAPINFOHEADER header{sizeof header, kWidth, topDown ? -kHeight : kHeight, 1, bpp, BI_RGB, 0, 0, 0,
                                colors,        0};
  std::memcpy(dib.info.data(), &header, sizeof header);
  auto* palette = reinterpret_cast<RGBQUAD*>(dib.info.data() + sizeof header);
  for (DWORD i = 0; i < colors; ++i) palette[i] = RGBQUAD{BYTE(i * 37 + 11), BYTE(255 - i * 13), BYTE(i * 89 + 3), 0};
  const LONG stride = (kWidth * bpp + 31) / 32 * 4;
  dib.bits.assign(size_t(stride) * kHeight, 0);
  for (LONG y = 0; y < kHeight; ++y) {
    BYTE* row = dib.bits.data() + size_t(topDown ? y : kHeight - 1 - y) * stride;
    for (LONG x = 0; x < kWidth; ++x) {
      const DWORD value = DWORD(x * 7 + y * 31 + x * y);
      switch (bpp) {
        case 1:
        case 4:
        case 8: {
          const DWORD index = value % colors;
          row[x * bpp / 8] |= BYTE(index << (8 - bpp - (x * bpp) % 8));
          break;
        }
        case 16: {
          // Five-bit levels the engine's drawing and its colour translation
          // widen to the same eight bits (they round the others apart).
          static constexpr WORD kLevels[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 14, 15, 18, 19, 23, 27, 31};
          const auto level = [&](DWORD v) { return kLevels[v % std::size(kLevels)]; };
          const WORD pixel = WORD(level(value) << 10 | level(value * 3 + 1) << 5 | level(value * 7 + 2));
          std::memcpy(row + x * 2, &pixel, 2);
          break;
        }
        default:
          for (int k = 0; k < bpp / 8; ++k) row[x * (bpp / 8) + k] = BYTE(value * (k + 3) + k * 50);
      }
    }
  }
  return dib;
}

class BitmapHooks : public qvtest::PrintedPageTest {};

TEST_F(BitmapHooks, PicturesOfEveryDepthPrintAsTheEngineDrawsThem) {
  const struct {
    WORD bpp;
    bool topDown;
    RECT to;  // left, top, width, height
    bool clipped;
  } cases[] = {
      {1, false, {10, 20, kWidth, kHeight}, false},        {4, true, {10, 20, kWidth, kHeight}, false},
      {8, false, {10, 20, kWidth, kHeight}, false},        {16, true, {10, 20, kWidth, kHeight}, false},
      {24, false, {10, 20, kWidth, kHeight}, false},       {32, true, {10, 20, kWidth, kHeight}, false},
      {8, true, {5, 7, kWidth * 3, kHeight * 2}, false},   {24, true, {5, 7, kWidth * 4, kHeight * 3}, false},
      {8, false, {10, 20, kWidth * 2, kHeight * 2}, true}, {32, false, {10, 20, kWidth, kHeight}, true},
  };
  for (const auto& c : cases) {
    const Dib dib = MakeDib(c.bpp, c.topDown);
    const auto draw = [&](HDC dc) {
      if (c.clipped) IntersectClipRect(dc, 20, 25, 40, 50);
      EXPECT_NE(StretchDIBits(dc, c.to.left, c.to.top, c.to.right, c.to.bottom, 0, 0, kWidth, kHeight, dib.bits.data(),
                              dib.Info(), DIB_RGB_COLORS, SRCCOPY),
                0);
    };
    EXPECT_EQ(Difference(draw), "") << c.bpp << " bpp, " << (c.topDown ? "top-down" : "bottom-up") << ", to "
                                    << c.to.right << " x " << c.to.bottom << (c.clipped ? ", clipped" : "");
  }
}

TEST_F(BitmapHooks, FillsByRasterOperationPrintAsTheEngineDrawsThem) {
  const struct {
    const char* name;
    DWORD rop;
  } cases[] = {{"black", BLACKNESS},
               {"white", WHITENESS},
               {"brush", PATCOPY},
               {"inverted", DSTINVERT},
               {"brush inverted", PATINVERT}};
  for (const auto& c : cases) {
    const auto draw = [&](HDC dc) {
      const HBRUSH red = CreateSolidBrush(RGB(200, 30, 60));
      HGDIOBJ old = SelectObject(dc, red);
      EXPECT_TRUE(PatBlt(dc, 30, 30, 200, 100, PATCOPY));
      EXPECT_TRUE(PatBlt(dc, 60, 50, 100, 150, c.rop));
      SelectObject(dc, old);
      DeleteObject(red);
    };
    EXPECT_EQ(Difference(draw), "") << c.name;
  }
}

TEST_F(BitmapHooks, AFillCutByARectangleClipIsCutByHand) {
  const auto draw = [](HDC dc) {
    IntersectClipRect(dc, 50, 40, 120, 90);
    EXPECT_TRUE(PatBlt(dc, 30, 30, 200, 100, BLACKNESS));
  };
  EXPECT_EQ(Difference(draw), "");
}

TEST_F(BitmapHooks, AHatchBrushPrintsAsTheHatchCellInkOnItsBackground) {
  const auto records = PrintedRecords([](HDC dc) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 200));
    const HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 160));
    HGDIOBJ old = SelectObject(dc, hatch);
    EXPECT_TRUE(PatBlt(dc, 30, 30, 200, 100, PATCOPY));
    SelectObject(dc, old);
    DeleteObject(hatch);
  });
  const auto pattern =
      std::find_if(records.begin(), records.end(), [](const auto& r) { return r.name == "BeginRastPattern"; });
  ASSERT_NE(pattern, records.end());
  const auto* palette = std::prev(pattern)->Find("PaletteData");
  ASSERT_NE(palette, nullptr);
  // Index 0 colours the cell's 0 bits, its lines.
  EXPECT_EQ(palette->value.elements, (std::vector<double>{0, 0, 160, 255, 255, 200}));
  const auto rows = std::next(pattern);
  ASSERT_EQ(rows->name, "ReadRastPattern");
  ASSERT_EQ(rows->data.size(), 64u);
  EXPECT_EQ(rows->data[7 * 4], 0x00) << "row 7 of the cross is all line";
  EXPECT_EQ(rows->data[0], 0xFE);
  const auto rectangle = std::find_if(pattern, records.end(), [](const auto& r) { return r.name == "Rectangle"; });
  EXPECT_NE(rectangle, records.end());
}

// Transfers that keep part of the page go to the engine (masked raster
// operations, and colour keys while the printer does not take them); the
// page keeps its own pixels where the drawing leaves them.
TEST_F(BitmapHooks, TransfersThatKeepPartOfThePagePrintAsTheEngineDrawsThem) {
  constexpr DWORD kKeep = 0x00AA0029;
  HDC memory = CreateCompatibleDC(nullptr);
  const Dib dib = MakeDib(24, true);
  void* pixels = nullptr;
  HBITMAP picture = CreateDIBSection(memory, dib.Info(), DIB_RGB_COLORS, &pixels, nullptr, 0);
  ASSERT_NE(picture, nullptr);
  std::memcpy(pixels, dib.bits.data(), dib.bits.size());
  HGDIOBJ old = SelectObject(memory, picture);
  // The mask: 1 in a diamond.
  const size_t rowBytes = (kWidth + 15) / 16 * 2;
  std::vector<BYTE> bits(rowBytes * kHeight, 0);
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      if (std::abs(x - kWidth / 2) + std::abs(y - kHeight / 2) < kHeight / 2)
        bits[y * rowBytes + x / 8] |= BYTE(0x80 >> x % 8);
  HBITMAP mask = CreateBitmap(kWidth, kHeight, 1, 1, bits.data());
  const COLORREF key = GetPixel(memory, 0, 0);
  const struct {
    const char* name;
    std::function<BOOL(HDC)> transfer;
  } cases[] = {
      {"mask blit, the source where the mask is 1",
       [&](HDC dc) {
         return MaskBlt(dc, 50, 40, kWidth, kHeight, memory, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, kKeep));
       }},
      {"mask blit, the source where the mask is 0",
       [&](HDC dc) {
         return MaskBlt(dc, 50, 40, kWidth, kHeight, memory, 0, 0, mask, 0, 0, MAKEROP4(kKeep, SRCCOPY));
       }},
      {"transparent blit, stretched",
       [&](HDC dc) { return TransparentBlt(dc, 50, 40, kWidth * 3, kHeight * 3, memory, 0, 0, kWidth, kHeight, key); }},
  };
  for (const auto& c : cases) {
    const auto draw = [&](HDC dc) {
      const HBRUSH blue = CreateSolidBrush(RGB(0, 60, 200));
      HGDIOBJ previous = SelectObject(dc, blue);
      EXPECT_TRUE(PatBlt(dc, 30, 30, 60, 150, PATCOPY));
      SelectObject(dc, previous);
      DeleteObject(blue);
      EXPECT_TRUE(c.transfer(dc));
    };
    EXPECT_EQ(Difference(draw), "") << c.name;
  }
  SelectObject(memory, old);
  DeleteObject(mask);
  DeleteObject(picture);
  DeleteDC(memory);
}

}  // namespace
