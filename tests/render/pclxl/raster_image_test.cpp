/*
 * Sends bitmaps through the image functions of Qvpf into a recording job, reads the job's records
 * back and compares decoded pixels, operators or block layouts with values worked out from the
 * source. The exact-decoding tests share one helper that sends 14 sources in 4 placements through
 * a single job and matches decoded images to sources by position, so sends and expectations must
 * be recorded in the same order. Further tests cover block cutting, rejected input, the raster
 * state's lifetime and images turned on the page. The last two hold image bands in a list, where a
 * successful store takes over the pixel memory, and flush them.
 */
#include "render/pclxl/raster_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ddi/clip_object.h"
#include "ddi/xlate_object.h"
#include "raster_fixture.h"
#include "render/pclxl/image_reduction.h"

namespace {

using qvtest::PageImage;
using qvtest::Rgb;
using qvtest::SourceBitmap;
using ::testing::ElementsAre;

// A width of 37 ends rows unevenly: four full bytes and 5 bits at 1 bit per pixel, half a byte
// over at 4 bits, and 111 bytes at 24 bits, which is no multiple of four.
constexpr LONG kImageWidth = 37;
constexpr LONG kImageHeight = 23;
// Starting at x = 3 puts the first pixel inside a byte for 1-bit and 4-bit sources, so their rows
// have to be shifted before they can be sent.
constexpr POINTL kSourcePoint = {3, 2};
constexpr SIZEL kSize = {kImageWidth, kImageHeight};

// Runs of equal pixels between changes, so that coding has work either way.
uint32_t PixelPattern(LONG x, LONG y) { return uint32_t((x / 3) * 2654435761u + y * 40503u) >> 7; }

// Entry 0 is black. The multiplier is odd, so the low 24 bits differ between entries and a wrong
// index shows up as a wrong colour.
std::vector<ULONG> PaletteOf(int count) {
  std::vector<ULONG> colors;
  for (int i = 0; i < count; ++i) colors.push_back((ULONG(i) * 0x9E3779B1u) & 0xFFFFFF);
  return colors;
}

// Five bits per channel with the top bit unused. Sixteen-bit pixels need such masks, because the
// depth alone does not tell where each channel lies.
qvplat::ddi::ColorFormat Bitfields555() {
  qvplat::ddi::ColorFormat format;
  format.mode = PAL_BITFIELDS;
  format.red = 0x7C00;
  format.green = 0x03E0;
  format.blue = 0x001F;
  return format;
}

qvplat::ddi::ColorFormat Direct(ULONG mode) {
  qvplat::ddi::ColorFormat format;
  format.mode = mode;
  return format;
}

// A source of one engine format with the translation the engine would hand
// with it, and the colour each source pixel shows.
struct SourceCase {
  // The name goes into failure messages, together with the row order and the placement.
  const char* name;
  ULONG format;
  bool topDown;
  // At most one of palette and direct is set. With neither, the pixels already hold 0xRRGGBB and
  // translate() hands out null.
  std::unique_ptr<qvtest::PaletteTranslate> palette;
  std::unique_ptr<qvplat::ddi::XlateObject> direct;

