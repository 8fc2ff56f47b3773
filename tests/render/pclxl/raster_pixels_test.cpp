/*
 * Checks the row helpers that prepare pixels for an image: classifying a translation, translating,
 * mirroring and shifting rows, and reducing them to black and white. Each test runs a table of
 * small rows whose results can be worked out by hand. The class that ClassifyTranslate returns is
 * handed on to TranslateRow24, so the two are also tested together. Output buffers start with
 * filler bytes, so that bytes left unwritten or written past the end show up.
 */
#include "render/pclxl/raster_pixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ddi/xlate_object.h"

namespace {

using Bytes = std::vector<BYTE>;

// Masks matter for PAL_BITFIELDS alone; the other modes fix the channel order themselves.
qvplat::ddi::ColorFormat PixelFormat(ULONG mode) {
  qvplat::ddi::ColorFormat format;
  format.mode = mode;
  if (mode == PAL_BITFIELDS) {
    format.red = 0x7C00;
    format.green = 0x03E0;
    format.blue = 0x001F;
  }
  return format;
}

TEST(RasterPixels, TranslationsAreClassifiedByWhatTheyDoToProbes) {
  qvplat::ddi::XlateObject same(PixelFormat(PAL_BGR), PixelFormat(PAL_BGR));
  qvplat::ddi::XlateObject swap(PixelFormat(PAL_RGB), PixelFormat(PAL_BGR));
  qvplat::ddi::XlateObject fields(PixelFormat(PAL_BITFIELDS), PixelFormat(PAL_BGR));
  // The class depends on the depth as well as on the translation: the same swap gives 0 at 8 bits
  // and 4 | 2 at 24.
  const struct {
    XLATEOBJ* translate;
    int bits;
    BYTE expected;
  } cases[] = {
      {nullptr, 24, 0}, {&swap, 8, 0},      {&fields, 16, 2},
      {&same, 24, 0},  // the probes and the high byte come back unchanged
      {&same, 32, 2},   {&swap, 24, 4 | 2}, {&swap, 32, 4 | 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Qvpf::ClassifyTranslate(c.translate, c.bits), c.expected) << c.bits << " " << c.translate;
}

TEST(RasterPixels, TrueColourRowsKeepOrSwapTheirBytesAsTheTranslationSays) {
  qvplat::ddi::XlateObject same(PixelFormat(PAL_BGR), PixelFormat(PAL_BGR));
  qvplat::ddi::XlateObject swap(PixelFormat(PAL_RGB), PixelFormat(PAL_BGR));
  const Bytes row = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23};
  const Bytes swapped = {0x03, 0x02, 0x01, 0x13, 0x12, 0x11, 0x23, 0x22, 0x21};
  const struct {
    XLATEOBJ* translate;
    BYTE translateClass;
    // Refers to row or swapped above, which outlive the table.
    const Bytes& expected;
  } cases[] = {
      {&same, Qvpf::ClassifyTranslate(&same, 24), row},
      {nullptr, 0, row},
      // Asked pixel by pixel of a trivial translation, and of a swapping one.
      {&same, 2, row},
      {&swap, 2, swapped},
      {&swap, Qvpf::ClassifyTranslate(&swap, 24), swapped},
  };
  for (const auto& c : cases) {
    // One byte more than the row, as a guard that must keep its 0xEE.
    Bytes out(row.size() + 1, 0xEE);
    Qvpf::TranslateRow24(row.data(), out.data(), c.translate, c.translateClass, 24, 3);
    EXPECT_EQ(Bytes(out.begin(), out.end() - 1), c.expected) << int(c.translateClass);
    EXPECT_EQ(out.back(), 0xEE) << "written past the row, class " << int(c.translateClass);
  }
}

TEST(RasterPixels, RowsAreMirroredPixelByPixel) {
  const struct {
    int bits;
    DWORD width;
    // Pixels start at the high bit and unused bits at the end stay 0 after mirroring: five pixels
    // 10110 become 01101, again aligned to the left, not the whole byte reversed.
    Bytes row;
    Bytes mirrored;
  } cases[] = {
      {1, 8, {0b10110000}, {0b00001101}},
      {1, 5, {0b10110000}, {0b01101000}},
      {1, 11, {0b10000000, 0b00100000}, {0b10000000, 0b00100000}},
      {1, 12, {0b11000000, 0b00010000}, {0b10000000, 0b00110000}},
      {4, 3, {0x12, 0x30}, {0x32, 0x10}},
      {4, 4, {0x12, 0x34}, {0x43, 0x21}},
      {8, 3, {1, 2, 3}, {3, 2, 1}},
      {24, 1, {1, 2, 3}, {1, 2, 3}},
      {24, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    // Mirroring works in place, so each case is copied first.
    Bytes row = c.row;
    Qvpf::MirrorRow(row.data(), c.width, DWORD(row.size()), c.bits);
    EXPECT_EQ(row, c.mirrored) << c.bits << " bits, " << c.width << " pixels";
  }
}

TEST(RasterPixels, ShiftedRowsReadNoBytePastTheSource) {
  const struct {
    Bytes source;
    DWORD bitCount;
    // The row starts this many bits into the source: 0xAB 0xCD shifted by 4 gives 0xBC. Nine bits
    // from bit 7 end exactly with the second byte, so no third one may be read.
    int shift;
    Bytes shifted;
  } cases[] = {
      {{0xAB, 0xCD}, 8, 4, {0xBC}},
      {{0x0F, 0xF0}, 8, 0, {0x0F}},
      {{0x3C}, 5, 2, {0xF0}},  // the byte after the row counts as 0
      {{0x81, 0x80}, 9, 7, {0xC0, 0x00}},
  };
  for (const auto& c : cases) {
    // An allocation of exactly the source's size, so a read past the row leaves it and a memory
    // checker can report it.
    auto source = std::make_unique<BYTE[]>(c.source.size());
    std::copy(c.source.begin(), c.source.end(), source.get());
    Bytes out(c.shifted.size(), 0x55);
    Qvpf::ShiftRowBits(source.get(), out.data(), c.bitCount, c.shift);
    EXPECT_EQ(out, c.shifted) << c.bitCount << " bits by " << c.shift;
  }
}

TEST(RasterPixels, MonoRowsMarkExactlyTheWhitePixels) {
  // The last entry is one step from white and must still come out black.
  ULONG palette[] = {0xFFFFFF, 0x000000, 0xFFFFFE};
  XLATEOBJ table{};
  table.flXlate = XO_TABLE;
  table.cEntries = 3;
  table.pulXlate = palette;
  const struct {
    int bits;
    XLATEOBJ* translate;
    BYTE translateClass;
    // In the 4-bit row the fourth nibble is index 0, which is white, but the width is 3, so its
    // bit must stay 0. In the 32-bit row the top byte has no say: 0 does not spoil white, and 255
    // does not lighten black.
    Bytes row;
    DWORD width;
    BYTE expected;
  } cases[] = {
      {8, &table, 0, {0, 1, 2, 0, 7}, 5, 0b10010000},  // index 7 lies past the palette
      {4, &table, 0, {0x01, 0x20}, 3, 0b10000000},
      {24, nullptr, 0, {255, 255, 255, 254, 255, 255}, 2, 0b10000000},
      {32, nullptr, 0, {255, 255, 255, 0, 0, 0, 0, 255}, 2, 0b10000000},
  };
  for (const auto& c : cases) {
    // The filler has bits set past the short rows, so they must be cleared and not merely left
    // alone.
    BYTE out = 0x55;
    Qvpf::TranslateRowToMono(c.row.data(), &out, c.translate, c.translateClass, c.bits, c.width);
    EXPECT_EQ(out, c.expected) << c.bits << " bits";
  }
}

}  // namespace
