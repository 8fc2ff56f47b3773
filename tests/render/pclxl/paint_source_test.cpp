// Paint sources: the pen's raster operations, plain colours for the pen,
// the brush or both, two-colour patterns by mode and content, direct and
// indexed colour patterns, and the constant-alpha dither pattern, as the
// independent reader reads the operators written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "decoded_job.h"
#include "raster_fixture.h"
#include "render/context/render_context.h"
#include "render/pclxl/paint_source.h"
#include "render/pclxl/realized_brush.h"

namespace {

using namespace Qvpf;

// Matches any part of a line, so an expectation can leave out the attributes it does not care
// about.
bool Has(const std::vector<std::string>& lines, const std::string& part) {
  for (const auto& line : lines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// The number expected is the ROP4's own byte except in two rows, where 0xF0 takes its place: 0xCC
// for the pen, and 0x5A for selector 0xFF. The same 0xCC stays for the brush, and selector 0xFE
// keeps 0x5A. Both bytes of each ROP4 are equal here, so the cases do not show which of the two is
// read.
TEST(PaintSource, ThePenTakesOnlyItsOwnRasterOperations) {
  const struct {
    BYTE selector;
    ROP4 rop4;
    int rop3;
  } cases[] = {{kSelectPen, 0xCCCC, 0xF0}, {kSelectBrush, 0xCCCC, 0xCC}, {kSelectPen, 0xA0A0, 0xA0},
               {kSelectPen, 0xFAFA, 0xFA}, {0xFF, 0x5A5A, 0xF0},         {0xFE, 0x5A5A, 0x5A}};
  for (const auto& c : cases) {
    // A new job for each case, so an operator that is found was written by that case.
    qvtest::PclxlJob job;
    EXPECT_NE(SelectPaintSource(job.context(), c.selector, nullptr, nullptr, &c.rop4), 0);
    const auto lines = job.Operators();
    EXPECT_TRUE(Has(lines, "SetROP ROP3=ubyte(" + std::to_string(c.rop3) + ")"))
        << int(c.selector) << " " << c.rop4 << "\n"
        << Joined(lines);
  }
}

TEST(PaintSource, APlainColourIsWrittenRedGreenBlueForPenAndBrush) {
  qvtest::PclxlJob job;
  // Red is in the third byte, unlike in a COLORREF: 0x11, 0x22 and 0x33 come out as 17, 34 and 51.
  BRUSHOBJ brush{0x00112233, nullptr, 0};
  EXPECT_NE(SelectPaintSource(job.context(), kSelectBoth, nullptr, &brush, nullptr), 0);
  const auto lines = job.Operators();
  EXPECT_TRUE(Has(lines, "SetPenSource RGBColor=ubyte_array(17, 34, 51)")) << Joined(lines);
  EXPECT_TRUE(Has(lines, "SetBrushSource RGBColor=ubyte_array(17, 34, 51)")) << Joined(lines);
}

// A zero bit takes c0 and a one bit c1. When one colour is left the pattern becomes a plain brush:
// all ones, opaque, give c1 as (0, 255, 0). All ones, see-through, leave nothing to paint, hence
// NullBrush. A mixed pattern of two colours stays a pattern, with c0 first in its palette.
TEST(PaintSource, TwoColourPatternsByModeAndContent) {
  BYTE checker[8 * 4] = {};
  for (int y = 0; y < 8; ++y) checker[y * 4] = y % 2 ? 0xAA : 0x55;
  BYTE ones[8 * 4];
  std::memset(ones, 0, sizeof ones);
  for (int y = 0; y < 8; ++y) ones[y * 4] = 0xFF;
  // Bits past the width do not count: a 6-pixel row of 0xFC is all ones.
  BYTE sixOnes[8 * 4] = {};
  for (int y = 0; y < 8; ++y) sixOnes[y * 4] = 0xFC;
  const BYTE zeros[8 * 4] = {};
  // White does not paint in a see-through pattern. White ink is therefore written as 254, 254, 254
  // to stay visible, and the other entry goes as 255, 255, 255 whatever c1 was.
  const struct {
    const char* name;
    int mode;
    ULONG c0, c1;
    LONG width;
    const BYTE* bits;
    std::string expected;
  } cases[] = {
      {"equal colours", kPatternOpaque, 0x0000FF, 0x0000FF, 8, checker,
       "SetBrushSource RGBColor=ubyte_array(0, 0, 255)"},
      {"all ones, see-through", kPatternTransparent, 0x0000FF, 0x00FF00, 8, ones, "SetBrushSource NullBrush"},
      {"all ones within the width", kPatternTransparent, 0x0000FF, 0x00FF00, 6, sixOnes, "SetBrushSource NullBrush"},
      {"all ones, opaque", kPatternOpaque, 0x0000FF, 0x00FF00, 8, ones,
       "SetBrushSource RGBColor=ubyte_array(0, 255, 0)"},
      {"all zeros, see-through", kPatternTransparent, 0x0000FF, 0x00FF00, 8, zeros,
       "SetBrushSource RGBColor=ubyte_array(0, 0, 255)"},
      {"white ink, see-through", kPatternTransparent, 0xFFFFFF, 0x000000, 8, checker,
       "PaletteData=ubyte_array(254, 254, 254, 255, 255, 255)"},
      {"two colours, opaque", kPatternOpaque, 0xFF0000, 0x0000FF, 8, checker,
       "PaletteData=ubyte_array(255, 0, 0, 0, 0, 255)"},
  };
  for (const auto& c : cases) {
    qvtest::PclxlJob job;
    EXPECT_NE(SelectMonoPattern(job.context(), kSelectBrush, c.mode, c.c0, c.c1, nullptr, c.width, 8, c.bits, 0), 0)
        << c.name;
    const auto lines = job.Operators();
    EXPECT_TRUE(Has(lines, c.expected)) << c.name << "\n" << Joined(lines);
    // This compares the address of the bits. Of the see-through rows only the white ink one uses
    // checker; the others became plain or null brushes, which need no transparent mode.
    EXPECT_EQ(Has(lines, "TxMode=ubyte(1)"), c.mode == kPatternTransparent && c.bits == checker) << c.name;
  }
}

// A job whose device gives no pattern resolution lays a pattern pixel on a
// device pixel, and a 16 x 16 hatch cell on 8 x 8, whatever its resolution.
TEST(PaintSource, WithoutAPatternResolutionCellsAreLaidAtTheDevicesOwn) {
  // Rows are four bytes for both sides, so the 8 x 8 case reads the same array and ignores the
  // second byte of a row.
  BYTE checker[16 * 4] = {};
  for (int y = 0; y < 16; ++y) checker[y * 4] = checker[y * 4 + 1] = y % 2 ? 0xAA : 0x55;
  const struct {
    const char* name;
    LONG side;
    int scaleFlag;
    const char* destination;
  } cases[] = {{"an 8 x 8 pattern", 8, 0, "DestinationSize=uint16_xy(8, 8)"},
               {"a 16 x 16 hatch cell", 16, 1, "DestinationSize=uint16_xy(8, 8)"}};
  for (const auto& c : cases) {
    qvtest::PclxlJob job;
    // The product halves when the flag is 1, 600 against 1200, in step with the cell: 16 pixels
    // land on 8, while 8 pixels without the flag stay 8.
    EXPECT_EQ(LONG(GetPatternScale(*job.context(), c.scaleFlag != 1)) *
                  LONG(ReadDeviceSetting(*job.context(), 20, kTypeWord)),
              c.scaleFlag == 1 ? 600 : 1200)
        << c.name;
    EXPECT_NE(SelectMonoPattern(job.context(), kSelectBrush, kPatternOpaque, 0, 0xFFFFFF, nullptr, c.side, c.side,
                                checker, c.scaleFlag),
              0);
    const auto lines = job.Operators();
    EXPECT_TRUE(Has(lines, c.destination)) << c.name << "\n" << Joined(lines);
  }
}

// A realised brush of a 24-bit pattern of 3 x 3 pixels, rows of 12 bytes.
struct DirectPattern {
  // Members are built before this body runs, so brush() already refers to a zeroed block.
  explicit DirectPattern(bool lastDiffers) {
    brush().patternWidth = 3;
    brush().patternHeight = 3;
    brush().patternFormat = BMF_24BPP;
    brush().hatchStyle = kHatchStyleCount;
    // 36 is three rows of nine pixel bytes and three of padding, so this offset is the end of the
    // pixels.
    brush().colorTableOffset = sizeof(RealizedBrush) + 36;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        BYTE* pixel = brush().Bits() + y * 12 + x * 3;
        pixel[0] = 0x30, pixel[1] = 0x20, pixel[2] = 0x10;  // blue, green, red
      }
    // One step of blue in the very last pixel: a check for a single colour that stops early would
    // miss it.
    if (lastDiffers) brush().Bits()[2 * 12 + 2 * 3] = 0x31;
  }
  RealizedBrush& brush() { return *reinterpret_cast<RealizedBrush*>(storage.data()); }
  // ULONG elements keep the header aligned, and the extra one makes up for the division rounding
  // down.
  std::vector<ULONG> storage = std::vector<ULONG>((sizeof(RealizedBrush) + 36) / sizeof(ULONG) + 1);
};

TEST(PaintSource, ADirectPatternWithOneOtherPixelIsAPattern) {
  for (bool lastDiffers : {false, true}) {
    qvtest::PclxlJob job;
    DirectPattern pattern(lastDiffers);
    EXPECT_NE(SelectColourPattern(job.context(), kSelectBrush, nullptr, pattern.brush()), 0);
    const auto lines = job.Operators();
    EXPECT_EQ(Has(lines, "BeginRastPattern ColorMapping=ubyte(0) ColorDepth=ubyte(2) SourceWidth=uint16(3)"),
              lastDiffers)
        << Joined(lines);
    EXPECT_EQ(Has(lines, "SetBrushSource RGBColor=ubyte_array(16, 32, 48)"), !lastDiffers) << Joined(lines);
  }
}

// The set bits in a row grow with alpha: none at 20, one in four at 40, two at 100 and three at
// 200.
TEST(PaintSource, ConstantAlphaPicksItsDitherRow) {
  const struct {
    BYTE alpha;
    BYTE row;
  } cases[] = {{100, 0x55}, {40, 0x11}, {200, 0x77}, {20, 0x00}};
  for (const auto& c : cases) {
    qvtest::PclxlJob job;
    EXPECT_NE(SelectAlphaPattern(job.context(), kSelectBrush, c.alpha), 0);
    // The pattern's own bytes are compared here, so the stream is read as records and not as
    // operator text.
    const auto records = qvtest::ReadStream(job.Finish());
    const auto rows =
        std::find_if(records.begin(), records.end(), [](const auto& r) { return r.name == "ReadRastPattern"; });
    if (c.row == 0x00) {
      EXPECT_EQ(rows, records.end()) << "an all-black cell is the plain colour";
      continue;
    }
    ASSERT_NE(rows, records.end()) << int(c.alpha);
    ASSERT_EQ(rows->data.size(), 32u);
    for (size_t y = 0; y < 8; ++y) EXPECT_EQ(rows->data[y * 4], c.row) << int(c.alpha) << " row " << y;
  }
  BLENDOBJ blend{{AC_SRC_OVER, 0, 128, 0}};
  ROP4 rop4 = 0xCACA;
  EXPECT_FALSE(ApplyConstantAlpha(nullptr, nullptr, &rop4));
  BLENDOBJ other{{1, 0, 128, 0}};
  EXPECT_FALSE(ApplyConstantAlpha(nullptr, &other, &rop4)) << "only source-over";
  // Cleared first, so the error read below comes from this call.
  SetLastError(0);
  EXPECT_FALSE(ApplyConstantAlpha(nullptr, &blend, &rop4));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << "no render context behind the surface";
  EXPECT_EQ(rop4, 0xCACAu);
}

}  // namespace
