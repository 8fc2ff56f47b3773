// JPEG pictures handed over whole by escape, piece by piece, print as one
// JPEG image the independent reader and interpreter read back; crafted
// escapes are refused before anything is written.
#include "render/pclxl/escape_picture.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "raster_fixture.h"

namespace {

using qvtest::Rgb;

// Slopes gently, so JPEG loses little. Up to 64 x 48 no channel wraps: red ends at 189, green at
// 94, blue at 110.
Rgb Smooth(int x, int y) { return Rgb(x * 3 & 0xFF) << 16 | Rgb(y * 2 & 0xFF) << 8 | Rgb((x + y) & 0xFF); }
// Unsigned products wrap by rule and scatter the bits, so neighbouring pixels differ widely and
// compress badly. The value also fills the bits above 24, which users must mask off.
Rgb Noise(int x, int y) { return (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u * 2654435761u); }

// A baseline JPEG of the picture made by libjpeg: three components, or one
// (the picture's green) for grey.
std::vector<uint8_t> Jpeg(int width, int height, Rgb (*colour)(int, int), int components = 3, int quality = 90) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // libjpeg needs the error manager in place before the compressor is created, since creating it
  // can already report an error.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output itself and may replace it as it grows, so out and size hold good
  // only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults are chosen from the input colour space, which must be set before; the quality
  // must follow, or the defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(width) * components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      const uint8_t rgb[] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
      if (components == 1)
        row[x] = rgb[1];
      else
        std::memcpy(&row[size_t(x) * 3], rgb, 3);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Copied before the release; the block came from malloc, so free is its match.
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

// Callers name T, because it fixes how many bytes are written: a plain 1 would be an int and spill
// into the next field. The bytes from at to at + sizeof(T) must exist.
template <typename T>
void Put(std::vector<uint8_t>& bytes, size_t at, T value) {
  std::memcpy(&bytes[at], &value, sizeof value);
}

// One piece of the picture in the escape's wire form: the header at 4, the
// picture record at 40, the bitmap information header at 72, the target
// rectangle at 112 and the piece's bytes at 120.
struct PieceSpec {
  // The tests fill this by position, so the order of the fields must not change.
  int sourceWidth = 0, sourceHeight = 0;
  SHORT x = 0, y = 0;
  WORD destinationWidth = 0, destinationHeight = 0;
  WORD rotation = 0;
  DWORD compression = Qvpf::kBiJpeg;
  bool target = false;
};
// The parts adjoin: the 40-byte information header runs from 72 to 112 and the four 2-byte edges
// of the rectangle from 112 to 120.
constexpr DWORD kPicture = 40, kInfo = 72, kTarget = 112, kBytes = 120;

// Builds an escape that should be accepted; from + count must not pass the end of the JPEG.
// Offsets stored in it count from the start of the escape, not from the header at 4.
std::vector<uint8_t> Escape(const PieceSpec& spec, const std::vector<uint8_t>& jpeg, size_t from, size_t count) {
  std::vector<uint8_t> e(kBytes + count, 0);
  Put<DWORD>(e, 0, DWORD(e.size()));
  Put<DWORD>(e, 4 + 4, kPicture);
  // The total, this piece's place and its length go into every piece, so the receiver can tell how
  // far the picture has come.
  Put<DWORD>(e, 4 + 8, DWORD(jpeg.size()));
  Put<DWORD>(e, 4 + 12, DWORD(from));
  Put<DWORD>(e, 4 + 16, DWORD(count));
  Put<WORD>(e, 4 + 22, spec.rotation);
  // An offset of 0 means no target; the rectangle's bytes are written below in either case.
  Put<DWORD>(e, 4 + 32, spec.target ? kTarget : 0);
  Put<SHORT>(e, kPicture + 4, spec.x);
  Put<SHORT>(e, kPicture + 6, spec.y);
  Put<WORD>(e, kPicture + 8, spec.destinationWidth);
  Put<WORD>(e, kPicture + 10, spec.destinationHeight);
  Put<WORD>(e, kPicture + 16, WORD(spec.sourceWidth));
  Put<WORD>(e, kPicture + 18, WORD(spec.sourceHeight));
  Put<DWORD>(e, kPicture + 20, kBytes);
  Put<DWORD>(e, kPicture + 24, kInfo);
  e[kPicture + 30] = 0xCC;
  Put<DWORD>(e, kInfo, sizeof(BITMAPINFOHEADER));
  Put<LONG>(e, kInfo + 4, spec.sourceWidth);
  Put<LONG>(e, kInfo + 8, spec.sourceHeight);
  Put<DWORD>(e, kInfo + 16, spec.compression);
  // The right edge is set at half the destination width, so the target cuts the picture: x 300 and
  // width 128 give 364 instead of 428.
  const SHORT rect[] = {spec.x, spec.y, SHORT(spec.x + spec.destinationWidth / 2),
                        SHORT(spec.y + spec.destinationHeight)};
  std::memcpy(&e[kTarget], rect, sizeof rect);
  std::copy(jpeg.begin() + from, jpeg.begin() + from + count, e.begin() + kBytes);
  return e;
}

int Send(qvtest::PclxlJob& job, const std::vector<uint8_t>& escape) {
  // The header pointer must point into the same escape, and the length covers the whole escape,
  // not just the header.
  return Qvpf::SendEscapeDib(job.context(), escape.data(), escape.data() + Qvpf::kEscapeJpegHeaderAt,
                             DWORD(escape.size()));
}

// Sends the picture in pieces of at most `pieceBytes`; every answer 0.
std::vector<unsigned char> SendPicture(const PieceSpec& spec, const std::vector<uint8_t>& jpeg, size_t pieceBytes) {
  // One job takes all the pieces, since what is known of a picture between two escapes has to live
  // in its context.
  qvtest::PclxlJob job;
  for (size_t from = 0; from < jpeg.size(); from += pieceBytes)
    EXPECT_EQ(Send(job, Escape(spec, jpeg, from, std::min(pieceBytes, jpeg.size() - from))), 0) << from;
  return job.Finish();
}

std::vector<std::string> OperatorNames(const std::vector<qvhost::pclxl::Record>& records) {
  std::vector<std::string> names;
  for (const auto& r : records)
    if (r.kind == qvhost::pclxl::RecordKind::kOperator) names.emplace_back(r.name);
  return names;
}

int WorstError(const qvtest::PageImage& image, Rgb (*colour)(int, int), bool grey) {
  int worst = 0;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) {
      Rgb expected = colour(int(x), int(y)) & 0xFFFFFF;
      // Jpeg encodes green as the single grey sample, so green is repeated in the three channels
      // before comparing.
      if (grey) expected = (expected >> 8 & 0xFF) * 0x010101;
      const Rgb got = image.pixels[size_t(y) * image.width + x];
      // Channels are compared one by one, and the largest single difference is the answer.
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int(got >> shift & 0xFF) - int(expected >> shift & 0xFF)));
    }
  return worst;
}

