// Image and raster pattern blocks read back into rows: uncompressed with
// row padding, run-length, delta row with its seed carried across blocks,
// and JPEG; blocks that do not make the declared rows are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/pclxl/pclxl_image.h"
#include "host/pclxl/pclxl_reader.h"
#include "host/pclxl_reader_bytes.h"

namespace {

using qvhost::pclxl::DecodedImage;
using qvhost::pclxl::DecodeImage;
using qvhost::pclxl::ReadJob;
using qvhost::pclxl::ReadResult;
using qvhost::pclxl::Record;
using qvhost::pclxl::UnpackRunLength;
using qvtest::pclxl::B;
using qvtest::pclxl::Bytes;
using qvtest::pclxl::Cat;
using qvtest::pclxl::Stream;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Rows = std::vector<std::vector<uint8_t>>;

// Writes PCL XL operators byte by byte, reads them back and checks the rows that DecodeImage makes
// of them. U8 and U16 write one attribute each, Begin and Block join attributes and an operator,
// and Decode wraps the result in a stream, reads it and decodes the first image or pattern found.
// A good image is Begin, its blocks in row order and the end operator. The table of bad images
// goes the same way but expects an error.
Bytes U8(int value, int id) { return B({0xC0, value, 0xF8, id}); }
// The low byte goes first, so 60000 becomes 0x60, 0xEA; a value above 65535 does not fit.
Bytes U16(int value, int id) { return B({0xC1, value & 0xFF, value >> 8, 0xF8, id}); }

constexpr int kGray = 1;
constexpr int kRgb = 2;
// These are codes, not bit counts: 0 packs 16 grey pixels into two bytes, and 2 gives each colour
// component a byte.
constexpr int kDepth1 = 0;
constexpr int kDepth8 = 2;

// SetColorSpace, then BeginImage of a direct-pixel image.
Bytes Begin(int space, int depth, int width, int height, int op = 0xB0) {
  return Cat({U8(space, 0x03), B({0x6A}), U8(0, 0x64), U8(depth, 0x62), U16(width, 0x6C), U16(height, 0x6B), B({op})});
}

// A ReadImage (or ReadRastPattern) block; pad < 0 leaves PadBytesMultiple out.
Bytes Block(int start, int height, int mode, const Bytes& data, int pad = -1, int op = 0xB1) {
  const size_t n = data.size();
  // The data length follows 0xFA in four bytes, low byte first: 8 bytes of data give 8, 0, 0, 0.
  return Cat({U16(start, 0x6D), U16(height, 0x63), U8(mode, 0x65), pad < 0 ? Bytes{} : U8(pad, 0x6E), B({op}),
              B({0xFA, int(n & 0xFF), int(n >> 8 & 0xFF), int(n >> 16 & 0xFF), int(n >> 24)}), data});
}

DecodedImage Decode(const Bytes& operators) {
  const ReadResult result = ReadJob(Stream(operators));
  EXPECT_TRUE(result.ok) << result.error;
  for (size_t i = 0; i < result.records.size(); ++i)
    if (result.records[i].name == "BeginImage" || result.records[i].name == "BeginRastPattern")
      return DecodeImage(result.records, i);
  // No image was found, so the index is one past the last record and DecodeImage has nothing to
  // decode.
  return DecodeImage(result.records, result.records.size());
}

TEST(PclxlImageTest, UncompressedRowsLoseTheirPadding) {
  const Bytes data = B({1, 2, 3, 0, 4, 5, 6, 0});  // 3 grey bytes a row, padded to 4
  // Block leaves the padding attribute out here, and the rows of 3 are then read as padded to 4.
  const DecodedImage image = Decode(Cat({Begin(kGray, kDepth8, 3, 2), Block(0, 2, 0, data), B({0xB2})}));
  ASSERT_TRUE(image.ok) << image.error;
  EXPECT_EQ(image.row_bytes, 3u);
  EXPECT_EQ(image.rows, (Rows{{1, 2, 3}, {4, 5, 6}}));
}

TEST(PclxlImageTest, RunLengthBlocksOfARasterPatternWithOneBytePadding) {
  // 16 one-bit pixels a row: two bytes; PackBits repeat, literal and a no-op 128.
  const Bytes data = B({0xFD, 0xAA, 128, 0x01, 0x0F, 0xF0});
  // 0xFD repeats 0xAA 257 - 253 = 4 times, which fills rows 0 and 1 in one run; 0x01 copies the
  // two bytes after it into row 2. Padding to 1 keeps the rows at two bytes.
  const DecodedImage image =
      Decode(Cat({Begin(kGray, kDepth1, 16, 3, 0xB3), Block(0, 3, 1, data, 1, 0xB4), B({0xB5})}));
  ASSERT_TRUE(image.ok) << image.error;
  EXPECT_EQ(image.rows, (Rows{{0xAA, 0xAA}, {0xAA, 0xAA}, {0x0F, 0xF0}}));
}

TEST(PclxlImageTest, DeltaRowsCarryTheirSeedAcrossBlocks) {
  // Two RGB pixels a row. Row 0 sets bytes 0-2, row 1 repeats it, row 2 (next block) changes byte 5.
  const Bytes first = B({4, 0, 0x40, 1, 2, 3, 0, 0});
  const Bytes second = B({2, 0, 0x05, 9});
  // Each row opens with a two-byte length. In 0x40 the top three bits, 2, plus 1 give three bytes
  // to write, and the low five give offset 0. Length 0 repeats row 0. In the second block 0x05
  // writes one byte at offset 5 over row 1, so the decoder has to keep that row between blocks.
  const DecodedImage image =
      Decode(Cat({Begin(kRgb, kDepth8, 2, 3), Block(0, 2, 3, first), Block(2, 1, 3, second), B({0xB2})}));
  ASSERT_TRUE(image.ok) << image.error;
  EXPECT_EQ(image.rows, (Rows{{1, 2, 3, 0, 0, 0}, {1, 2, 3, 0, 0, 0}, {1, 2, 3, 0, 0, 9}}));
}

TEST(PclxlImageTest, DeltaRowOffsetsPast30ContinueInTheNextBytes) {
  // 15 RGB pixels (45 bytes); three bytes at offset 40: 0x5F, then 9 added to 31.
  const DecodedImage image =
      Decode(Cat({Begin(kRgb, kDepth8, 15, 1), Block(0, 1, 3, B({5, 0, 0x5F, 0x09, 7, 8, 9})), B({0xB2})}));
  ASSERT_TRUE(image.ok) << image.error;
  // The first row starts from zeros, so bytes the delta does not touch stay 0.
  std::vector<uint8_t> expected(45, 0);
  expected[40] = 7;
  expected[41] = 8;
  expected[42] = 9;
  EXPECT_EQ(image.rows, Rows{expected});
}

Bytes GrayJpeg(int width, int height, uint8_t value) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // Has to come before jpeg_create_compress, which already reports errors through info.err.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With out null and size 0 the library allocates the buffer itself, and the caller has to free
  // it.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(width, value);
  while (info.next_scanline < info.image_height) {
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // out and size are final only after jpeg_finish_compress, and destroying info does not free the
  // buffer.
  Bytes jpeg(out, out + size);
  std::free(out);
  return jpeg;
}

TEST(PclxlImageTest, JpegBlocksWithPadBytesMultiple3DecodeToTheirRows) {
  const DecodedImage image =
      Decode(Cat({Begin(kGray, kDepth8, 16, 8), Block(0, 8, 2, GrayJpeg(16, 8, 200), 3), B({0xB2})}));
  ASSERT_TRUE(image.ok) << image.error;
  ASSERT_EQ(image.rows.size(), 8u);
  for (const auto& row : image.rows) {
    ASSERT_EQ(row.size(), 16u);
    // JPEG is lossy, so the grey may be off by up to 2.
    for (uint8_t pixel : row) EXPECT_NEAR(pixel, 200, 2);
  }
}

struct BadImageCase {
  const char* label;
  Bytes operators;
  const char* message;
};

// GoogleTest prints a case through this, as its label instead of a dump of the struct.
void PrintTo(const BadImageCase& c, std::ostream* os) { *os << c.label; }

// In the run-length cases 0xFE makes 3 bytes for a row of 4 and 0xFB makes 6. In the delta cases
// 0x23 writes two bytes from offset 3, past a row of 4, and 0x1F means offset 31 with more to add,
// but the row's length of 1 leaves no byte for that. As RGB, 60000 x 60000 would need 10.8 billion
// bytes.
const BadImageCase kBadImages[] = {
    {"start_line_gap", Cat({Begin(kGray, kDepth8, 4, 2), Block(1, 1, 0, B({1, 2, 3, 4})), B({0xB2})}),
     "StartLine 1 where row 0 is next"},
    {"block_past_height", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 2, 0, B({1, 2, 3, 4, 5, 6, 7, 8})), B({0xB2})}),
     "BlockHeight 2 runs past"},
    {"plain_short", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 0, B({1, 2, 3})), B({0xB2})}),
     "the block holds 3 bytes for 1 rows of 4"},
    {"run_length_short", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 1, B({0xFE, 7})), B({0xB2})}),
     "the run-length data does not make 1 rows"},
    {"run_length_over", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 1, B({0xFB, 7})), B({0xB2})}),
     "the run-length data does not make 1 rows"},
    {"run_length_literal_cut", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 1, B({0x03, 1, 2})), B({0xB2})}),
     "the run-length data does not make 1 rows"},
    {"delta_past_row", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 3, B({3, 0, 0x23, 1, 2})), B({0xB2})}),
     "delta row 0 writes past the row"},
    {"delta_offset_cut", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 3, B({1, 0, 0x1F})), B({0xB2})}),
     "delta row 0 writes past the row"},
    {"delta_no_length", Cat({Begin(kGray, kDepth8, 4, 2), Block(0, 2, 3, B({0, 0, 0})), B({0xB2})}),
     "delta row 1 has no length"},
    {"delta_length_past_block", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 3, B({5, 0, 0x00, 1})), B({0xB2})}),
     "delta row 0 runs past the block"},
    {"delta_bytes_left", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 3, B({0, 0, 7})), B({0xB2})}),
     "1 bytes left after the delta rows"},
    {"unknown_mode", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 5, B({1, 2, 3, 4})), B({0xB2})}),
     "CompressMode 5 is unknown"},
    {"corrupt_jpeg", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 2, B({0xFF, 0xD8, 0x00, 0x01})), B({0xB2})}),
     "the JPEG data cannot be decoded"},
    {"jpeg_wrong_size", Cat({Begin(kGray, kDepth8, 4, 8), Block(0, 8, 2, GrayJpeg(16, 8, 9), 3), B({0xB2})}),
     "the JPEG data is 16 x 8 with 1 components"},
    {"rows_missing", Cat({Begin(kGray, kDepth8, 4, 2), Block(0, 1, 0, B({1, 2, 3, 4})), B({0xB2})}),
     "1 rows of 2 were sent"},
    {"no_end", Cat({Begin(kGray, kDepth8, 4, 1), Block(0, 1, 0, B({1, 2, 3, 4}))}), "BeginImage has no EndImage"},
    {"too_large", Cat({Begin(kRgb, kDepth8, 60000, 60000), Block(0, 1, 1, B({0x00, 1})), B({0xB2})}),
     "the image of 60000 x 60000 is too large to decode"},
    {"no_depth", Cat({U16(4, 0x6C), U16(1, 0x6B), B({0xB0, 0xB2})}), "no ColorDepth of 0 to 2"},
};

