#include "render/pclxl/jpeg_compression.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "raster_fixture.h"
#include "render/pclxl/output_state.h"

namespace {

using qvtest::Rgb;
using qvtest::SourceBitmap;
using ::testing::ElementsAre;

// JPEG at quality 83 keeps every channel of these smooth pictures within
// this much of the source.
constexpr int kJpegTolerance = 12;

uint32_t SmoothJpegPixel(LONG x, LONG y) {
  return uint32_t(x * 2) << 16 | uint32_t(y * 3) << 8 | uint32_t((x + y) & 0xFF);
}
uint32_t NoiseJpegPixel(LONG x, LONG y) { return (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u * 2654435761u); }
// Noise that swings from dark to light at every pixel: a picture of 171 x 2
// of it makes a JPEG stream longer than its raw pixels.
uint32_t SwingingJpegPixel(LONG x, LONG y) {
  const uint32_t noise = NoiseJpegPixel(x, y);
  return (x + y) % 2 ? noise | 0x808080 : noise & 0x7F7F7F;
}

int ChannelError(Rgb a, Rgb b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return worst;
}

struct Sent {
  std::vector<qvhost::pclxl::Record> records;
  std::vector<qvtest::PageImage> images;
};

Sent SendImages(WORD method, const std::vector<const SourceBitmap*>& bitmaps, bool plainCopy = true) {
  qvtest::RasterJob job(method);
  for (const SourceBitmap* bitmap : bitmaps) {
    const SIZEL size = bitmap->surface()->sizlBitmap;
    RECTL destination = {0, 0, size.cx, size.cy};
    EXPECT_TRUE(Qvpf::EmitImage(job.context(), bitmap->surface(), size, POINTL{0, 0}, &destination, nullptr, nullptr,
                                nullptr, nullptr, plainCopy));
  }
  Sent sent;
  sent.records = job.Records();
  sent.images = qvtest::PageImages(sent.records);
  return sent;
}

std::vector<Rgb> ColorsOf(const SourceBitmap& bitmap) {
  std::vector<Rgb> colors;
  const SIZEL size = bitmap.surface()->sizlBitmap;
  for (LONG y = 0; y < size.cy; ++y)
    for (LONG x = 0; x < size.cx; ++x) colors.push_back(bitmap.At(x, y) & 0xFFFFFF);
  return colors;
}

TEST(JpegCompression, ASmoothPictureGoesOutAsOneJpegBlockWithinTolerance) {
  SourceBitmap large(BMF_24BPP, 96, 64, true, SmoothJpegPixel);
  SourceBitmap smaller(BMF_24BPP, 40, 30, false, SmoothJpegPixel);
  // The second image reuses the temp file from its start.
  const Sent sent = SendImages(2, {&large, &smaller});
  std::vector<std::string> operators;
  for (const auto& record : sent.records)
    if (record.kind == qvhost::pclxl::RecordKind::kOperator) operators.push_back(std::string(record.name));
  EXPECT_THAT(operators, ElementsAre("SetCursor", "SetColorSpace", "BeginImage", "ReadImage", "EndImage", "SetCursor",
                                     "BeginImage", "ReadImage", "EndImage"));
  const auto* read = sent.records[4].Find("PadBytesMultiple");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->value.Int(), 3);
  ASSERT_EQ(sent.images.size(), 2u);
  const SourceBitmap* sources[] = {&large, &smaller};
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(sent.images[i].ok) << sent.images[i].error;
    EXPECT_THAT(sent.images[i].blocks, ElementsAre(std::string("0/") + std::to_string(sent.images[i].height) + "/2"));
    const std::vector<Rgb> expected = ColorsOf(*sources[i]);
    ASSERT_EQ(sent.images[i].pixels.size(), expected.size());
    int worst = 0;
    for (size_t p = 0; p < expected.size(); ++p)
      worst = std::max(worst, ChannelError(sent.images[i].pixels[p], expected[p]));
    EXPECT_LE(worst, kJpegTolerance) << i;
  }
}

// A small image and one that is not a plain copy are never offered, and a
// picture wider than JPEG allows fails inside the library: each goes out the
// ordinary way, exactly.
TEST(JpegCompression, WhatJpegCannotTakeGoesOutTheOrdinaryWay) {
  SourceBitmap noise(BMF_24BPP, 64, 64, true, NoiseJpegPixel);
  SourceBitmap tiny(BMF_24BPP, 16, 16, true, SmoothJpegPixel);
  SourceBitmap wide(BMF_24BPP, 65535, 2, true, SmoothJpegPixel);
  const struct {
    const char* name;
    const SourceBitmap* bitmap;
    bool plainCopy;
  } cases[] = {{"tiny", &tiny, true}, {"not a plain copy", &noise, false}, {"too wide", &wide, true}};
  for (const auto& c : cases) {
    const Sent sent = SendImages(2, {c.bitmap}, c.plainCopy);
    ASSERT_EQ(sent.images.size(), 1u) << c.name;
    EXPECT_TRUE(sent.images[0].ok) << sent.images[0].error;
    EXPECT_THAT(sent.images[0].blocks, ::testing::Each(::testing::EndsWith("/0"))) << c.name;
    EXPECT_EQ(sent.images[0].pixels, ColorsOf(*c.bitmap)) << c.name;
  }
}

