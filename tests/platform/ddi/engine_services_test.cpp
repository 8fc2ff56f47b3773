// The engine's services on bitmap surfaces and its small helpers: drawing
// into a driver's own bits, colour translation and transforms, glyph sets
// and ANSI text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <win/testing.h>
#include <win/winddi.h>

#include "ddi/color_format.h"
#include "ddi/xform_object.h"
#include "ddi/xlate_object.h"

namespace {

using qvplat::ddi::ColorFormat;

// Calls the engine's drawing services on an 8 by 4 bitmap whose pixels lie in the test's own
// vector, so results are read straight from that memory. The fixture locks the bitmap before a
// test and unlocks it before deleting it. Its rows are stored bottom-up, so the tests read pixels
// through At, which counts y from the top. The later tests need no bitmap: they build colour
// translations and transforms directly, or set an ANSI code page that is reset afterwards.
class EngineBitmap : public ::testing::Test {
 protected:
  static constexpr LONG kW = 8, kH = 4;
  void SetUp() override {
    // The driver's own bottom-up rows: memory row 0 is the bottom of the picture.
    hbm_ = EngCreateBitmap(SIZEL{kW, kH}, kW * 4, BMF_32BPP, 0, bits_.data());
    ASSERT_NE(hbm_, nullptr);
    so_ = EngLockSurface(reinterpret_cast<HSURF>(hbm_));
  }
  void TearDown() override {
    EngUnlockSurface(so_);
    EngDeleteSurface(reinterpret_cast<HSURF>(hbm_));
  }
  // 0x00RRGGBB of the picture's pixel (x, y), y counted from the top.
  ULONG At(LONG x, LONG y) const { return bits_[(kH - 1 - y) * kW + x] & 0xFFFFFF; }