class PclxlBadImageTest : public ::testing::TestWithParam<BadImageCase> {};

TEST_P(PclxlBadImageTest, IsRefusedWithTheOffsetOfItsRecord) {
  const DecodedImage image = Decode(GetParam().operators);
  EXPECT_FALSE(image.ok);
  EXPECT_THAT(image.error, ::testing::StartsWith("offset "));
  EXPECT_THAT(image.error, HasSubstr(GetParam().message));
}

// The label ends the test's name, so labels have to be unique and use letters, digits and
// underscores alone.
INSTANTIATE_TEST_SUITE_P(Cases, PclxlBadImageTest, ::testing::ValuesIn(kBadImages),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PclxlImageTest, AnOperatorThatBeginsNoImageIsRefused) {
  const ReadResult result = ReadJob(Stream(B({0x41})));
  // Index 1 is BeginSession, and index 7 is past the records of so short a stream.
  EXPECT_THAT(DecodeImage(result.records, 1).error, HasSubstr("BeginSession does not begin an image"));
  EXPECT_FALSE(DecodeImage(result.records, 7).ok);
}

TEST(PclxlImageTest, RunLengthUnpacksExactlyTheAskedSize) {
  std::vector<uint8_t> out;
  // 0x01 copies two bytes and 0xFF repeats 7 twice, which makes the 4 asked for.
  EXPECT_TRUE(UnpackRunLength(B({0x01, 5, 6, 0xFF, 7}), 4, out));
  EXPECT_THAT(out, ElementsAre(5, 6, 7, 7));
  EXPECT_TRUE(UnpackRunLength(Bytes{}, 0, out));
  // The repeat count has no byte after it to repeat.
  EXPECT_FALSE(UnpackRunLength(B({0xFF}), 2, out));
}

}  // namespace
