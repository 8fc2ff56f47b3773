// Bitmaps of every depth in both row orders, DIB transfers, and crafted DIB headers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "gdi_test_util.h"
#include "support/pclxl_interpreter.h"

namespace {

// Draws into bitmaps of 1 to 32 bits per pixel and checks the result through GetPixel, the raw
// memory, GetDIBits and saved PNG files. A Depth pairs a bit count with a signed height, and the
// parameterised test runs once for each pair. The other tests cover blits between bitmaps, headers
// that must be refused, and palettes. Tables for indexed bitmaps come from Greys, which puts black
// at index 0 and white at the last index, so that black pixels are zero bytes in memory.
struct Depth {
  WORD bpp;
  LONG height;  // negative: top-down
};

class DepthTest : public testing::TestWithParam<Depth> {};

// Greys from black (index 0) to white (the last index).
std::vector<RGBQUAD> Greys(WORD bpp) {
  std::vector<RGBQUAD> colors;
  // Above 8 bits a pixel holds its colour directly, so the table stays empty.
  if (bpp > 8) return colors;
  const int count = 1 << bpp;
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 makes the last entry exactly 255. With 4 bits there are 16 entries in
    // steps of 17, and with 1 bit just 0 and 255.
    const BYTE v = static_cast<BYTE>(i * 255 / (count - 1));
    colors.push_back(RGBQUAD{v, v, v, 0});
  }
  return colors;
}

// Colours every depth holds exactly with its default palette or masks.
TEST_P(DepthTest, DrawsAndReadsBackInItsRowOrder) {
  const Depth depth = GetParam();
  qvtest::DibDc dib(16, depth.height, depth.bpp, Greys(depth.bpp));
  ASSERT_NE(dib.bitmap(), nullptr);
  ASSERT_TRUE(PatBlt(dib.dc(), 0, 0, 16, 8, WHITENESS));
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT top_row{0, 0, 16, 1};
  ASSERT_EQ(FillRect(dib.dc(), &top_row, black), 1);
  EXPECT_EQ(GetPixel(dib.dc(), 5, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dib.dc(), 5, 1), RGB(255, 255, 255));
  // The first row in memory is the top one only for a top-down DIB.
  const BYTE first = dib.bits()[0];
  // Row 0 is black and the rest white, so the first byte is 0 only if memory starts with the top
  // row. Bottom-up memory starts with row 7, which is white.
  EXPECT_EQ(first == 0, depth.height < 0) << "bpp " << depth.bpp;

  EXPECT_EQ(SetPixel(dib.dc(), 3, 4, RGB(255, 255, 255)), RGB(255, 255, 255));
  // Columns run from 0 to 15, so 16 is the first one outside.
  EXPECT_EQ(GetPixel(dib.dc(), 16, 0), CLR_INVALID);

  DIBSECTION section{};
  ASSERT_EQ(GetObjectW(dib.bitmap(), sizeof(section), &section), static_cast<int>(sizeof(section)));
  EXPECT_EQ(section.dsBm.bmBitsPixel, depth.bpp);
  // The height is reported with its sign, which is how a caller learns the row order.
  EXPECT_EQ(section.dsBmih.biHeight, depth.height);
  EXPECT_EQ(section.dsBm.bmBits, dib.bits());

  // Read back as a 24-bit bottom-up DIB: the last row in memory is the top.
  qvtest::DibInfo info = qvtest::MakeDibInfo(16, 8, 24);
  // 16 pixels of 3 bytes make 48 bytes, already a multiple of 4, so the rows need no padding.
  std::vector<BYTE> rows(48 * 8);
  ASSERT_EQ(GetDIBits(dib.dc(), dib.bitmap(), 0, 8, rows.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
            8);
  // Row 7 in memory starts at byte 336 and is the black top row, while row 6 at byte 288 is the
  // white one below it.
  EXPECT_EQ(rows[7 * 48], 0);
  EXPECT_EQ(rows[6 * 48], 255);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, DepthTest,
                         testing::Values(Depth{1, 8}, Depth{1, -8}, Depth{4, 8}, Depth{4, -8}, Depth{8, 8},
                                         Depth{8, -8}, Depth{16, 8}, Depth{16, -8}, Depth{24, 8}, Depth{24, -8},
                                         Depth{32, 8}, Depth{32, -8}),
                         [](const testing::TestParamInfo<Depth>& info) {
                           // The suffix keeps the names unique, since each bit count appears
                           // twice, for example 1BottomUp and 1TopDown.
                           return std::to_string(info.param.bpp) + (info.param.height < 0 ? "TopDown" : "BottomUp");
                         });

TEST(BitmapTest, MonochromeSourceTakesTextAndBackgroundColours) {
  // 0xF0 sets the left four pixels to 1, which become the background colour, and the right four to
  // 0, which become the text colour. The second byte pads the row to the 16-bit boundary that
  // CreateBitmap expects.
  const BYTE bits[2] = {0xF0, 0};
  const HBITMAP mono = CreateBitmap(8, 1, 1, 1, bits);
  const HDC source = CreateCompatibleDC(nullptr);
  SelectObject(source, mono);
  qvtest::DibDc dest(8, 1, 32);
  SetTextColor(dest.dc(), RGB(255, 0, 0));
  SetBkColor(dest.dc(), RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 8, 1, source, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dest.dc(), 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dest.dc(), 7, 0), RGB(255, 0, 0));
  // The DC goes first, because the bitmap is still selected into it.
  DeleteDC(source);
  DeleteObject(mono);
}