  // The pointer belongs to this case and must not be used after the case is gone.
  XLATEOBJ* translate() const {
    if (palette) return &palette->object;
    return direct.get();
  }
  // This is the reference for the driver's colours: an index past the palette counts as black, and
  // the top byte of a direct pixel is dropped, since a page colour has 24 bits.
  Rgb ColorOf(uint32_t value) const {
    if (palette) return value < palette->entries.size() ? palette->entries[value] : 0;
    if (direct) return XLATEOBJ_iXlate(direct.get(), value) & 0xFFFFFF;
    return value & 0xFFFFFF;
  }
};

// Seven sources in two row orders give 14 cases, or 56 images once each is sent in the four
// placements. A case owns its translation through unique pointers, so it can be moved but not
// copied.
std::vector<SourceCase> AllSources() {
  std::vector<SourceCase> cases;
  for (bool topDown : {true, false}) {
    cases.push_back({"1 bit", BMF_1BPP, topDown, std::make_unique<qvtest::PaletteTranslate>(PaletteOf(2)), nullptr});
    cases.push_back({"4 bits", BMF_4BPP, topDown, std::make_unique<qvtest::PaletteTranslate>(PaletteOf(16)), nullptr});
    cases.push_back({"8 bits", BMF_8BPP, topDown, std::make_unique<qvtest::PaletteTranslate>(PaletteOf(256)), nullptr});
    cases.push_back({"16 bits", BMF_16BPP, topDown, nullptr,
                     std::make_unique<qvplat::ddi::XlateObject>(Bitfields555(), Direct(PAL_BGR))});
    cases.push_back({"24 bits", BMF_24BPP, topDown, nullptr, nullptr});
    // Same depth as the case before, but red and blue trade places in translation, so bytes copied
    // straight through would give wrong colours.
    cases.push_back({"24 bits swapped", BMF_24BPP, topDown, nullptr,
                     std::make_unique<qvplat::ddi::XlateObject>(Direct(PAL_RGB), Direct(PAL_BGR))});
    cases.push_back({"32 bits", BMF_32BPP, topDown, nullptr, nullptr});
  }
  return cases;
}

struct Placement {
  const char* name;
  // Mirroring is expressed by left being greater than right, and turning upside down by top being
  // greater than bottom. The two flags repeat this for Expected and must agree with the rectangle.
  RECTL destination;
  bool mirrored;
  bool upsideDown;
};
constexpr Placement kPlacements[] = {
    {"upright", {10, 20, 10 + kImageWidth, 20 + kImageHeight}, false, false},
    {"mirrored", {10 + kImageWidth, 20, 10, 20 + kImageHeight}, true, false},
    {"upside down", {10, 20 + kImageHeight, 10 + kImageWidth, 20}, false, true},
    {"turned", {10 + kImageWidth, 20 + kImageHeight, 10, 20}, true, true},
};

// What the page shows of the source at each destination pixel.
std::vector<Rgb> Expected(const SourceCase& source, const SourceBitmap& bitmap, const Placement& placement, bool mono) {
  std::vector<Rgb> pixels;
  for (LONG y = 0; y < kImageHeight; ++y)
    for (LONG x = 0; x < kImageWidth; ++x) {
      // Mirrored, destination column 0 shows source column 3 + 36 = 39 and column 36 shows column
      // 3; rows work the same way from 2.
      const LONG sx = kSourcePoint.x + (placement.mirrored ? kImageWidth - 1 - x : x);
      const LONG sy = kSourcePoint.y + (placement.upsideDown ? kImageHeight - 1 - y : y);
      // The value is read back from the bitmap, not taken from PixelPattern, whose results have up
      // to 25 bits, more than the smaller formats can hold.
      const Rgb color = source.ColorOf(bitmap.At(sx, sy));
      // In mono, pure white alone stays white; a colour one step away from it already becomes
      // black.
      pixels.push_back(mono ? (color == 0xFFFFFF ? 0xFFFFFF : 0) : color);
    }
  return pixels;
}

struct SentImage {
  std::string name;
  std::vector<Rgb> expected;
};

// Every source of every format in every placement, sent through one job of
// the method, decodes to exactly the source's colours.
void ExpectImagesDecodeExactly(WORD method, bool mono) {
  // One job carries the whole set, so a colour space, palette or cursor wrongly kept from the
  // previous image would spoil the next one.
  qvtest::RasterJob job(method);
  std::vector<SentImage> sent;
  for (const SourceCase& source : AllSources()) {
    // Mono sources mostly white, so the test shows both colours.
    const auto value = [&](LONG x, LONG y) {
      // In mono, a value not divisible by 3 is replaced by white, about two pixels in three: the
      // last index for a palette, all ones for a direct format.
      const uint32_t v = PixelPattern(x, y);
      return mono && v % 3 ? (source.palette ? uint32_t(source.palette->entries.size() - 1) : 0xFFFFFFFFu) : v;
    };
    // The palette can be changed although the case is const, because the pointer is const and not
    // what it points to. Without this, index 1 of the 1-bit palette would be 0x3779B1, which
    // prints black, and the image would show a single colour.
    if (mono && source.palette) source.palette->entries.back() = 0xFFFFFF;
    // The bitmap is 45 x 28, larger than the 40 x 25 that the source point and size reach, so a
    // wrong stride or origin picks up other pixels.
    SourceBitmap bitmap(source.format, kImageWidth + 8, kImageHeight + 5, source.topDown, value);
    for (const Placement& placement : kPlacements) {
      RECTL destination = placement.destination;
      const BOOL done = mono ? Qvpf::SendMonoImage(job.context(), bitmap.surface(), kSize, kSourcePoint, &destination,
                                                   source.translate(), nullptr, nullptr, nullptr)
                             : Qvpf::EmitImage(job.context(), bitmap.surface(), kSize, kSourcePoint, &destination,
                                               source.translate(), nullptr, nullptr, nullptr, true);
      const std::string name =
          std::string(source.name) + (source.topDown ? " top down " : " bottom up ") + placement.name;
      EXPECT_TRUE(done) << name;
      // Recorded even when the call failed, so that a missing image shows in the size check below.
      sent.push_back({name, Expected(source, bitmap, placement, mono)});
    }
  }
  const std::vector<PageImage> images = qvtest::PageImages(job.Records());
  // Stops here on a mismatch, because the loop pairs both lists by index and would compare the
  // wrong images or run past the end.
  ASSERT_EQ(images.size(), sent.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(sent[i].name);
    ASSERT_TRUE(images[i].ok) << images[i].error;
    // The pixel list is flat, so the width has to be checked apart: equal lists of 851 pixels
    // could have another shape.
    EXPECT_EQ(images[i].width, uint32_t(kImageWidth));
    EXPECT_EQ(images[i].pixels, sent[i].expected);
  }
}

TEST(RasterImage, EverySourceFormatAndPlacementDecodesExactlyUncompressed) { ExpectImagesDecodeExactly(0, false); }
TEST(RasterImage, EverySourceFormatAndPlacementDecodesExactlyRowCoded) { ExpectImagesDecodeExactly(1, false); }
TEST(RasterImage, BlackAndWhiteImagesDecodeExactlyUncompressed) { ExpectImagesDecodeExactly(0, true); }
TEST(RasterImage, BlackAndWhiteImagesDecodeExactlyRunLength) { ExpectImagesDecodeExactly(1, true); }

TEST(RasterImage, OperatorsOfAnIndexedAndAMonoImage) {
  qvtest::RasterJob job(1);
  // Both rows hold the same bits, 01010101, so the second row costs next to nothing when coded
  // against the first.
  SourceBitmap bitmap(BMF_1BPP, 8, 2, true, [](LONG x, LONG) { return uint32_t(x % 2); });
  qvtest::PaletteTranslate translate({0xFF0000, 0x0000FF});
  // Twice the source size each way. The image still goes out as 8 x 2 pixels, and DestinationSize
  // leaves the scaling to the printer.
  RECTL destination = {100, 200, 116, 204};
  EXPECT_TRUE(Qvpf::EmitImage(job.context(), bitmap.surface(), SIZEL{8, 2}, POINTL{0, 0}, &destination,
                              &translate.object, nullptr, nullptr, nullptr, true));
  // Sent to the same destination with the same translation, so what differs comes from the mono
  // route. Its two rows of one byte, each padded to four, make the 8 data bytes; the coded rows of
  // the indexed image take 4 + 2 = 6.
  EXPECT_TRUE(Qvpf::SendMonoImage(job.context(), bitmap.surface(), SIZEL{8, 2}, POINTL{0, 0}, &destination,
                                  &translate.object, nullptr, nullptr, nullptr));
  // The indexed image goes out as a palette of red-green-blue triples, its
  // second row as the two bytes of a row equal to the seed; the mono one
  // maps both entries to black, neither being white, and its run-length
  // code does not shrink the rows.
  EXPECT_THAT(
      job.Operators(),
      ElementsAre("SetCursor Point=ubyte_xy(100, 200)",
                  "SetColorSpace ColorSpace=ubyte(2) PaletteDepth=ubyte(2) "
                  "PaletteData=ubyte_array(255, 0, 0, 0, 0, 255)",
                  "BeginImage ColorMapping=ubyte(1) ColorDepth=ubyte(0) SourceWidth=uint16(8) "
                  "SourceHeight=uint16(2) DestinationSize=uint16_xy(16, 4)",
                  "ReadImage StartLine=uint16(0) BlockHeight=uint16(2) CompressMode=ubyte(3) data=FB[6]", "EndImage",
                  "SetColorSpace ColorSpace=ubyte(2) PaletteDepth=ubyte(2) "
                  "PaletteData=ubyte_array(0, 0, 0, 0, 0, 0)",
                  "SetCursor Point=ubyte_xy(100, 200)",
                  "BeginImage ColorMapping=ubyte(1) ColorDepth=ubyte(0) SourceWidth=uint16(8) "
                  "SourceHeight=uint16(2) DestinationSize=uint16_xy(16, 4)",
                  "ReadImage StartLine=uint16(0) BlockHeight=uint16(2) CompressMode=ubyte(0) data=FB[8]", "EndImage"));
}

// 1,000 rows of 400 colour pixels (1,200 bytes) go out in blocks of 291
// rows; coding that does not pay on the first block is dropped for all.
TEST(RasterImage, TallImagesAreCutIntoBlocksOfAtMost350000Bytes) {
  // The mode is the CompressMode expected in each block: method 1 gives 3 when coding pays and
  // falls back to 0 when it does not.
  const struct {
    WORD method;
    bool flat;
    const char* mode;
  } cases[] = {{0, true, "0"}, {1, true, "3"}, {1, false, "0"}};
  for (const auto& c : cases) {
    qvtest::RasterJob job(c.method);
    SourceBitmap bitmap(BMF_24BPP, 400, 1000, true, [&](LONG x, LONG y) {
      // The flat picture changes colour once in 100 rows, so most rows equal the one above. The
      // other gives neighbouring pixels and rows unrelated values, which leaves row coding nothing
      // to save.
      return c.flat ? uint32_t(y / 100 * 0x102030) : uint32_t((x * 2654435761u) ^ (y * 40503u * 2654435761u));
    });
    RECTL destination = {0, 0, 400, 1000};
    EXPECT_TRUE(Qvpf::EmitImage(job.context(), bitmap.surface(), SIZEL{400, 1000}, POINTL{0, 0}, &destination, nullptr,
                                nullptr, nullptr, nullptr, true));
    const auto images = qvtest::PageImages(job.Records());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(images[0].ok) << images[0].error;
    const std::string m = c.mode;
    // Each entry reads start line, row count, mode. 350,000 / 1,200 gives 291 whole rows; three
    // such blocks cover 873 rows and leave 127 for the last.
    EXPECT_THAT(images[0].blocks, ElementsAre("0/291/" + m, "291/291/" + m, "582/291/" + m, "873/127/" + m));
    std::vector<Rgb> expected;
    for (LONG y = 0; y < 1000; ++y)
      for (LONG x = 0; x < 400; ++x) expected.push_back(bitmap.At(x, y) & 0xFFFFFF);
    // Comparing the whole picture shows that the rows join up across block borders, where a coder
    // that kept or lost its seed row wrongly would show.
    EXPECT_EQ(images[0].pixels, expected);
  }
}

TEST(RasterImage, BadSourcesFailWithoutOutput) {
  // The calls share one job, so the single check at the end covers them together.
  qvtest::RasterJob job(1);
  SourceBitmap bitmap(BMF_16BPP, 8, 8, true, PixelPattern);
  // Pixels of 24 bits need no translation, so the calls with this bitmap can fail for their
  // geometry alone.
  SourceBitmap small(BMF_24BPP, 8, 8, true, PixelPattern);
  RECTL destination = {0, 0, 8, 8};
  // Image sizes are written as 16-bit numbers, which end at 65,535.
  RECTL huge = {0, 0, 70000, 8};
  // No translation for 16-bit pixels, a rectangle past the surface, a
  // destination wider than an image can be.
  EXPECT_FALSE(Qvpf::EmitImage(job.context(), bitmap.surface(), SIZEL{8, 8}, POINTL{0, 0}, &destination, nullptr,
                               nullptr, nullptr, nullptr, true));
  // Starting at column 1, eight columns would reach column 9 of a surface 8 wide.
  EXPECT_FALSE(Qvpf::EmitImage(job.context(), small.surface(), SIZEL{8, 8}, POINTL{1, 0}, &destination, nullptr,
                               nullptr, nullptr, nullptr, true));
  EXPECT_FALSE(Qvpf::EmitImage(job.context(), small.surface(), SIZEL{8, 8}, POINTL{0, 0}, &huge, nullptr, nullptr,
                               nullptr, nullptr, true));
  // No source surface: nothing to draw.
  EXPECT_TRUE(Qvpf::EmitImage(job.context(), nullptr, SIZEL{8, 8}, POINTL{0, 0}, &destination, nullptr, nullptr,
                              nullptr, nullptr, true));
  EXPECT_TRUE(job.Operators().empty());
}

TEST(RasterImage, RasterStateFollowsTheImageMethod) {
  // Methods 1, 3 and 7 share image method 7, while 0 and 2 each have their own.
  const struct {
    WORD method;
    BYTE imageMethod;
  } cases[] = {{0, 1}, {1, 7}, {2, 4}, {3, 7}, {7, 7}};
  for (const auto& c : cases) {
    Qvpf::RenderContext context{};
    // Fills both the state and the band list of the context. The checks that follow dereference
    // the state, so a failure has to end the test here.
    ASSERT_EQ(Qvpf::CreateRasterState(&context.rasterState, &context, &context.imageBandList, c.method, nullptr), 0);
    EXPECT_EQ(context.rasterState->imageMethod, c.imageMethod) << c.method;
    // No temporary file is open yet. The mark is INVALID_HANDLE_VALUE and not null, so zeroing the
    // state would not be enough.
    EXPECT_EQ(context.rasterState->tempFile.file, INVALID_HANDLE_VALUE);
    Qvpf::ReleaseRasterState(context);
    // Release clears both pointers in the context, which leaves nothing dangling for later code.
    EXPECT_EQ(context.rasterState, nullptr);
    EXPECT_EQ(context.imageBandList, nullptr);
  }
}

}  // namespace