  // The engine draws into this memory, so it must not be resized while the bitmap exists. The top
  // row of the picture starts at element 3 * 8 = 24.
  std::vector<ULONG> bits_ = std::vector<ULONG>(kW * kH, 0);
  HBITMAP hbm_ = nullptr;
  SURFOBJ* so_ = nullptr;
};

TEST_F(EngineBitmap, DrawsIntoTheDriversOwnBits) {
  EXPECT_EQ(so_->iType, STYPE_BITMAP);
  // pvScan0 is the top row, which is last in memory, so the step to the next row down is -32
  // bytes, while pvBits stays at the start of the buffer.
  EXPECT_EQ(so_->lDelta, -kW * 4);
  EXPECT_EQ(so_->pvBits, bits_.data());

  BRUSHOBJ red{0xFF0000, nullptr, 0};  // a driver's solid brush in the surface's format
  RECTL top_left{0, 0, 2, 1};
  ASSERT_TRUE(EngBitBlt(so_, nullptr, nullptr, nullptr, nullptr, &top_left, nullptr, nullptr, &red, nullptr, 0xF0F0));
  EXPECT_EQ(At(0, 0), 0xFF0000u);
  EXPECT_EQ(At(1, 0), 0xFF0000u);
  EXPECT_EQ(At(2, 0), 0u);
  // The bottom left pixel is the first in memory; it would turn red if the engine took the rows
  // for top-down.
  EXPECT_EQ(At(0, kH - 1), 0u);

  RECTL all{0, 0, kW, kH};
  ASSERT_TRUE(EngEraseSurface(so_, &all, 0xFFFFFFFF));
  EXPECT_EQ(At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(At(kW - 1, kH - 1), 0xFFFFFFu);
}

TEST_F(EngineBitmap, ParallelogramBltRotatesTheSource) {
  // A 2x1 source, red then blue, turned a quarter: red on top, blue below.
  std::vector<ULONG> source_bits = {0xFF0000, 0x0000FF};
  HBITMAP source = EngCreateBitmap(SIZEL{2, 1}, 8, BMF_32BPP, BMF_TOPDOWN, source_bits.data());
  SURFOBJ* src = EngLockSurface(reinterpret_cast<HSURF>(source));
  POINTFIX corners[3] = {{LTOFX(4), LTOFX(0)}, {LTOFX(4), LTOFX(2)}, {LTOFX(3), LTOFX(0)}};
  RECTL from{0, 0, 2, 1};
  // The corners are where the source's top left, top right and bottom left go. The source's x axis
  // runs from (4, 0) down to (4, 2) and its y axis one pixel to the left, so the two pixels fill
  // column 3, rows 0 and 1.
  ASSERT_TRUE(EngPlgBlt(so_, src, nullptr, nullptr, nullptr, nullptr, nullptr, corners, &from, nullptr, 0));
  EXPECT_EQ(At(3, 0), 0xFF0000u);
  EXPECT_EQ(At(3, 1), 0x0000FFu);
  EXPECT_EQ(At(4, 0), 0u) << "outside the parallelogram the target stays";
  EngUnlockSurface(src);
  EngDeleteSurface(reinterpret_cast<HSURF>(source));
}

TEST_F(EngineBitmap, StretchTransparentAndBlendedCopiesOfASource) {
  // A 2x1 source, black then white, with black as the transparent colour.
  std::vector<ULONG> source_bits = {0x000000, 0xFFFFFF};
  HBITMAP source = EngCreateBitmap(SIZEL{2, 1}, 8, BMF_32BPP, BMF_TOPDOWN, source_bits.data());
  SURFOBJ* src = EngLockSurface(reinterpret_cast<HSURF>(source));
  RECTL from{0, 0, 2, 1};

  RECTL wide{0, 0, 4, 1};
  ASSERT_TRUE(
      EngStretchBlt(so_, src, nullptr, nullptr, nullptr, nullptr, nullptr, &wide, &from, nullptr, COLORONCOLOR));
  EXPECT_EQ(At(1, 0), 0x000000u);
  EXPECT_EQ(At(2, 0), 0xFFFFFFu) << "each source pixel twice as wide";

  RECTL row1{0, 1, 2, 2};
  // Green everywhere tells an untouched pixel from the source's black and white.
  std::fill(bits_.begin(), bits_.end(), 0x00FF00);
  ASSERT_TRUE(EngTransparentBlt(so_, src, nullptr, nullptr, &row1, &from, 0x000000, 0));
  EXPECT_EQ(At(0, 1), 0x00FF00u) << "the transparent colour leaves the target";
  EXPECT_EQ(At(1, 1), 0xFFFFFFu);

  RECTL row2{0, 2, 2, 3};
  BLENDOBJ half{{AC_SRC_OVER, 0, 128, 0}};
  // A constant alpha of 128 leaves 127/255 of the target: black over green keeps green near 127,
  // and white over green brings red to about 128. The tolerance of 2 allows for rounding.
  ASSERT_TRUE(EngAlphaBlend(so_, src, nullptr, nullptr, &row2, &from, &half));
  const ULONG green = (At(0, 2) >> 8) & 0xFF, red = At(1, 2) >> 16;
  EXPECT_NEAR(static_cast<int>(green), 127, 2) << "half of the green over black";
  EXPECT_NEAR(static_cast<int>(red), 128, 2) << "half of white over no red";
  EngUnlockSurface(src);
  EngDeleteSurface(reinterpret_cast<HSURF>(source));
}

TEST_F(EngineBitmap, BadArgumentsAreRefusedWithoutDrawing) {
  TRIVERTEX vertices[2] = {{0, 0, 0, 0, 0, 0}, {kW, kH, 0xFF00, 0xFF00, 0xFF00, 0}};
  ULONG mesh[2] = {0, 5};  // names a vertex that is not there
  RECTL extents{0, 0, kW, kH};
  EXPECT_FALSE(EngGradientFill(so_, nullptr, nullptr, vertices, 2, mesh, 1, &extents, nullptr, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(At(kW - 1, kH - 1), 0u);

  // The copy has the same field values, so it can only be told apart by its address.
  SURFOBJ copy = *so_;  // not the engine's object
  EXPECT_FALSE(EngBitBlt(&copy, nullptr, nullptr, nullptr, nullptr, &extents, nullptr, nullptr, nullptr, nullptr, 0));
  // A row needs 8 * 4 = 32 bytes and is given 4.
  EXPECT_EQ(EngCreateBitmap(SIZEL{kW, kH}, 4, BMF_32BPP, 0, bits_.data()), nullptr) << "rows shorter than the width";
  EXPECT_EQ(EngCreateBitmap(SIZEL{kW, kH}, 0, 42, 0, nullptr), nullptr) << "unknown format";
}

TEST(XlateObject, TranslatesIndexedAndDirectColours) {
  ColorFormat palette{PAL_INDEXED, {RGB(255, 0, 0), RGB(0, 0, 255)}};
  const ColorFormat bgr;  // blue in the low byte
  qvplat::ddi::XlateObject indexed(palette, bgr);
  EXPECT_EQ(indexed.flXlate & XO_TABLE, ULONG{XO_TABLE});
  ASSERT_EQ(indexed.cEntries, 2u);
  EXPECT_EQ(indexed.pulXlate[0], 0xFF0000u);
  EXPECT_EQ(XLATEOBJ_iXlate(&indexed, 1), 0x0000FFu);
  EXPECT_EQ(XLATEOBJ_iXlate(&indexed, 9), 0u) << "beyond the table";
  ULONG colors[4] = {};
  EXPECT_EQ(XLATEOBJ_cGetPalette(&indexed, XO_SRCPALETTE, 4, colors), 2u);
  // The source palette comes back in its own COLORREF form, while pulXlate holds the translated
  // colours.
  EXPECT_EQ(colors[1], RGB(0, 0, 255));

  ColorFormat rgb;
  rgb.mode = PAL_RGB;
  qvplat::ddi::XlateObject swap(rgb, bgr);
  EXPECT_EQ(XLATEOBJ_iXlate(&swap, 0x0000FF), 0xFF0000u) << "red moves from the low byte to the third";
  qvplat::ddi::XlateObject same(bgr, bgr);
  EXPECT_EQ(same.flXlate, ULONG{XO_TRIVIAL});
}

TEST(XformObject, AppliesTheTransformAndItsInverse) {
  // Maps (x, y) to (2x + 10, 3y + 20): (1, 1) goes to (12, 23) and (-5, 2) to (0, 26). XF_LTOFX
  // answers in sixteenths of a pixel, hence the factor of 16 below.
  qvplat::ddi::XformObject xform(XFORML{2, 0, 0, 3, 10, 20});
  EXPECT_EQ(XFORMOBJ_iGetXform(&xform, nullptr), ULONG{GX_SCALE});
  POINTL in[2] = {{1, 1}, {-5, 2}};
  POINTL out[2] = {};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(&xform, XF_LTOFX, 2, in, out));
  EXPECT_EQ(out[0].x, 12 * 16);
  EXPECT_EQ(out[1].y, 26 * 16);
  POINTL back[2] = {};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(&xform, XF_INV_FXTOL, 2, out, back));
  EXPECT_EQ(back[1].x, -5);
  EXPECT_EQ(back[1].y, 2);

  // With eM22 zero every point falls on one line, so the determinant is 0 and the way back is
  // undefined.
  qvplat::ddi::XformObject flat(XFORML{1, 0, 0, 0, 0, 0});
  EXPECT_FALSE(XFORMOBJ_bApplyXform(&flat, XF_INV_LTOL, 2, in, out)) << "no inverse";
}

class AnsiText : public ::testing::Test {
 protected:
  // Keeps the code page chosen by one test from reaching the next.
  void TearDown() override { qvtest::Reset(); }
};

TEST_F(AnsiText, GlyphSetMapsTheCodePageToUnicodeRuns) {
  qvtest::SetAnsiCodePage(1252);
  FD_GLYPHSET* set = EngComputeGlyphSet(0, 0, 256);
  ASSERT_NE(set, nullptr);
  ULONG total = 0;
  HGLYPH euro = HGLYPH_INVALID, letter = HGLYPH_INVALID;
  for (ULONG i = 0; i < set->cRuns; ++i) {
    const WCRUN& run = set->awcrun[i];
    if (i) {
      // Runs must ascend without overlapping: each starts after the last character of the one
      // before, which is wcLow + cGlyphs - 1.
      EXPECT_GT(run.wcLow, set->awcrun[i - 1].wcLow + set->awcrun[i - 1].cGlyphs - 1);
    }
    for (USHORT k = 0; k < run.cGlyphs; ++k) {
      // A glyph handle is the character's byte in the code page, so U+20AC, which code page 1252
      // has at 0x80, must map to 0x80. The order of bytes and of Unicode differ there, so handles
      // are read from phg.
      if (run.wcLow + k == 0x20AC) euro = run.phg[k];
      if (run.wcLow + k == u'A') letter = run.phg[k];
    }
    total += run.cGlyphs;
  }
  EXPECT_EQ(total, set->cGlyphsSupported);
  EXPECT_EQ(euro, 0x80u);
  EXPECT_EQ(letter, 0x41u);
  // The caller owns the set and gives it back through EngFreeMem.
  EngFreeMem(set);
  EXPECT_EQ(EngComputeGlyphSet(0, 0, 0), nullptr);
}

TEST_F(AnsiText, ConversionsStopAtWholeCharacters) {
  qvtest::SetAnsiCodePage(932);
  WCHAR text[] = u"A\u65E5\u672C";  // two double-byte characters after one single
  char out[8] = {};
  ULONG written = 0;
  // Sizes are in bytes: 6 covers three wide characters without the terminator. "A" takes one byte
  // and the first kanji two, which makes 3 of the 4; the next would need 5, so it is left out
  // whole.
  EngUnicodeToMultiByteN(out, 4, &written, text, 6);
  EXPECT_EQ(written, 3u) << "the second double-byte character does not fit";
  EngUnicodeToMultiByteN(out, sizeof(out), &written, text, 6);
  ASSERT_EQ(written, 5u);
  WCHAR back[4] = {};
  ULONG back_bytes = 0;
  EngMultiByteToUnicodeN(back, sizeof(back), &back_bytes, out, written);
  EXPECT_EQ(back_bytes, 6u);
  EXPECT_EQ(std::memcmp(back, text, 6), 0);
}

}  // namespace