// Unlike a monochrome device bitmap, a 1 bpp DIB draws in the colours of its
// own table, whatever the DC's text and background colours.
TEST(BitmapTest, MonochromeDibSourceKeepsItsColourTable) {
  // RGBQUAD stores blue first, so entry 0 is RGB(0xFF, 0x80, 0) and entry 1 is RGB(0, 0, 0x40).
  qvtest::DibDc source(8, 1, 1, {RGBQUAD{0, 0x80, 0xFF, 0}, RGBQUAD{0x40, 0, 0, 0}});
  source.bits()[0] = 0xF0;
  qvtest::DibDc dest(8, 1, 32);
  SetTextColor(dest.dc(), RGB(255, 0, 0));
  SetBkColor(dest.dc(), RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 8, 1, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dest.dc(), 0, 0), RGB(0, 0, 0x40));
  EXPECT_EQ(GetPixel(dest.dc(), 7, 0), RGB(0xFF, 0x80, 0));
}

TEST(BitmapTest, StretchAlphaAndTransparentBlits) {
  qvtest::DibDc source(2, -2, 32), dest(8, -8, 32);
  PatBlt(dest.dc(), 0, 0, 8, 8, WHITENESS);
  SetPixel(source.dc(), 0, 0, RGB(255, 0, 0));
  SetPixel(source.dc(), 1, 0, RGB(0, 255, 0));
  SetPixel(source.dc(), 0, 1, RGB(0, 0, 255));
  SetPixel(source.dc(), 1, 1, RGB(0, 0, 0));
  // Each source pixel grows to a block of 4 by 4, so the colours change between coordinates 3 and
  // 4.
  ASSERT_TRUE(StretchBlt(dest.dc(), 0, 0, 8, 8, source.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(GetPixel(dest.dc(), 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dest.dc(), 4, 3), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dest.dc(), 3, 4), RGB(0, 0, 255));

  PatBlt(dest.dc(), 0, 0, 8, 8, WHITENESS);
  ASSERT_TRUE(TransparentBlt(dest.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 2, 2, RGB(0, 0, 0)));
  // The source pixel at 1,1 is the transparent black, so the white beneath it stays.
  EXPECT_EQ(GetPixel(dest.dc(), 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dest.dc(), 0, 0), RGB(255, 0, 0));

  PatBlt(dest.dc(), 0, 0, 8, 8, WHITENESS);
  // The constant alpha of 128 applies to the whole source: green and blue become 255 * (255 - 128)
  // / 255 = 127, while red is 255 on both sides and stays.
  ASSERT_TRUE(AlphaBlend(dest.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 2, 2, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
  EXPECT_EQ(GetPixel(dest.dc(), 0, 0), RGB(255, 127, 127));
}

// Each header is refused before a pixel is read or allocated.
TEST(BitmapTest, CraftedHeadersAreRefused) {
  struct Case {
    const char* name;
    void (*change)(BITMAPINFOHEADER&);
  };
  const Case cases[] = {
      {"core header size", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
      {"header beyond V5", [](BITMAPINFOHEADER& h) { h.biSize = 4096; }},
      {"two planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
      {"three bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 3; }},
      {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
      {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -5; }},
      {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
      {"lowest height", [](BITMAPINFOHEADER& h) { h.biHeight = INT_MIN; }},
      {"absurd size", [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 1 << 20; }},
      {"row overflow", [](BITMAPINFOHEADER& h) { h.biWidth = INT_MAX; }},
      {"too many colours", [](BITMAPINFOHEADER& h) { h.biClrUsed = 257; }},
      {"run-length compression", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }},
      {"bit fields at 8 bpp", [](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; }},
      {"image smaller than its rows", [](BITMAPINFOHEADER& h) { h.biSizeImage = 10; }},
  };
  for (const Case& c : cases) {
    // Every case starts from the same 16 by 16 header at 8 bits and changes it in one respect, so
    // a refusal points to that change.
    qvtest::DibInfo info = qvtest::MakeDibInfo(16, 16, 8);
    c.change(info.header);
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr)
        << c.name;
    qvtest::DibDc dest(4, 4, 32);
    const BYTE pixels[16 * 16] = {};
    EXPECT_EQ(StretchDIBits(dest.dc(), 0, 0, 4, 4, 0, 0, 4, 4, pixels, reinterpret_cast<BITMAPINFO*>(&info),
                            DIB_RGB_COLORS, SRCCOPY),
              static_cast<int>(GDI_ERROR))
        << c.name;
  }
  // Bit fields whose masks overlap or are empty.
  struct {
    // The masks must follow the header directly, because that is where BITMAPINFO has its colour
    // table and BI_BITFIELDS expects them.
    BITMAPINFOHEADER header;
    DWORD masks[3];
  } fields{{sizeof(BITMAPINFOHEADER), 4, 4, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xFF0000, 0xFF00, 0}};
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&fields), DIB_RGB_COLORS, nullptr, nullptr, 0),
            nullptr);
  // 0xFFFF shares its upper byte with the green mask 0xFF00.
  fields.masks[2] = 0xFFFF;
  EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&fields), DIB_RGB_COLORS, nullptr, nullptr, 0),
            nullptr);
  // With three separate masks the same header is accepted, so the refusals above were due to the
  // masks.
  fields.masks[2] = 0xFF;
  const HBITMAP ok =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&fields), DIB_RGB_COLORS, nullptr, nullptr, 0);
  EXPECT_NE(ok, nullptr);
  DeleteObject(ok);
  // 2^30 by 2^30 pixels of 32 bits come to 2^65 bits, more than a 64-bit count can hold.
  EXPECT_EQ(CreateBitmap(1 << 30, 1 << 30, 1, 32, nullptr), nullptr);
}