namespace {

// On a page whose images turn, an image larger than 64 x 64 goes out a
// quarter turn clockwise between the page rotations, from the turned
// cursor; the source's top row ends up as the image's last column.
TEST(RasterImage, LargeImagesTurnOnPagesThatTurnImages) {
  // Both sides must exceed 64: 70 x 66 turns, while a side of exactly 64 keeps the image upright
  // however long the other is.
  const struct {
    LONG width;
    LONG height;
    bool turned;
  } cases[] = {{70, 66, true}, {64, 200, false}, {200, 64, false}};
  for (const auto& c : cases) {
    qvtest::RasterJob job(1);
    job.context()->drawingChecks.imageRotation = 1;
    SourceBitmap bitmap(BMF_24BPP, c.width, c.height, false, PixelPattern);
    // Doubled in size, so that page distances and pixel counts cannot be mistaken for each other
    // in the expected cursor.
    RECTL destination = {30, 40, 30 + c.width * 2, 40 + c.height * 2};
    EXPECT_TRUE(Qvpf::EmitImage(job.context(), bitmap.surface(), SIZEL{c.width, c.height}, POINTL{0, 0}, &destination,
                                nullptr, nullptr, nullptr, nullptr, true));
    const auto records = job.Records();
    // Keeps the rotations and cursor moves in order, each with its first attribute: one number for
    // an angle, two for a point.
    std::vector<std::string> lines;
    for (const auto& record : records)
      if (record.name == "SetPageRotation" || record.name == "SetCursor")
        lines.push_back(std::string(record.name) + " " + std::to_string(record.attributes[0].value.Int(0)) +
                        (record.attributes[0].value.elements.size() > 1
                             ? "," + std::to_string(record.attributes[0].value.Int(1))
                             : ""));
    const auto images = qvtest::PageImages(records);
    ASSERT_EQ(images.size(), 1u);
    ASSERT_TRUE(images[0].ok) << images[0].error;
    std::vector<Rgb> expected;
    if (c.turned) {
      // For 70 x 66 the destination's bottom is 40 + 132 = 172, so the cursor is -172,30: the
      // negated bottom becomes x and the left edge becomes y. The rotations add up to 360 degrees,
      // which restores the page for whatever is drawn next.
      EXPECT_THAT(lines, ElementsAre("SetPageRotation 90", "SetCursor " + std::to_string(-(40 + c.height * 2)) + ",30",
                                     "SetPageRotation 270"));
      // Width and height trade places, so each image row is one source column, read from the
      // bottom row to the top.
      EXPECT_EQ(images[0].width, uint32_t(c.height));
      for (LONG row = 0; row < c.width; ++row)
        for (LONG column = 0; column < c.height; ++column)
          expected.push_back(bitmap.At(row, c.height - 1 - column) & 0xFFFFFF);
    } else {
      EXPECT_THAT(lines, ElementsAre("SetCursor 30,40"));
      for (LONG y = 0; y < c.height; ++y)
        for (LONG x = 0; x < c.width; ++x) expected.push_back(bitmap.At(x, y) & 0xFFFFFF);
    }
    EXPECT_EQ(images[0].pixels, expected) << c.width << " x " << c.height;
  }
}

}  // namespace

