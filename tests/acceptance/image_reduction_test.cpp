// True-colour pictures go to the printer at the picture resolution the user
// picks when the page needs fewer of their pixels: the image the job carries
// is smaller, and the page the interpreter renders shows the same picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>
#include <win/wingdiapi.h>

#include "support/in_process_print.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RgbPicture;
using qvtest::RunQvhost;

// Both sides are even, so the quadrants split exactly in half. A row takes 6,000 bytes at 24 bits
// and 1,000 at 4 bits, multiples of four without padding.
constexpr LONG kWidth = 2000, kHeight = 1000;
// The quadrants' colours, 0x00RRGGBB: red, green, blue and yellow.
constexpr uint32_t kQuadrants[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// Indexes kQuadrants with y counted from the top: (1500, 200) gives 1, green, and (0, 500) gives
// 2, blue.
int QuadrantOf(LONG x, LONG y) { return (y >= kHeight / 2 ? 2 : 0) + (x >= kWidth / 2 ? 1 : 0); }

// A bottom-up DIB of the quadrants, 24 bits a pixel or 4 with a palette.
struct Picture {
  // The palette must follow the header directly, because Info() hands this buffer out as one
  // BITMAPINFO.
  std::vector<uint8_t> info;  // BITMAPINFOHEADER and the palette
  std::vector<uint8_t> bits;

  explicit Picture(int bitsPerPixel) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitsPerPixel);
    header.biCompression = BI_RGB;
    // The 4-bit picture has a table of 16 entries, which makes info 40 + 64 = 104 bytes. Only the
    // first four are filled below; the other twelve stay zero and no pixel uses them.
    header.biClrUsed = bitsPerPixel == 4 ? 16 : 0;
    info.resize(sizeof header + header.biClrUsed * sizeof(RGBQUAD));
    std::memcpy(info.data(), &header, sizeof header);
    for (int i = 0; i < 4 && bitsPerPixel == 4; ++i) {
      // RGBQUAD stores blue first, so the low byte of 0x00RRGGBB leads.
      const RGBQUAD entry{BYTE(kQuadrants[i]), BYTE(kQuadrants[i] >> 8), BYTE(kQuadrants[i] >> 16), 0};
      std::memcpy(info.data() + sizeof header + i * sizeof entry, &entry, sizeof entry);
    }
    // DIB rows are padded to whole 32-bit words, hence the rounding up before the division.
    const size_t stride = ((size_t(kWidth) * bitsPerPixel + 31) / 32) * 4;
    bits.assign(stride * kHeight, 0);
    for (LONG y = 0; y < kHeight; ++y) {
      // A positive biHeight means the bottom row comes first in memory, so picture row 0 is
      // written to row 999 of the buffer.
      uint8_t* row = bits.data() + size_t(kHeight - 1 - y) * stride;
      for (LONG x = 0; x < kWidth; ++x) {
        const int quadrant = QuadrantOf(x, y);
        if (bitsPerPixel == 4) {
          // Two pixels share a byte, the even x in the high half. The OR relies on the buffer
          // having been zeroed.
          row[x / 2] |= uint8_t(x % 2 ? quadrant : quadrant << 4);
          continue;
        }
        const uint32_t colour = kQuadrants[quadrant];
        row[x * 3] = uint8_t(colour), row[x * 3 + 1] = uint8_t(colour >> 8), row[x * 3 + 2] = uint8_t(colour >> 16);
      }
    }
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// The image's size in the job's first BeginImage, "W x H".
std::string SentSize(const std::string& decoded) {
  std::smatch size;
  // The dot does not match a line break, so both sizes come from the same decoded line as
  // BeginImage.
  if (!std::regex_search(decoded, size,
                         std::regex(R"(BeginImage .*SourceWidth=uint16\((\d+)\) SourceHeight=uint16\((\d+)\))")))
    return "no image";
  return size[1].str() + " x " + size[2].str();
}

// Compares red, green and blue in that order and lets each differ by up to 8, so small rounding in
// the rendering does not fail a test.
bool Near(const uint8_t* pixel, uint32_t colour) {
  const int expected[] = {int(colour >> 16) & 0xFF, int(colour >> 8) & 0xFF, int(colour) & 0xFF};
  for (int c = 0; c < 3; ++c)
    if (std::abs(pixel[c] - expected[c]) > 8) return false;
  return true;
}

class ImageReductionTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a root without an installed printer.
  void SetUp() override { ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0); }
  std::string File(const std::string& name) const { return root_.path() + "/" + name; }
  std::string Decode(const std::string& job) {
    const ProgramRun decoded = RunQvhost(root_.path(), {"decode", job});
    // ASSERT_EQ needs a void function, so a failed decode is only recorded and the caller goes on
    // with whatever text came out.
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }

  qvtest::TempMachineRoot root_;
};

