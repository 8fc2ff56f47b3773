// Grey jobs as they print: each colour goes out as its grey, pure black
// stays black, and the pages, paints and pictures are in the Gray colour
// space at one byte a pixel, as Ghostscript's mono PCL XL device writes
// the same photo.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/photo_page.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;

class GreyJobs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0); }
  std::string File(const std::string& name) const { return root_.path() + "/" + name; }

  std::string Print(const std::string& name, std::vector<std::string> arguments) {
    const std::string job = File(name + ".pxl");
    arguments.insert(arguments.begin(), {"print", "--output", job});
    const ProgramRun print = RunQvhost(root_.path(), arguments);
    EXPECT_EQ(print.exit_code, 0) << print.err;
    return job;
  }
  std::string Decode(const std::string& job) {
    const ProgramRun decode = RunQvhost(root_.path(), {"decode", job});
    EXPECT_EQ(decode.exit_code, 0) << decode.err;
    return decode.out;
  }
  qvtest::RgbPicture Render(const std::string& job, const std::string& name) {
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, File(name), 50);
    EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
    return rendered.pages.size() == 1 ? qvtest::ReadPng(rendered.pages[0]) : qvtest::RgbPicture{};
  }

  qvtest::TempMachineRoot root_;
};

uint8_t Luma(const uint8_t* p) { return uint8_t((p[0] * 77 + p[1] * 151 + p[2] * 28) >> 8); }

size_t Matches(const std::string& text, const std::string& pattern) {
  const std::regex re(pattern);
  return size_t(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

// The paths sample: light fills, hatches and pattern brushes print as light
// as the colour job seen in grey, and what the colour job prints pure black
// the grey job prints black.
TEST_F(GreyJobs, ThePathSamplesPrintTheirGreysAndBlackStaysBlack) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::string colourJob = Print("colour", {"--samples", "paths", "--no-captions"});
  for (const char* grey : {"OutputColor=Gray", "ColorMode=Mono"}) {
    SCOPED_TRACE(grey);
    const std::string greyJob = Print("grey", {"--samples", "paths", "--no-captions", "-o", grey});
    const std::string decoded = Decode(greyJob);
    EXPECT_EQ(Matches(decoded, R"(RGBColor=|ColorSpace=ubyte\(2\))"), 0u);
    EXPECT_GT(Matches(decoded, R"(GrayLevel=ubyte\(0\))"), 0u);
    const qvtest::RgbPicture colour = Render(colourJob, "colour"), printed = Render(greyJob, "grey");
    ASSERT_GT(colour.width, 0u);
    ASSERT_EQ(printed.width, colour.width);
    ASSERT_EQ(printed.height, colour.height);
    size_t colourDark = 0, greyDark = 0, black = 0, blackLost = 0;
    for (uint32_t y = 0; y < colour.height; ++y)
      for (uint32_t x = 0; x < colour.width; ++x) {
        const uint8_t* c = colour.Pixel(x, y);
        const uint8_t* g = printed.Pixel(x, y);
        colourDark += Luma(c) < 128;
        greyDark += Luma(g) < 128;
        if (c[0] == 0 && c[1] == 0 && c[2] == 0) ++black, blackLost += Luma(g) > 16;
      }
    EXPECT_GT(greyDark, 0u);
    EXPECT_LE(double(greyDark), 1.3 * double(colourDark)) << greyDark << " dark pixels against " << colourDark;
    EXPECT_GT(black, 0u);
    EXPECT_LE(double(blackLost), 0.01 * double(black)) << blackLost << " of " << black << " black pixels lost";
  }
}

// The test page's pictures (true-colour, palette and black-and-white) in
// grey: every one in the Gray colour space, the job read cleanly.
TEST_F(GreyJobs, ThePicturesSamplesGoOutInGrey) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::string job = Print("pictures", {"--samples", "pictures", "-o", "OutputColor=Gray"});
  const std::string decoded = Decode(job);
  EXPECT_GT(Matches(decoded, " BeginImage "), 2u);
  EXPECT_EQ(Matches(decoded, R"(ColorSpace=ubyte\(2\))"), 0u);
  EXPECT_GT(Render(job, "pictures").width, 0u);
}

// The place of the job's picture on the paper (device pixels): its first
// cursor from the page origin to the last band's foot.
RECT PicturePlace(const std::string& decoded) {
  std::smatch origin, first, size;
  RECT place{};
  if (!std::regex_search(decoded, origin, std::regex(R"(PageOrigin=sint16_xy\((\d+), (\d+)\))")) ||
      !std::regex_search(decoded, first, std::regex(R"(SetCursor Point=\w+\((\d+), (\d+)\))")) ||
      !std::regex_search(decoded, size, std::regex(R"(DestinationSize=uint16_xy\((\d+), )")))
    return place;
  place.left = std::stol(origin[1]) + std::stol(first[1]);
  place.top = std::stol(origin[2]) + std::stol(first[2]);
  place.right = place.left + std::stol(size[1]);
  const std::regex band(
      R"(SetCursor Point=\w+\(\d+, (\d+)\)\n(?:[^\n]*\n)?[^\n]* BeginImage [^\n]*DestinationSize=uint16_xy\(\d+, (\d+)\))");
  for (auto it = std::sregex_iterator(decoded.begin(), decoded.end(), band); it != std::sregex_iterator(); ++it)
    place.bottom = std::stol(origin[2]) + std::stol((*it)[1]) + std::stol((*it)[2]);
  return place;
}

// The A4 photo at 600 dpi in grey: one byte a pixel in the Gray colour
// space, no more bytes than Ghostscript's mono device writes for it.
TEST_F(GreyJobs, TheGreyPhotoTakesTheBytesOfGhostscriptsMonoDevice) {
  const std::string gs = qvtest::Ghostscript();
  if (gs.empty()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  const std::vector<uint8_t> rgb = qvtest::PhotoPixels();
  ASSERT_TRUE(qvtest::WritePhotoBmp(File("photo.bmp"), rgb));
  const std::string job = Print("photo", {"-o", "OutputColor=Gray", File("photo.bmp")});
  const std::string decoded = Decode(job);
  EXPECT_EQ(Matches(decoded, R"(ColorSpace=ubyte\(2\))"), 0u);
  EXPECT_GT(Matches(decoded, R"(SetColorSpace ColorSpace=ubyte\(1\)\n[^\n]* BeginImage ColorMapping=ubyte\(0\))"), 0u);
  const RECT place = PicturePlace(decoded);
  ASSERT_GT(place.bottom, place.top) << decoded.substr(0, 4000);
  ASSERT_TRUE(qvtest::WritePhotoPostScript(root_.path(), rgb, place));
  const std::string theirs = File("gs.pxl");
  const std::string command = gs + " -q -dNOPAUSE -dBATCH -dSAFER --permit-file-read=" + root_.path() +
                              "/ -sDEVICE=pxlmono -r600 -sOutputFile=" + theirs + " " + File("photo.ps");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const double ours = double(std::filesystem::file_size(job)), ghostscript = double(std::filesystem::file_size(theirs));
  EXPECT_LE(ours, 1.05 * ghostscript) << ours << " bytes against Ghostscript's " << ghostscript;
  EXPECT_GT(ours, 0.5 * ghostscript) << "the photo is not all in the job";
}

}  // namespace
