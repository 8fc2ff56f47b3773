// BitBlt with each of the 256 ternary raster operations, checked against the
// operation's truth table: bit (p<<2 | s<<1 | d) of the index is the result.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "gdi_test_util.h"

namespace {

// Builds the expected word one bit at a time. With index 0xCC, p = 0xF0, s = 0xCC and d = 0xAA,
// bit 2 has inputs 0, 1, 0, so term is 2, and bit 2 of 0xCC is 1; over all eight bits the result
// is 0xCC, a plain source copy.
DWORD TruthTable(BYTE index, DWORD p, DWORD s, DWORD d, int bits) {
  DWORD out = 0;
  for (int b = 0; b < bits; ++b) {
    const int term = ((p >> b & 1) << 2) | ((s >> b & 1) << 1) | (d >> b & 1);
    out |= static_cast<DWORD>(index >> term & 1) << b;
  }
  return out;
}

const std::vector<RGBQUAD> kMono = {{0, 0, 0, 0}, {255, 255, 255, 0}};

// Eight pixels hold every combination of pattern, source and destination bits.
TEST(RasterOpTest, AllOperationsAtOneBitPerPixel) {
  qvtest::DibDc source(8, -1, 1, kMono), pattern(8, -8, 1, kMono);
  source.bits()[0] = 0xCC;
  // Rows of a DIB are padded to four bytes, so row n starts at byte 4 * n even though eight pixels
  // fill just one.
  for (int row = 0; row < 8; ++row) pattern.bits()[4 * row] = 0xF0;
  const HBRUSH brush = CreatePatternBrush(pattern.bitmap());
  ASSERT_NE(brush, nullptr);
  for (int index = 0; index < 256; ++index) {
    qvtest::DibDc dest(8, -1, 1, kMono);
    dest.bits()[0] = 0xAA;
    // A monochrome pattern takes the text colour for its 0 bits and the background colour for its
    // 1 bits. Black and white in this order match kMono and keep the pattern bits as they are.
    SetTextColor(dest.dc(), RGB(0, 0, 0));
    SetBkColor(dest.dc(), RGB(255, 255, 255));
    const HGDIOBJ old = SelectObject(dest.dc(), brush);
    // The index sits in bits 16 to 23 of a raster operation code.
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 8, 1, source.dc(), 0, 0, static_cast<DWORD>(index) << 16));
    // The brush is taken out of each DC before that DC goes, so it can be reused and finally
    // deleted.
    SelectObject(dest.dc(), old);
    EXPECT_EQ(dest.bits()[0], TruthTable(static_cast<BYTE>(index), 0xF0, 0xCC, 0xAA, 8)) << "rop " << index;
  }
  DeleteObject(brush);
}

// Random 32-bit words give each bit position its own mix of inputs.
TEST(RasterOpTest, AllOperationsAtThirtyTwoBitsPerPixel) {
  constexpr int kWidth = 16;
  // A fixed seed makes a failure repeat with the same words.
  std::mt19937 random(7);
  DWORD s[kWidth], d[kWidth], p[kWidth];
  for (int i = 0; i < kWidth; ++i) {
    s[i] = random();
    d[i] = random();
    p[i] = random();
  }
  // The pattern is as wide as the destination, so pixel i meets p[i] without any tiling.
  qvtest::DibDc source(kWidth, -1, 32), pattern(kWidth, -1, 32);
  std::memcpy(source.bits(), s, sizeof(s));
  std::memcpy(pattern.bits(), p, sizeof(p));
  const HBRUSH brush = CreatePatternBrush(pattern.bitmap());
  ASSERT_NE(brush, nullptr);
  for (int index = 0; index < 256; ++index) {
    qvtest::DibDc dest(kWidth, -1, 32);
    std::memcpy(dest.bits(), d, sizeof(d));
    const HGDIOBJ old = SelectObject(dest.dc(), brush);
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, kWidth, 1, source.dc(), 0, 0, static_cast<DWORD>(index) << 16));
    SelectObject(dest.dc(), old);
    for (int i = 0; i < kWidth; ++i) {
      DWORD got;
      std::memcpy(&got, dest.bits() + 4 * i, 4);
      ASSERT_EQ(got, TruthTable(static_cast<BYTE>(index), p[i], s[i], d[i], 32)) << "rop " << index << " pixel " << i;
    }
  }
  DeleteObject(brush);
}

TEST(RasterOpTest, SourceOperationWithoutSourceFails) {
  qvtest::DibDc dest(4, -4, 32);
  EXPECT_FALSE(BitBlt(dest.dc(), 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));
  // PatBlt has no source to offer, so SRCCOPY fails here too, while WHITENESS reads neither source
  // nor pattern and succeeds.
  EXPECT_FALSE(PatBlt(dest.dc(), 0, 0, 4, 4, SRCCOPY));
  EXPECT_TRUE(PatBlt(dest.dc(), 0, 0, 4, 4, WHITENESS));
  EXPECT_EQ(GetPixel(dest.dc(), 3, 3), RGB(255, 255, 255));
}

// The mask chooses the foreground operation where it is 1, the background one where it is 0.
TEST(RasterOpTest, MaskBltPicksOperationByMaskBit) {
  qvtest::DibDc dest(8, -1, 32), source(8, -1, 32), mask(8, -1, 1, kMono);
  PatBlt(source.dc(), 0, 0, 8, 1, BLACKNESS);
  PatBlt(dest.dc(), 0, 0, 8, 1, WHITENESS);
  // The leftmost pixel is the highest bit, so 0x0F puts 0 under pixels 0 to 3 and 1 under 4 to 7.
  // Index 0xAA in the background operation keeps the destination, so the first four stay white and
  // the rest take the black source.
  mask.bits()[0] = 0x0F;
  ASSERT_TRUE(MaskBlt(dest.dc(), 0, 0, 8, 1, source.dc(), 0, 0, mask.bitmap(), 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(dest.dc(), x, 0), x < 4 ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x;
}

}  // namespace