namespace {

// Held bands: taken over with their pixels, sent from the front with the
// copy ROP and their clip, and dropped when they cannot be.
TEST(RasterImage, HeldBandsAreSentFromTheFrontWithTheirClip) {
  qvtest::RasterJob job(0);
  Qvpf::ImageBandList& bands = *job.context()->imageBandList;
  // The complex case is a bare CLIPOBJ and its store must fail; the next test stores a complex
  // clip that has rectangles behind it.
  const struct {
    BYTE complexity;
    RECTL bounds;
    int stored;
  } cases[] = {{DC_TRIVIAL, {0, 0, 0, 0}, 0}, {DC_RECT, {5, 6, 11, 60}, 0}, {DC_COMPLEX, {0, 0, 9, 9}, -1}};
  for (const auto& c : cases) {
    CLIPOBJ clip{};
    clip.iDComplexity = c.complexity;
    clip.rclBounds = c.bounds;
    const RECTL destination = {10, 20, 12, 21};
    Qvpf::ImageRecord record{};
    record.destinationLeft = 10;
    record.destinationTop = 20;
    record.sourceWidth = 2;
    record.sourceHeight = 1;
    record.destinationWidth = 2;
    record.destinationHeight = 1;
    record.pixelFormat = Qvpf::kPixelRgb24;
    record.bitsPerComponent = 8;
    record.jpegState = Qvpf::kJpegNone;
    // Two pixels of three bytes, with no padding at the end of the row.
    HGLOBAL handle = GlobalAlloc(GHND, 6);
    BYTE* pixels = static_cast<BYTE*>(GlobalLock(handle));
    const BYTE bgr[6] = {1, 2, 3, 4, 5, 6};
    std::copy_n(bgr, 6, pixels);
    // Pixels and handle are passed by address because a successful store takes the memory over and
    // sets both to null, so the caller cannot free it a second time.
    EXPECT_EQ(Qvpf::StoreImageBand(&bands, &clip, &destination, record, &pixels, &handle), c.stored);
    if (c.stored == 0) {
      EXPECT_EQ(pixels, nullptr);
      EXPECT_EQ(handle, nullptr);
    } else {
      // After a failed store the memory still belongs to the caller, who unlocks it before freeing
      // it.
      GlobalUnlock(handle);
      GlobalFree(handle);
    }
  }
  EXPECT_EQ(bands.count, 2);
  // A null band is refused and the held bands stay, as the flush below still sends both.
  EXPECT_EQ(Qvpf::ReleaseBandBuffer(&bands, nullptr, true), -1);
  EXPECT_EQ(Qvpf::FlushPendingRaster(job.context(), 1), 0);
  EXPECT_EQ(bands.count, 0);
  EXPECT_EQ(bands.first, nullptr);
  const auto records = job.Records();
  std::vector<std::string> names;
  for (const auto& record : records)
    if (record.kind == qvhost::pclxl::RecordKind::kOperator) names.push_back(std::string(record.name));
  // The trivial clip opens the whole page and the rectangle sets its own clip. ROP and colour
  // space appear once, because the second band needs the same ones and they are still in force.
  EXPECT_THAT(names, ElementsAre("SetROP", "SetClipToPage", "SetCursor", "SetColorSpace", "BeginImage", "ReadImage",
                                 "EndImage", "SetClipRectangle", "SetCursor", "BeginImage", "ReadImage", "EndImage"));
  const auto images = qvtest::PageImages(records);
  ASSERT_EQ(images.size(), 2u);
  // The stored bytes run blue, green, red, so 1, 2, 3 reads as 0x030201.
  EXPECT_THAT(images[1].pixels, ElementsAre(0x030201u, 0x060504u));
}

// A held band keeps its own copy of a complex clip: sent after the engine's
// clip is gone, it is still clipped as it was drawn.
TEST(RasterImage, AHeldBandKeepsTheComplexClipItWasDrawnUnder) {
  qvtest::RasterJob job(0);
  Qvpf::ImageBandList& bands = *job.context()->imageBandList;
  Qvpf::ImageRecord record{};
  record.destinationLeft = 10;
  record.destinationTop = 20;
  record.sourceWidth = record.destinationWidth = 2;
  record.sourceHeight = record.destinationHeight = 1;
  record.pixelFormat = Qvpf::kPixelRgb24;
  record.bitsPerComponent = 8;
  record.jpegState = Qvpf::kJpegNone;
  HGLOBAL handle = GlobalAlloc(GHND, 6);
  BYTE* pixels = static_cast<BYTE*>(GlobalLock(handle));
  const RECTL destination = {10, 20, 12, 21};
  {
    // The left rectangle reaches down to 30 and the right one to 20, so together they form no
    // single rectangle and the clip is complex. The inner block destroys the clip before the
    // flush, so a band that kept just a pointer to it would read freed memory.
    qvplat::ddi::ClipObject clip(std::vector<RECTL>{{0, 0, 11, 30}, {11, 0, 40, 20}});
    ASSERT_EQ(clip.iDComplexity, DC_COMPLEX);
    EXPECT_EQ(Qvpf::StoreImageBand(&bands, &clip, &destination, record, &pixels, &handle), 0);
  }
  EXPECT_EQ(Qvpf::FlushPendingRaster(job.context(), 1), 0);
  std::vector<std::string> names;
  for (const auto& r : job.Records())
    if (r.kind == qvhost::pclxl::RecordKind::kOperator) names.push_back(std::string(r.name));
  const auto replace = std::find(names.begin(), names.end(), "SetClipReplace");
  ASSERT_NE(replace, names.end());
  // One closed subpath for each of the two rectangles has to come before the clip is replaced, and
  // the image after it.
  EXPECT_EQ(std::count(names.begin(), replace, "CloseSubPath"), 2);
  EXPECT_NE(std::find(replace, names.end(), "BeginImage"), names.end());
}

}  // namespace
