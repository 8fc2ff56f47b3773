/*
 * Checks the delta-row coder byte for byte, then the image blocks built for each compression mode.
 * The first two tests call the coder directly on a row and its seed, with a buffer sized by
 * DeltaRowBound. The others send three-row images through a job and read the operators back,
 * comparing either their printed form or the unpacked pixels.
 */
#include "render/pclxl/raster_compression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "raster_fixture.h"

namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<BYTE>;

// Flipping all bits makes sure the byte differs from the seed: 0x11 becomes the 0xEE seen in the
// expected codes.
Bytes Changed(Bytes row, std::initializer_list<size_t> positions) {
  for (size_t at : positions) row[at] ^= 0xFF;
  return row;
}

Bytes JoinedRows(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(RasterCompression, DeltaRowsCodeTheChangedBytesAgainstTheSeed) {
  const Bytes seed(400, 0x11);
  const Bytes changed9 = Changed(seed, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  // A command byte holds the count less one in its top three bits and the offset in the low five.
  // An offset of 31 or more continues in further bytes until one is below 255: byte 399 is 31 +
  // 255 + 113, and 286 needs a closing 0. Offsets count from the end of the last change, so 32
  // after 30 is a gap of 1. Nine changes need two commands, as one covers at most eight.
  const struct {
    const char* name;
    Bytes row;
    Bytes code;
  } cases[] = {
      {"equal to the seed", seed, {}},
      {"three bytes at 40", Changed(seed, {40, 41, 42}), {0x5F, 0x09, 0xEE, 0xEE, 0xEE}},
      {"the first byte", Changed(seed, {0}), {0x00, 0xEE}},
      {"the last byte", Changed(seed, {399}), {0x1F, 0xFF, 113, 0xEE}},
      {"nine bytes in a row", changed9, JoinedRows(JoinedRows({0xE0}, Bytes(8, 0xEE)), {0x00, 0xEE})},
      {"offset 31 exactly", Changed(seed, {31}), {0x1F, 0x00, 0xEE}},
      {"offset 30 and a gap of one", Changed(seed, {30, 32}), {0x1E, 0xEE, 0x01, 0xEE}},
      {"offset 286", Changed(seed, {286}), {0x1F, 0xFF, 0x00, 0xEE}},
  };
  for (const auto& c : cases) {
    Bytes out(Qvpf::DeltaRowBound(DWORD(seed.size())));
    // The coder writes into the buffer at its full bound first, and its result then cuts the
    // buffer to the bytes used.
    out.resize(Qvpf::EncodeDeltaRow(c.row.data(), seed.data(), DWORD(seed.size()), out.data()));
    EXPECT_EQ(out, c.code) << c.name;
  }
}

// When every byte changes, each group of up to eight costs one command byte, so 9 bytes take 11.
// The bound must be met exactly, not merely kept.
TEST(RasterCompression, AWholeRowOfChangesStaysWithinTheBound) {
  for (DWORD length : {1u, 7u, 8u, 9u, 65u}) {
    const Bytes seed(length, 0);
    const Bytes row(length, 1);
    Bytes out(Qvpf::DeltaRowBound(length));
    EXPECT_EQ(Qvpf::EncodeDeltaRow(row.data(), seed.data(), length, out.data()), Qvpf::DeltaRowBound(length)) << length;
  }
}

// Rows are padded to four bytes; a 1-pixel image and a row equal to the
// one before still decode.
TEST(RasterCompression, BlocksPadRowsToFourBytes) {
  // Ten bytes pad to 12, so three rows give 36. The one-byte row asks for run-length coding but
  // comes out uncompressed. In the delta block the first row takes 12 bytes and two commands, the
  // repeated rows add nothing, and three two-byte row lengths bring it to 20.
  const struct {
    DWORD rowBytes;
    WORD mode;
    const char* block;
  } cases[] = {
      {10, Qvpf::kBlockUncompressed,
       "ReadImage StartLine=uint16(0) BlockHeight=uint16(3) CompressMode=ubyte(0) data=FB[36]"},
      {12, Qvpf::kBlockUncompressed,
       "ReadImage StartLine=uint16(0) BlockHeight=uint16(3) CompressMode=ubyte(0) data=FB[36]"},
      {1, Qvpf::kBlockRunLength,
       "ReadImage StartLine=uint16(0) BlockHeight=uint16(3) CompressMode=ubyte(0) data=FB[12]"},
      {12, Qvpf::kBlockDeltaRow,
       "ReadImage StartLine=uint16(0) BlockHeight=uint16(3) CompressMode=ubyte(3) data=FB[20]"},
      {12, Qvpf::kBlockRunLength,
       "ReadImage StartLine=uint16(0) BlockHeight=uint16(3) CompressMode=ubyte(1) data=FB[6]"},
  };
  for (const auto& c : cases) {
    qvtest::PclxlJob job;
    const Bytes pixels(c.rowBytes * 3, 7);
    Qvpf::ImageBlockState state{};
    state.compressMode = c.mode;
    EXPECT_EQ(Qvpf::PrepareImageBlocks(job.context(), c.rowBytes, 3, state, pixels.data()), 1);
    // The outer remainder turns a pad of 4 into 0 for rows that are already aligned, such as 12.
    EXPECT_EQ(state.padBytes, (4 - c.rowBytes % 4) % 4);
    EXPECT_THAT(job.Operators(), ElementsAre(c.block)) << c.rowBytes << " mode " << c.mode;
  }
}

// Run-length blocks of rows at the coder's edges unpack to the padded rows.
TEST(RasterCompression, RunLengthBlocksUnpackToThePaddedRows) {
  // The lengths straddle 128, the most that one run-length command can cover, and the pairs are
  // the shortest possible runs.
  Bytes distinct129(129), pairs(130);
  std::iota(distinct129.begin(), distinct129.end(), 0);
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = BYTE(i / 2);
  const struct {
    const char* name;
    Bytes row;
  } cases[] = {
      {"one byte", {9}},
      {"a run of 128", Bytes(128, 4)},
      {"a run of 129", Bytes(129, 4)},
      {"128 distinct", Bytes(distinct129.begin(), distinct129.end() - 1)},
      {"129 distinct", distinct129},
      {"pairs", pairs},
  };
  for (const auto& c : cases) {
    qvtest::PclxlJob job;
    const DWORD rowBytes = DWORD(c.row.size());
    // The second row repeats the first and the third is all zeros, so both an unchanged and a
    // changed row follow another.
    const Bytes pixels = JoinedRows(JoinedRows(c.row, c.row), Bytes(rowBytes, 0));
    Qvpf::ImageBlockState state{};
    state.compressMode = Qvpf::kBlockRunLength;
    EXPECT_EQ(Qvpf::PrepareImageBlocks(job.context(), rowBytes, 3, state, pixels.data()), 1);
    const auto records = qvtest::ReadStream(job.Finish());
    ASSERT_FALSE(records.empty());
    const auto& block = records.back();
    const DWORD padded = (rowBytes + 3) / 4 * 4;
    Bytes expected;
    for (int r = 0; r < 3; ++r) {
      expected.insert(expected.end(), pixels.begin() + r * rowBytes, pixels.begin() + (r + 1) * rowBytes);
      // Each row is filled with zeros up to the padded length; a row of 129 bytes gains three to
      // reach 132.
      expected.resize(expected.size() + padded - rowBytes, 0);
    }
    std::vector<uint8_t> unpacked = block.data;
    // The block may have been sent uncompressed despite the requested mode, and then its data is
    // already the padded rows.
    if (block.Find("CompressMode")->value.Int() == 1) {
      ASSERT_TRUE(qvhost::pclxl::UnpackRunLength(block.data, expected.size(), unpacked)) << c.name;
    }
    EXPECT_EQ(Bytes(unpacked.begin(), unpacked.end()), expected) << c.name;
  }
}

}  // namespace
