// Pages as a real interpreter prints them: every page of a job of several
// documents renders (each page carries its own graphics state), drawing
// lands where the application put it on the paper, and each page reports
// its own colour mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/sample_printer.h"
#include "host/pclxl/pclxl_image.h"
#include "host/pclxl/pclxl_reader.h"
#include "host/print/test_page.h"
#include "support/in_process_print.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::PrintInProcess;
using qvtest::ProgramRun;
using qvtest::RgbPicture;
using qvtest::RunQvhost;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

template <typename T>
void AppendBmpField(std::vector<uint8_t>& bytes, T value) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof value);
}

// A 1-bit bitmap of 64 x 64 pixels, black and white squares of 8.
std::vector<uint8_t> CheckerBmp() {
  constexpr int kSide = 64, kRowBytes = 8;
  std::vector<uint8_t> bytes{'B', 'M'};
  const uint32_t offset = 14 + 40 + 8;
  AppendBmpField<uint32_t>(bytes, offset + kSide * kRowBytes);
  AppendBmpField<uint32_t>(bytes, 0);
  AppendBmpField<uint32_t>(bytes, offset);
  for (const uint32_t field : {40u, uint32_t{kSide}, uint32_t{kSide}}) AppendBmpField(bytes, field);
  AppendBmpField<uint16_t>(bytes, 1);
  AppendBmpField<uint16_t>(bytes, 1);
  for (const uint32_t field : {0u, uint32_t{kSide * kRowBytes}, 2835u, 2835u, 2u, 0u}) AppendBmpField(bytes, field);
  for (const uint32_t entry : {0x000000u, 0xFFFFFFu}) AppendBmpField(bytes, entry);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kRowBytes; ++x) bytes.push_back((x + y / 8) % 2 ? 0xFF : 0x00);
  return bytes;
}

// A PNG of one colour, 40 x 30 pixels unless told, written by hand: stored
// (uncompressed) deflate blocks need no library. `pixel` colours some pixels
// by their place.
std::vector<uint8_t> SolidPng(
    uint8_t red, uint8_t green, uint8_t blue, uint32_t kWidth = 40, uint32_t kHeight = 30,
    const std::function<void(uint32_t, uint32_t, uint8_t*)>& pixel = [](uint32_t, uint32_t, uint8_t*) {}) {
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < kHeight; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < kWidth; ++x) {
      uint8_t rgb[3] = {red, green, blue};
      pixel(x, y, rgb);
      raw.insert(raw.end(), rgb, rgb + 3);
    }
  }
  const auto crc = [](const std::vector<uint8_t>& data) {
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : data) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
  };
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  std::vector<uint8_t> zlib{0x78, 0x01, 0x01};
  const auto size = static_cast<uint16_t>(raw.size());
  for (const uint16_t half : {size, static_cast<uint16_t>(~size)})
    zlib.insert(zlib.end(), {uint8_t(half), uint8_t(half >> 8)});
  zlib.insert(zlib.end(), raw.begin(), raw.end());
  const uint32_t adler = b << 16 | a;
  for (int shift = 24; shift >= 0; shift -= 8) zlib.push_back(uint8_t(adler >> shift));
  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&png, &crc](const char* type, const std::vector<uint8_t>& data) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(data.size() >> shift));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    const uint32_t sum = crc(typed);
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(sum >> shift));
  };
  std::vector<uint8_t> header;
  for (const uint32_t side : {kWidth, kHeight})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(uint8_t(side >> shift));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  chunk("IHDR", header);
  chunk("IDAT", zlib);
  chunk("IEND", {});
  return png;
}

bool IsRed(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; }
bool IsBlack(const uint8_t* p) { return p[0] < 60 && p[1] < 60 && p[2] < 60; }

template <typename Test>
bool AnyPixel(const RgbPicture& page, Test test) {
  for (uint32_t y = 0; y < page.height; ++y)
    for (uint32_t x = 0; x < page.width; ++x)
      if (test(page.Pixel(x, y))) return true;
  return false;
}

class PageRenderingTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0); }

  std::string File(const std::string& name) const { return root_.path() + "/" + name; }

  // The job's PAGEINFO lines in page order.
  static std::vector<std::string> PageLines(const qvhost::pclxl::ReadResult& job) {
    std::vector<std::string> lines;
    for (const auto& record : job.records)
      if (record.kind == qvhost::pclxl::RecordKind::kPjl && record.text.find("PAGEINFO=") != std::string::npos)
        lines.push_back(record.text);
    return lines;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(PageRenderingTest, ABitmapAPictureAndATextEachPrintTheirPage) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  WriteBytes(File("a.bmp"), CheckerBmp());
  WriteBytes(File("b.png"), SolidPng(255, 0, 0));
  std::ofstream(File("c.txt")) << "The third page, in text.\n";
  const ProgramRun print =
      RunQvhost(root_.path(), {"print", "--output", File("m.pxl"), File("a.bmp"), File("b.png"), File("c.txt")});
  ASSERT_EQ(print.exit_code, 0) << print.err;

  // The reader holds each page to the state it sets itself.
  const qvhost::pclxl::ReadResult job = qvhost::pclxl::ReadJob(ReadBytes(File("m.pxl")));
  ASSERT_TRUE(job.ok) << job.error;
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(File("m.pxl"), File("pages"), 50);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 3u);
  const RgbPicture bitmap = qvtest::ReadPng(rendered.pages[0]);
  const RgbPicture picture = qvtest::ReadPng(rendered.pages[1]);
  const RgbPicture text = qvtest::ReadPng(rendered.pages[2]);
  EXPECT_TRUE(AnyPixel(bitmap, IsBlack));
  EXPECT_FALSE(AnyPixel(bitmap, IsRed));
  EXPECT_TRUE(AnyPixel(picture, IsRed));
  EXPECT_TRUE(AnyPixel(text, IsBlack));
  EXPECT_FALSE(AnyPixel(text, IsRed));
}

TEST_F(PageRenderingTest, EveryKindOfDrawingPrintsAgainOnTheNextPage) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  // The test page twice: paths, text, brushes and patterns, clips and
  // images, where the second page may assume nothing the first one set.
  const qvhost::TestPage test_page;
  const auto draw = [&test_page](HDC dc, int) { return test_page.DrawPage(dc, 0); };
  ASSERT_TRUE(PrintInProcess(2, draw, File("twice.pxl")));
  const qvhost::pclxl::ReadResult job = qvhost::pclxl::ReadJob(ReadBytes(File("twice.pxl")));
  ASSERT_TRUE(job.ok) << job.error;
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(File("twice.pxl"), File("twice"), 50);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 2u);
  const RgbPicture first = qvtest::ReadPng(rendered.pages[0]);
  const RgbPicture second = qvtest::ReadPng(rendered.pages[1]);
  ASSERT_GT(first.width, 0u);
  EXPECT_TRUE(AnyPixel(first, IsRed));
  EXPECT_EQ(first.rgb, second.rgb);
}

// A mark the application draws at 600, 600 of the paper as it sees it
// (the printable area's corner is at the physical offset). A landscape page
// lies turned on the portrait paper: its left edge along the paper's top,
// its top along the paper's right edge.
TEST_F(PageRenderingTest, AMarkLandsAtItsPlaceOnThePaper) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  constexpr int kMark = 600, kSide = 20;
  constexpr short kPortrait = 1, kLandscape = 2;  // dmOrientation
  const auto draw = [](HDC dc, int) {
    const int left = kMark - GetDeviceCaps(dc, PHYSICALOFFSETX);
    const int top = kMark - GetDeviceCaps(dc, PHYSICALOFFSETY);
    const RECT mark{left, top, left + kSide, top + kSide};
    return GetDeviceCaps(dc, LOGPIXELSX) == 600 &&
           FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) != 0;
  };
  const struct {
    const char* name;
    short orientation;
    // The mark's corner on the rendered portrait page of the given width.
    std::function<uint32_t(uint32_t)> left;
    uint32_t top;
  } cases[] = {
      {"portrait", kPortrait, [](uint32_t) { return uint32_t{kMark}; }, kMark},
      {"landscape", kLandscape, [](uint32_t width) { return width - kMark - kSide; }, kMark},
  };
  for (const auto& c : cases) {
    DEVMODEW devmode{};
    devmode.dmSize = sizeof devmode;
    devmode.dmFields = DM_ORIENTATION;
    devmode.dmOrientation = c.orientation;
    const std::string job = File(std::string(c.name) + ".pxl");
    ASSERT_TRUE(PrintInProcess(1, draw, job, &devmode)) << c.name;
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, File(c.name), 600);
    ASSERT_TRUE(rendered.Succeeded()) << c.name << ": " << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u) << c.name;
    const RgbPicture page = qvtest::ReadPng(rendered.pages[0]);
    ASSERT_LT(page.width, page.height) << c.name << ": the paper is portrait";
    const uint32_t left = c.left(page.width), top = c.top;
    // The black pixels near the expected place, within a pixel of it.
    uint32_t first_x = page.width, first_y = page.height, last_x = 0, last_y = 0;
    for (uint32_t y = top - kMark / 2; y < top + kMark / 2; ++y)
      for (uint32_t x = left - kMark / 2; x < left + kMark / 2 && x < page.width; ++x)
        if (IsBlack(page.Pixel(x, y))) {
          first_x = std::min(first_x, x);
          first_y = std::min(first_y, y);
          last_x = std::max(last_x, x);
          last_y = std::max(last_y, y);
        }
    EXPECT_NEAR(first_x, left, 1) << c.name;
    EXPECT_NEAR(first_y, top, 1) << c.name;
    EXPECT_NEAR(last_x + 1, left + kSide, 1) << c.name;
    EXPECT_NEAR(last_y + 1, top + kSide, 1) << c.name;
  }
}