TEST(EscapePicture, PiecesOfAPictureGoOutAsOneJpegImage) {
  // However many pieces are sent, one ReadImage is expected. A target adds SetClipRectangle, and a
  // rotation adds SetPageRotation before the image and again after it.
  const struct {
    const char* name;
    int components;
    size_t pieceBytes;
    WORD rotation;
    bool target;
    std::vector<std::string> operators;
  } cases[] = {
      {"colour in three pieces",
       3,
       700,
       0,
       false,
       {"SetClipToPage", "SetFillMode", "SetPaintTxMode", "SetSourceTxMode", "SetROP", "SetColorSpace", "SetCursor",
        "BeginImage", "ReadImage", "EndImage"}},
      {"grey in one piece",
       1,
       1 << 20,
       0,
       false,
       {"SetClipToPage", "SetFillMode", "SetPaintTxMode", "SetSourceTxMode", "SetROP", "SetColorSpace", "SetCursor",
        "BeginImage", "ReadImage", "EndImage"}},
      {"turned, into a target",
       3,
       1000,
       90,
       true,
       {"SetClipToPage", "SetClipRectangle", "SetFillMode", "SetPaintTxMode", "SetSourceTxMode", "SetROP",
        "SetColorSpace", "SetPageRotation", "SetCursor", "BeginImage", "ReadImage", "EndImage", "SetPageRotation"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> jpeg = Jpeg(64, 48, Smooth, c.components);
    PieceSpec spec{64, 48, 300, 200, 128, 96, c.rotation, Qvpf::kBiJpeg, c.target};
    const auto records = qvtest::ReadStream(SendPicture(spec, jpeg, c.pieceBytes));
    EXPECT_EQ(OperatorNames(records), c.operators);
    for (const auto& r : records) {
      if (r.name == "SetColorSpace") {
        // The colour space follows the components in the JPEG itself, as the specs of the first
        // two cases do not differ.
        EXPECT_EQ(r.Find("ColorSpace")->value.Int(), c.components == 1 ? 1 : 6);
      }
      if (r.name == "ReadImage") {
        EXPECT_EQ(r.Find("CompressMode")->value.Int(), 2);
        EXPECT_EQ(r.Find("PadBytesMultiple")->value.Int(), 3);
      }
    }
    const auto images = qvtest::PageImages(records);
    ASSERT_EQ(images.size(), 1u);
    ASSERT_TRUE(images[0].ok) << images[0].error;
    EXPECT_EQ(images[0].width, 64u);
    EXPECT_EQ(images[0].height, 48u);
    // JPEG at quality 90 is lossy, so channels may be off by up to 12.
    EXPECT_LE(WorstError(images[0], Smooth, c.components == 1), 12);
  }
}

TEST(EscapePicture, APieceAboveOneBlockIsWrittenWhole) {
  // Noise at full quality: the one piece is far above a block.
  const std::vector<uint8_t> jpeg = Jpeg(240, 200, Noise, 3, 100);
  // Guards the test itself: a picture that fitted into one block would pass without trying the
  // case.
  ASSERT_GT(jpeg.size(), size_t(Qvpf::kEscapeJpegBlockBytes) + 1);
  const PieceSpec spec{240, 200, 600, 600, 240, 200};
  const auto records = qvtest::ReadStream(SendPicture(spec, jpeg, jpeg.size()));
  const auto images = qvtest::PageImages(records);
  ASSERT_EQ(images.size(), 1u);
  ASSERT_TRUE(images[0].ok) << images[0].error;
  EXPECT_EQ(images[0].pixels.size(), size_t(240) * 200);
  const auto read = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.name == "ReadImage"; });
  ASSERT_NE(read, records.end());
  // The data of the one operator must have the full length of the JPEG, with nothing cut at a
  // block boundary.
  EXPECT_EQ(read->data.size(), jpeg.size());
}

