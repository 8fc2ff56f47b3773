// The watermark a user sets with `qvhost options` and names for the job
// prints on every page of a PCL job: a text turned by its angle, a text
// tiled over the page, a BMP file lightened by its density; the pages are
// rendered by the independent interpreter and by the page canvas.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/bmp_files.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using ::testing::HasSubstr;

class WatermarkUnidrvJob : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    std::ofstream doc93(Path("doc93.txt"));
    for (int i = 1; i <= 6000; ++i) doc93 << i << "\n";
    std::ofstream(Path("one.txt")) << "x\n";
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return qvtest::RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  // Stores the settings, then prints the document with the watermark named.
  void Print(const std::vector<std::string>& settings, const std::string& document, const std::string& job) const {
    std::vector<std::string> options = {"options"};
    for (const std::string& setting : settings) options.insert(options.end(), {"-o", setting});
    const ProgramRun stored = Run(options);
    ASSERT_EQ(stored.exit_code, 0) << stored.err;
    const ProgramRun printed = Run({"print", "-o", "wmName=Mark", "--output", Path(job), Path(document)});
    ASSERT_EQ(printed.exit_code, 0) << printed.err;
  }

  // Each page's operators, as the reader prints them.
  std::vector<std::string> Pages(const std::string& job) const {
    const ProgramRun decoded = Run({"decode", Path(job)});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return qvtest::SplitDecodedPages(decoded.out);
  }

  qvtest::RgbPicture FirstPage(const std::string& job, int dpi) const {
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path(job), Path(job + ".pages"), dpi);
    EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
    if (rendered.pages.empty()) return {};
    return qvtest::ReadPng(rendered.pages.front());
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(WatermarkUnidrvJob, EveryPageCarriesTheTextTurnedByItsAngle) {
  Print({"wmType=Text", "wmText=CONFIDENTIAL", "wmAngle=45"}, "doc93.txt", "w.pxl");
  const std::vector<std::string> pages = Pages("w.pxl");
  ASSERT_EQ(pages.size(), 93u);
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_THAT(pages[i], HasSubstr("SetCharAngle CharAngle=uint16(45)")) << "page " << i + 1;
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::RgbPicture page = FirstPage("w.pxl", 50);
  ASSERT_GT(page.width, 0u);
  const uint32_t cx = page.width / 2, cy = page.height / 2, d = page.width / 5, r = page.width / 30;
  // Up and to the right of the middle lies the text's end; below and to
  // the right, where an unturned or clockwise text would reach, nothing.
  EXPECT_TRUE(qvtest::HasInk(page, cx + d - r, cy - d - r, cx + d + r, cy - d + r));
  EXPECT_TRUE(qvtest::HasInk(page, cx - d - r, cy + d - r, cx - d + r, cy + d + r));
  EXPECT_FALSE(qvtest::HasInk(page, cx + d - r, cy + d - r, cx + d + r, cy + d + r));
  EXPECT_FALSE(qvtest::HasInk(page, cx + d - r, cy - r, cx + d + r, cy + r));
}

TEST_F(WatermarkUnidrvJob, ARepeatedTextTilesThePage) {
  Print({"wmType=Text", "wmText=DRAFT", "wmRepeatOnWholePage=On"}, "one.txt", "t.pxl");
  const std::vector<std::string> pages = Pages("t.pxl");
  ASSERT_EQ(pages.size(), 1u);
  size_t copies = 0;
  for (size_t at = pages[0].find(" Text TextData"); at != std::string::npos;
       at = pages[0].find(" Text TextData", at + 1))
    ++copies;
  EXPECT_GT(copies, 20u) << "the page's own line and the copies";
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::RgbPicture page = FirstPage("t.pxl", 30);
  ASSERT_GT(page.width, 0u);
  const uint32_t w = page.width, h = page.height;
  for (const auto& [x, y] : {std::pair{w / 4, h / 2}, {w * 3 / 4, h / 8}, {w / 2, h * 7 / 8}})
    EXPECT_TRUE(qvtest::HasInk(page, x - w / 8, y - h / 40, x + w / 8, y + h / 40)) << x << "," << y;
}

// The picture's pure red (blue 0, green 0, red 255 in the file) at density
// 50 prints as (255, 127, 127).
// Pictures of three bytes a pixel and of four (the fourth no colour)
// alike.
TEST_F(WatermarkUnidrvJob, ABitmapAtDensity50PrintsLightened) {
  for (const WORD bits : {24, 32}) {
    SCOPED_TRACE(bits);
    const std::string name = "red" + std::to_string(bits);
    qvtest::WriteBmp(root_.c_drive(name + ".bmp"), qvtest::SolidBmp(bits, 100, 100, 0, 0, 255));
    Print({"wmType=Bitmap", "wmBitmap=C:\\" + name + ".bmp", "wmDensity=50"}, "one.txt", name + ".pxl");
    const ProgramRun rendered =
        Run({"render", Path(name + ".pxl"), "--png", Path(name), "--dpi", "50", "--pixel", "206,291"});
    ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
    EXPECT_THAT(rendered.out, HasSubstr("pixel 206,291: #FF7F7F"));
    if (qvtest::PclxlInterpreter().empty()) continue;
    const qvtest::RgbPicture page = FirstPage(name + ".pxl", 50);
    ASSERT_GT(page.width, 0u);
    const uint8_t* pixel = page.Pixel(page.width / 2, page.height / 2);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_NEAR(pixel[1], 127, 1);
    EXPECT_NEAR(pixel[2], 127, 1);
  }
}

TEST_F(WatermarkUnidrvJob, ACraftedBitmapPrintsThePageWithoutIt) {
  std::vector<BYTE> file = qvtest::SolidBmp24(4, 4, 0, 0, 0);
  const DWORD colours = 1u << 30;
  std::memcpy(file.data() + 14 + 32, &colours, sizeof colours);
  qvtest::WriteBmp(root_.c_drive("bad.bmp"), file);
  Print({"wmType=Bitmap", "wmBitmap=C:\\bad.bmp"}, "one.txt", "bad.pxl");
  const std::vector<std::string> pages = Pages("bad.pxl");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_THAT(pages[0], ::testing::Not(HasSubstr("BeginImage")));
}

}  // namespace