TEST_F(PageRenderingTest, AGreyPageAndAColourPageReportTheirOwnMode) {
  WriteBytes(File("grey.png"), SolidPng(128, 128, 128));
  WriteBytes(File("red.png"), SolidPng(255, 0, 0));
  const ProgramRun print =
      RunQvhost(root_.path(), {"print", "--output", File("j.pxl"), File("grey.png"), File("red.png")});
  ASSERT_EQ(print.exit_code, 0) << print.err;
  const qvhost::pclxl::ReadResult job = qvhost::pclxl::ReadJob(ReadBytes(File("j.pxl")));
  ASSERT_TRUE(job.ok) << job.error;
  const std::vector<std::string> lines = PageLines(job);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], ::testing::HasSubstr("MODE[MONOCHROME]"));
  EXPECT_THAT(lines[1], ::testing::HasSubstr("MODE[COLOR]"));
}

// With the image compression set to JPEG a photo goes out band by band as
// JPEG images, in a fraction of the raw job's bytes, each band's pixels
// within JPEG's tolerance of the same band sent raw.
TEST_F(PageRenderingTest, APhotoGoesOutAsJpegWhenTheUserChoosesIt) {
  constexpr int kTolerance = 12;
  const auto shade = [](uint32_t x, uint32_t y, uint8_t* rgb) {
    rgb[0] = uint8_t(x * 2);
    rgb[1] = uint8_t(y);
    rgb[2] = uint8_t((x + y) / 2);
  };
  WriteBytes(File("photo.png"), SolidPng(0, 0, 0, 120, 150, shade));
  const auto print = [this](const std::string& job) {
    const ProgramRun run = RunQvhost(root_.path(), {"print", "--output", File(job), File("photo.png")});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    qvhost::pclxl::ReadResult read = qvhost::pclxl::ReadJob(ReadBytes(File(job)));
    EXPECT_TRUE(read.ok) << read.error;
    return read;
  };
  // Each image's rows and the CompressMode of its blocks.
  struct Band {
    std::vector<std::vector<uint8_t>> rows;
    std::vector<int64_t> modes;
  };
  const auto bands = [](const qvhost::pclxl::ReadResult& job) {
    std::vector<Band> found;
    for (size_t i = 0; i < job.records.size(); ++i) {
      const auto& record = job.records[i];
      if (record.name == "ReadImage" && !found.empty())
        found.back().modes.push_back(record.Find("CompressMode")->value.Int());
      if (record.name != "BeginImage") continue;
      const qvhost::pclxl::DecodedImage image = qvhost::pclxl::DecodeImage(job.records, i);
      EXPECT_TRUE(image.ok) << image.error;
      found.push_back({image.rows, {}});
    }
    return found;
  };
  const qvhost::pclxl::ReadResult raw = print("raw.pxl");
  ASSERT_EQ(RunQvhost(root_.path(), {"options", "-o", "ImageCompression=JPEG"}).exit_code, 0);
  const qvhost::pclxl::ReadResult jpeg = print("jpeg.pxl");
  const std::vector<Band> rawBands = bands(raw), jpegBands = bands(jpeg);
  ASSERT_EQ(jpegBands.size(), 2u) << "a band of 128 rows and the rest";
  ASSERT_EQ(rawBands.size(), jpegBands.size());
  for (size_t b = 0; b < jpegBands.size(); ++b) {
    SCOPED_TRACE(b);
    EXPECT_THAT(jpegBands[b].modes, ::testing::ElementsAre(2));
    EXPECT_THAT(rawBands[b].modes, ::testing::Each(::testing::Ne(2)));
    ASSERT_EQ(jpegBands[b].rows.size(), rawBands[b].rows.size());
    int worst = 0;
    for (size_t y = 0; y < rawBands[b].rows.size(); ++y) {
      ASSERT_EQ(jpegBands[b].rows[y].size(), rawBands[b].rows[y].size());
      for (size_t i = 0; i < rawBands[b].rows[y].size(); ++i)
        worst = std::max(worst, std::abs(int(jpegBands[b].rows[y][i]) - int(rawBands[b].rows[y][i])));
    }
    EXPECT_LE(worst, kTolerance);
  }
  EXPECT_LT(ReadBytes(File("jpeg.pxl")).size() * 2, ReadBytes(File("raw.pxl")).size());
}