// A 2,000 x 1,000 picture drawn into 1,000 x 500 device pixels at 600 dpi,
// its top left corner at (600, 600) of the paper.
TEST_F(ImageReductionTest, ATrueColourPictureGoesOutAtThePictureResolution) {
  constexpr LONG kAt = 600, kDrawnWidth = 1000, kDrawnHeight = 500;
  // The reduced case expects 300 dpi: 1,000 device pixels at 600 dpi are 1000 * 300 / 600 = 500
  // across. The other two keep the source size, one for its palette and one for the setting.
  const struct {
    const char* name;
    const char* reduction;
    int bits;
    const char* sent;
  } cases[] = {
      {"24 bits reduced", "On", 24, "500 x 250"},
      {"4 bits kept", "On", 4, "2000 x 1000"},
      {"24 bits without reduction", "Off", 24, "2000 x 1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored anew for each case, so that no case depends on the setting the one before it left.
    ASSERT_EQ(RunQvhost(root_.path(), {"options", "-o", std::string("ImageReduction=") + c.reduction}).exit_code, 0);
    const Picture picture(c.bits);
    const auto draw = [&picture](HDC dc, int) {
      // Device coordinates start at the printable area's corner, so its offset is taken off to
      // land on (600, 600) of the paper.
      const int left = kAt - GetDeviceCaps(dc, PHYSICALOFFSETX), top = kAt - GetDeviceCaps(dc, PHYSICALOFFSETY);
      // The expected sizes hold only at 600 dpi, so another resolution makes the drawing report
      // failure.
      return GetDeviceCaps(dc, LOGPIXELSX) == 600 &&
             StretchDIBits(dc, left, top, kDrawnWidth, kDrawnHeight, 0, 0, kWidth, kHeight, picture.bits.data(),
                           picture.Info(), DIB_RGB_COLORS, SRCCOPY) != 0;
    };
    const std::string job = File(std::to_string(c.bits) + c.reduction + ".pxl");
    ASSERT_TRUE(qvtest::PrintInProcess(1, draw, job));
    EXPECT_EQ(SentSize(Decode(job)), c.sent);

    // Skipping the whole test here would drop the size checks of the cases still to come.
    if (qvtest::PclxlInterpreter().empty()) continue;
    // At 600 dpi a rendered pixel is one device pixel, so the drawing's coordinates serve
    // unchanged below.
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, File(std::string("pages-") + c.name), 600);
    ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u);
    const RgbPicture page = qvtest::ReadPng(rendered.pages[0]);
    ASSERT_GT(page.width, uint32_t(kAt + kDrawnWidth));
    // Each quadrant near its corners, and the paper around the picture.
    for (int q = 0; q < 4; ++q) {
      // Quadrant 3 starts at 600 + 500 = 1100 across and 600 + 250 = 850 down.
      const LONG left = kAt + (q % 2) * kDrawnWidth / 2, top = kAt + (q / 2) * kDrawnHeight / 2;
      // Samples sit 8 pixels inside each edge, at 8 and 491 of 0 to 499 across, clear of colours
      // blended where quadrants meet.
      for (const LONG dx : {LONG(8), kDrawnWidth / 2 - 9})
        for (const LONG dy : {LONG(8), kDrawnHeight / 2 - 9})
          EXPECT_TRUE(Near(page.Pixel(uint32_t(left + dx), uint32_t(top + dy)), kQuadrants[q]))
              << "quadrant " << q << " at " << left + dx << "," << top + dy;
    }
    // Each point is the fourth pixel outside the picture: 596 before its first column at 600, and
    // 1603 after its last at 1599. A shifted or enlarged picture would colour one of them.
    for (const auto& [x, y] : {std::pair{kAt - 4, kAt + 100}, std::pair{kAt + kDrawnWidth + 3, kAt + 100},
                               std::pair{kAt + 100, kAt - 4}, std::pair{kAt + 100, kAt + kDrawnHeight + 3}})
      EXPECT_TRUE(Near(page.Pixel(uint32_t(x), uint32_t(y)), 0xFFFFFF)) << "paper at " << x << "," << y;
  }
}