TEST(BitmapTest, PalettesSelectAndReportTheirEntries) {
  // LOGPALETTE declares room for a single entry, so this struct repeats its layout with four.
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[4];
  } logical{0x300, 4, {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {9, 9, 9, 0}}};
  const HPALETTE palette = CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
  ASSERT_NE(palette, nullptr);
  PALETTEENTRY read[4];
  // Ten entries are asked for from index 1, but only three of the four remain. read[0] is
  // therefore the green entry 1.
  EXPECT_EQ(GetPaletteEntries(palette, 1, 10, read), 3u);
  EXPECT_EQ(read[0].peGreen, 255);
  qvtest::DibDc screen(4, 4, 32), indexed(4, 4, 1, {{0, 0, 0, 0}, {255, 255, 255, 0}});
  EXPECT_EQ(SelectPalette(screen.dc(), palette, FALSE), GetStockObject(DEFAULT_PALETTE));
  // A 32-bit bitmap has no colour table to fill, so nothing is realised. The 1-bit one below takes
  // two entries.
  EXPECT_EQ(RealizePalette(screen.dc()), 0u);
  SelectPalette(indexed.dc(), palette, FALSE);
  EXPECT_EQ(RealizePalette(indexed.dc()), 2u);
  logical.version = 0x200;
  EXPECT_EQ(CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical)), nullptr);
  // The default palette goes back into both DCs so that the palette is selected nowhere when it is
  // deleted.
  SelectPalette(screen.dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  SelectPalette(indexed.dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  EXPECT_TRUE(DeleteObject(palette));
}

// The saved file holds every pixel as the DC reads it, whatever the depth
// and row order of the bitmap.
TEST(BitmapTest, SavesPngOfAnyDepth) {
  for (const Depth& depth : {Depth{4, 2}, Depth{8, -2}, Depth{24, 2}, Depth{24, -2}, Depth{32, 2}}) {
    SCOPED_TRACE(testing::Message() << depth.bpp << " bpp, height " << depth.height);
    // The width of 3 forces row padding: at 24 bits, 9 bytes of pixels occupy 12.
    qvtest::DibDc dib(3, depth.height, depth.bpp, depth.bpp <= 8 ? Greys(depth.bpp) : std::vector<RGBQUAD>{});
    SetPixel(dib.dc(), 0, 0, RGB(255, 0, 0));
    SetPixel(dib.dc(), 1, 0, RGB(0, 255, 0));
    SetPixel(dib.dc(), 2, 1, RGB(0, 0, 255));
    SetPixel(dib.dc(), 0, 1, RGB(10, 20, 30));
    const std::string path = testing::TempDir() + "gdi_depth" + std::to_string(depth.bpp) + ".png";
    ASSERT_TRUE(qvplat::SaveBitmapPng(dib.dc(), path));
    const qvtest::RgbPicture saved = qvtest::ReadPng(path);
    ASSERT_EQ(saved.width, 3u);
    ASSERT_EQ(saved.height, 2u);
    for (uint32_t y = 0; y < 2; ++y) {
      for (uint32_t x = 0; x < 3; ++x) {
        // The expected colour is read back rather than taken from the SetPixel calls, because the
        // grey tables at 4 and 8 bits cannot hold red, green or blue.
        const COLORREF expected = GetPixel(dib.dc(), int(x), int(y));
        const uint8_t* pixel = saved.Pixel(x, y);
        EXPECT_EQ(RGB(pixel[0], pixel[1], pixel[2]), expected) << "at " << x << "," << y;
      }
    }
  }
  qvtest::DibDc dib(3, 2, 4, Greys(4));
  EXPECT_FALSE(qvplat::SaveBitmapPng(dib.dc(), "/nonexistent/folder/x.png"));
  EXPECT_FALSE(qvplat::SaveBitmapPng(nullptr, testing::TempDir() + "gdi_none.png"));
}

}  // namespace