TEST_F(PageRenderingTest, AnEmptyOrBinaryDocumentIsRefused) {
  WriteBytes(File("empty.txt"), {});
  std::vector<uint8_t> program(4096);
  for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<uint8_t>(i * 7);
  WriteBytes(File("program.txt"), program);
  const struct {
    const char* file;
    const char* message;
  } kCases[] = {{"empty.txt", "the document is empty"}, {"program.txt", "not a text document"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    const ProgramRun print = RunQvhost(root_.path(), {"print", "--output", File("x.pxl"), File(c.file)});
    EXPECT_EQ(print.exit_code, 1);
    EXPECT_THAT(print.err, ::testing::HasSubstr(c.message));
    EXPECT_FALSE(std::ifstream(File("x.pxl")).good());
  }
}

// With two staples along the long edge of a portrait page (the sample's
// edge P_L_L_T, value 326 771) the printer wants the page's pictures a
// quarter turn round: they travel turned, under a page rotation that puts
// them back, and print where and as they were drawn. On a landscape page
// that edge is the top, and a corner staple names no edge: the pictures go
// upright.
TEST_F(PageRenderingTest, PicturesTurnForTheStapleEdgeAndPrintUnchanged) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  // 120 x 80 pixels, red with a black upper-left quarter: any turn or
  // mirror shows.
  WriteBytes(File("p.png"), SolidPng(255, 0, 0, 120, 80, [](uint32_t x, uint32_t y, uint8_t* rgb) {
               if (x < 60 && y < 40) rgb[0] = 0;
             }));
  // Two staples need the finisher that sets them.
  ASSERT_EQ(RunQvhost(root_.path(), {"options", "-o", "Finisher=CFinisherBooklet"}).exit_code, 0);
  const struct {
    const char* name;
    std::vector<std::string> settings;
    bool turned;
  } kCases[] = {
      {"no-staple", {}, false},
      {"two-staples", {"StapleInMenu=Staple2"}, true},
      {"corner-staple", {"StapleInMenu=Staple1"}, false},
      {"no-staple-landscape", {"Orientation=Landscape"}, false},
      {"two-staples-landscape", {"StapleInMenu=Staple2", "Orientation=Landscape"}, false},
  };
  // The bounds of the red and of the black pixels, of the first page of
  // each orientation.
  using Bounds = std::array<uint32_t, 8>;
  const auto bounds = [](const RgbPicture& page) {
    Bounds box{page.width, page.height, 0, 0, page.width, page.height, 0, 0};
    for (uint32_t y = 0; y < page.height; ++y)
      for (uint32_t x = 0; x < page.width; ++x) {
        const uint8_t* p = page.Pixel(x, y);
        const size_t at = IsRed(p) ? 0 : IsBlack(p) ? 4 : 8;
        if (at == 8) continue;
        box[at] = std::min(box[at], x);
        box[at + 1] = std::min(box[at + 1], y);
        box[at + 2] = std::max(box[at + 2], x);
        box[at + 3] = std::max(box[at + 3], y);
      }
    return box;
  };
  std::optional<Bounds> upright[2];
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string job = File(std::string(c.name) + ".pxl");
    std::vector<std::string> print = {"print", "--output", job};
    for (const std::string& setting : c.settings) print.insert(print.end(), {"-o", setting});
    print.push_back(File("p.png"));
    const ProgramRun run = RunQvhost(root_.path(), print);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const qvhost::pclxl::ReadResult read = qvhost::pclxl::ReadJob(ReadBytes(job));
    ASSERT_TRUE(read.ok) << read.error;
    const bool quarter = std::any_of(read.records.begin(), read.records.end(), [](const auto& record) {
      const auto* angle = record.name == "SetPageRotation" ? record.Find("PageAngle") : nullptr;
      return angle && angle->value.Int() == 90;
    });
    EXPECT_EQ(quarter, c.turned);
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, File(c.name), 50);
    ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u);
    const Bounds box = bounds(qvtest::ReadPng(rendered.pages[0]));
    ASSERT_LT(box[0], box[2]) << "the picture is printed";
    ASSERT_LT(box[4], box[6]) << "its black quarter is printed";
    const bool landscape = std::find(c.settings.begin(), c.settings.end(), "Orientation=Landscape") != c.settings.end();
    std::optional<Bounds>& same = upright[landscape ? 1 : 0];
    if (!same) same = box;
    for (size_t i = 0; i < box.size(); ++i) EXPECT_NEAR(box[i], (*same)[i], 1) << "bound " << i;
  }
}

}  // namespace