// How many images are compressed beside the drawing, for one test.
class JpegWorkers {
 public:
  explicit JpegWorkers(int count) { Qvpf::SetJpegWorkersForTest(count); }
  ~JpegWorkers() { Qvpf::SetJpegWorkersForTest(-1); }
  JpegWorkers(const JpegWorkers&) = delete;
  JpegWorkers& operator=(const JpegWorkers&) = delete;
};

// Pictures that go out as JPEG, raw because their JPEG stream would not be
// smaller or the library refuses them, and indexed between them, drawn in
// one job: the job's bytes.
std::vector<unsigned char> DrawMixedImages(int workers) {
  const JpegWorkers limit(workers);
  SourceBitmap smooth(BMF_24BPP, 300, 70, true, SmoothJpegPixel);
  SourceBitmap swinging(BMF_24BPP, 171, 2, true, SwingingJpegPixel);
  SourceBitmap wide(BMF_24BPP, 65535, 2, true, SmoothJpegPixel);
  SourceBitmap other(BMF_24BPP, 97, 41, false, NoiseJpegPixel);
  SourceBitmap indexed(BMF_8BPP, 40, 20, true, [](LONG x, LONG y) { return uint32_t(x + y) % 3; });
  qvtest::PaletteTranslate palette({0x0000FF, 0x00FF00, 0xFF0000});
  qvtest::RasterJob job(2);
  LONG top = 0;
  for (const SourceBitmap* bitmap : {&smooth, &swinging, &indexed, &wide, &smooth, &other, &smooth}) {
    const SIZEL size = bitmap->surface()->sizlBitmap;
    RECTL destination = {10, top, 10 + size.cx, top + size.cy};
    top += size.cy;
    XLATEOBJ* translate = bitmap == &indexed ? &palette.object : nullptr;
    EXPECT_TRUE(Qvpf::EmitImage(job.context(), bitmap->surface(), size, POINTL{0, 0}, &destination, translate, nullptr,
                                nullptr, nullptr, true));
  }
  return job.Finish();
}

// Images compressed on worker threads reach the job in their place, each
// exactly as it goes out when it is compressed in the drawing call.
TEST(JpegCompression, ImagesCompressedBesideTheDrawingGoOutAsAtOnce) {
  const std::vector<unsigned char> atOnce = DrawMixedImages(0);
  const std::vector<qvtest::PageImage> images = qvtest::PageImages(qvtest::ReadStream(atOnce));
  ASSERT_EQ(images.size(), 7u);
  std::vector<std::string> modes;
  for (const auto& image : images) {
    EXPECT_TRUE(image.ok) << image.error;
    modes.push_back(image.blocks.empty() ? "" : image.blocks[0].substr(image.blocks[0].rfind('/') + 1));
  }
  EXPECT_THAT(modes, ElementsAre("2", "0", "0", "0", "2", "2", "2"));
  for (int workers : {1, 3}) EXPECT_EQ(DrawMixedImages(workers), atOnce) << workers << " workers";
}

// The output of a queued image fails at the next write, which reports it;
// an aborted job's queued images are dropped unwritten.
TEST(JpegCompression, QueuedImagesFailOrAreDroppedWithTheirJob) {
  const JpegWorkers limit(3);
  SourceBitmap smooth(BMF_24BPP, 300, 70, true, SmoothJpegPixel);
  const SIZEL size = smooth.surface()->sizlBitmap;
  RECTL destination = {0, 0, size.cx, size.cy};
  {
    qvtest::RasterJob job(2);
    Qvpf::SetWritePrinterForTest([](HANDLE, LPVOID, DWORD, LPDWORD written) {
      *written = 0;
      return FALSE;
    });
    ASSERT_TRUE(Qvpf::EmitImage(job.context(), smooth.surface(), size, POINTL{0, 0}, &destination, nullptr, nullptr,
                                nullptr, nullptr, true));
    EXPECT_EQ(Qvpf::FlushOutput(job.state()), -1);
    Qvpf::SetWritePrinterForTest(nullptr);
    EXPECT_TRUE(qvtest::PageImages(job.Records()).empty());
  }
  qvtest::RasterJob job(2);
  ASSERT_TRUE(Qvpf::EmitImage(job.context(), smooth.surface(), size, POINTL{0, 0}, &destination, nullptr, nullptr,
                              nullptr, nullptr, true));
  Qvpf::DiscardOutput(job.state());
  EXPECT_TRUE(qvtest::PageImages(job.Records()).empty());
}

TEST(JpegCompression, CompressingNeedsEveryArgument) {
  Qvpf::RasterState state{};
  BYTE format = 4;
  BYTE jpegState = 1;
  DWORD length = 3;
  BYTE data[3] = {};
  EXPECT_EQ(Qvpf::JpegCompressBand(nullptr, &format, 8, 1, 1, &jpegState, &length, data), Qvpf::kJpegArgumentMissing);
  EXPECT_EQ(Qvpf::JpegCompressBand(&state, &format, 8, 1, 1, &jpegState, nullptr, data), Qvpf::kJpegArgumentMissing);
  EXPECT_EQ(format, 4);
}

}  // namespace