TEST(EscapePicture, ACraftedEscapeIsRefusedBeforeAnythingIsWritten) {
  const std::vector<uint8_t> jpeg = Jpeg(32, 16, Smooth);
  const PieceSpec good{32, 16, 10, 10, 32, 16};
  const auto piece = [&](const PieceSpec& spec) { return Escape(spec, jpeg, 0, jpeg.size()); };
  // Each craft spoils an escape that is otherwise good, so the answer belongs to that change.
  // Faults in the records and their geometry answer -5, faults in the format or the piece's bytes
  // -1.
  const struct {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> craft;
    int answer;
  } cases[] = {
      {"rotation 45", [](auto& e) { Put<WORD>(e, 4 + 22, 45); }, -5},
      {"picture record past the end", [](auto& e) { Put<DWORD>(e, 4 + 4, DWORD(e.size()) - 8); }, -5},
      {"information header past the end", [](auto& e) { Put<DWORD>(e, kPicture + 24, DWORD(e.size()) - 20); }, -5},
      {"no picture record", [](auto& e) { Put<DWORD>(e, 4 + 4, 0); }, -5},
      {"width unlike the picture's", [](auto& e) { Put<LONG>(e, kInfo + 4, 33); }, -5},
      {"reserved words set", [](auto& e) { Put<WORD>(e, kPicture + 12, 1); }, -5},
      {"not JPEG", [](auto& e) { Put<DWORD>(e, kInfo + 16, 0); }, -1},
      {"piece longer than the escape, stated size 0",
       [](auto& e) {
         // With no stated size to rely on, the piece's length must be checked against the real
         // one: starting at 120 and as long as the escape, it would end 120 bytes past it.
         Put<DWORD>(e, 0, 0);
         Put<DWORD>(e, 4 + 16, DWORD(e.size()));
       },
       -1},
      {"piece offset past the escape", [](auto& e) { Put<DWORD>(e, kPicture + 20, 0xFFFFFFF0u); }, -1},
      {"piece past the picture's total", [](auto& e) { Put<DWORD>(e, 4 + 8, 10); }, -1},
      {"bytes that are no JPEG stream", [](auto& e) { std::fill(e.begin() + kBytes, e.end(), 0x55); }, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new job for each case, so nothing from a refused escape carries over and the operators are
    // that case's alone.
    qvtest::PclxlJob job;
    std::vector<uint8_t> escape = piece(good);
    c.craft(escape);
    EXPECT_EQ(Send(job, escape), c.answer);
    EXPECT_THAT(job.Operators(), ::testing::IsEmpty());
  }
  // A header that does not lie inside the escape.
  qvtest::PclxlJob job;
  const std::vector<uint8_t> escape = piece(good);
  // With 20 bytes in all, only 16 remain from the header's start at 4, fewer than its fields need,
  // as the last one written sits at 4 + 32.
  EXPECT_EQ(Qvpf::SendEscapeDib(job.context(), escape.data(), escape.data() + 4, 20), -5);
  EXPECT_THAT(job.Operators(), ::testing::IsEmpty());
}

TEST(EscapePicture, TheFirstColourPictureOfAnAutomaticPageMakesItAColourPage) {
  const struct {
    int components;
    DWORD mode;
  } cases[] = {{3, 2}, {1, 0}};
  for (const auto& c : cases) {
    qvtest::PclxlJob job;
    // Marks the sheet as open; the page mode is left undecided for the picture to settle.
    job.context()->job.JobState = Qvpf::kJobStarted | Qvpf::kOutputBegun | Qvpf::kSheetOpen;
    const std::vector<uint8_t> jpeg = Jpeg(16, 16, Smooth, c.components);
    EXPECT_EQ(Send(job, Escape({16, 16, 0, 0, 16, 16}, jpeg, 0, jpeg.size())), 0);
    // Three components set mode 2, while a grey picture leaves 0, so a later drawing can still
    // decide the page.
    EXPECT_EQ(job.context()->job.pages.PageColorMode, c.mode) << c.components;
  }
}

}  // namespace