// Printed as a document, the picture fills the page's width (about 4,760
// device pixels); at 150 dpi it goes out a quarter of that across, and the
// rendered page equals the engine's own drawing of it.
TEST_F(ImageReductionTest, APrintedPictureAtALowerResolutionLooksAsTheEngineDrawsIt) {
  const Picture picture(24);
  {
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // The pixels begin after both headers, at 14 + 40 = 54, as a 24-bit picture has no palette.
    file.bfOffBits = DWORD(sizeof file + picture.info.size());
    file.bfSize = DWORD(file.bfOffBits + picture.bits.size());
    // The enclosing block closes the stream, so the file is complete before qvhost opens it.
    std::ofstream bmp(File("quadrants.bmp"), std::ios::binary);
    bmp.write(reinterpret_cast<const char*>(&file), sizeof file);
    bmp.write(reinterpret_cast<const char*>(picture.info.data()), std::streamsize(picture.info.size()));
    bmp.write(reinterpret_cast<const char*>(picture.bits.data()), std::streamsize(picture.bits.size()));
  }
  const ProgramRun print = RunQvhost(
      root_.path(), {"print", "--output", File("q.pxl"), "-o", "ImageReduction=On", "-o",
                     "ImageReductionResolution=150dpi", "--engine-png", File("engine"), File("quadrants.bmp")});
  ASSERT_EQ(print.exit_code, 0) << print.err;
  const std::string decoded = Decode(File("q.pxl"));
  std::smatch sizes;
  ASSERT_TRUE(std::regex_search(
      decoded, sizes,
      std::regex(
          R"(SourceWidth=uint16\((\d+)\) SourceHeight=uint16\((\d+)\) DestinationSize=uint16_xy\((\d+), (\d+)\))")));
  // Multiplying first keeps the fraction until the end, and the result is rounded down: 4760 * 150
  // / 600 = 1190.
  EXPECT_EQ(std::stoi(sizes[1]), std::stoi(sizes[3]) * 150 / 600);
  EXPECT_EQ(std::stoi(sizes[2]), std::stoi(sizes[4]) * 150 / 600);

  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(File("q.pxl"), File("gpcl6"), 600);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 1u);
  std::smatch origin;
  // The rendered page covers the whole paper, so the engine's drawing is compared at the job's
  // page origin rather than at the paper's corner.
  ASSERT_TRUE(std::regex_search(decoded, origin, std::regex(R"(SetPageOrigin PageOrigin=\w+\((-?\d+), (-?\d+)\))")));
  const ProgramRun compare =
      RunQvhost(root_.path(), {"compare", rendered.pages[0], File("engine") + "/page1.png", "--at",
                               origin[1].str() + "," + origin[2].str(), "--tolerance", "0.5"});
  EXPECT_EQ(compare.exit_code, 0) << compare.out << compare.err;
}

}  // namespace
