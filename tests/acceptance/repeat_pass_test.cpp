// The repeat pass of the page marks as the user-interface plug-in drives it
// on each page of a stamped job (`qvhost escape --each-page`): a mark drawn
// between the two watermark-capture escapes stays in its page's cell of a
// 2-up sheet, the copies the place-marks escape announces land at their
// offsets, the header/footer pass draws into the page that is open, and
// escapes out of turn or too short change nothing in the job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"
#include "support/text_count.h"

namespace {

using qvtest::ProgramRun;
using ::testing::HasSubstr;

// An escape argument of 32-bit little-endian values.
std::string Words(const char* code, std::vector<int32_t> values) {
  static const char digits[] = "0123456789abcdef";
  std::string text = std::string(code) + ":";
  for (int32_t value : values)
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
      text += {digits[byte >> 4], digits[byte & 15]};
    }
  return text;
}

class RepeatPassTest : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    // One short line a page: the page's own drawing opens its sheet.
    std::ofstream(Path("one.txt")) << "x\n";
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return qvtest::RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  // The job of one.txt with the stamp settings and the steps on its page.
  // The watermark is a bitmap without a file, so the document event's own
  // drawing of it adds nothing to what the steps draw.
  ProgramRun Stamped(const std::string& job, std::vector<std::string> options, std::vector<std::string> steps) const {
    std::vector<std::string> arguments = {"escape",       "--document", Path("one.txt"), "--output",
                                          Path(job),      "-o",         "wmName=Mark",   "-o",
                                          "wmText=Draft", "-o",         "wmType=Bitmap"};
    for (const std::string& option : options) arguments.insert(arguments.end(), {"-o", option});
    arguments.push_back("--each-page");
    arguments.insert(arguments.end(), steps.begin(), steps.end());
    return Run(arguments);
  }
  qvtest::RgbPicture Rendered(const std::string& job) const {
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path(job), Path(job + ".pages"), kDpi);
    EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
    if (rendered.pages.size() != 1) {
      ADD_FAILURE() << rendered.pages.size() << " pages rendered";
      return {};
    }
    ExpectCanvasAgrees(job, rendered.pages[0], kDpi);
    return qvtest::ReadPng(rendered.pages[0]);
  }

  // The job's pages as the reader prints them, without the byte offsets,
  // the comments (they carry times) and anything outside the pages.
  std::string PageOperators(const std::string& job) const {
    const ProgramRun decoded = Run({"decode", Path(job)});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    std::istringstream lines(decoded.out);
    std::string line, pages;
    bool inPage = false;
    while (std::getline(lines, line)) {
      const std::string op = line.substr(std::min(line.find(' ') + 1, line.size()));
      inPage = inPage || op.starts_with("BeginPage");
      if (inPage && !op.starts_with("Comment")) pages += op + "\n";
      inPage = inPage && !op.starts_with("EndPage");
    }
    return pages;
  }

  // The project's own canvas draws the job's first page as the
  // interpreter did, but for 1 % of its pixels.
  void ExpectCanvasAgrees(const std::string& job, const std::string& interpreted, int dpi,
                          const std::string& tolerance = "1") const {
    const std::string canvas = Path(job + ".canvas");
    const ProgramRun drawn = Run({"render", Path(job), "--png", canvas, "--dpi", std::to_string(dpi)});
    ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
    const ProgramRun compared = Run({"compare", interpreted, canvas + "/page1.png", "--tolerance", tolerance});
    EXPECT_EQ(compared.exit_code, 0) << job << ": " << compared.out << compared.err;
  }

  static constexpr int kDpi = 50;
  qvtest::TempMachineRoot root_;
};

// A page's device pixels (600 dpi, from the printable area's corner at 99,
// 99 of the paper) in the rendered picture.
uint32_t At(int pagePixels) { return static_cast<uint32_t>((pagePixels + 99) / 12); }

// In a 2-up sheet the page lies in the lower cell, turned a quarter: its x
// runs up the sheet. A copy of the mark moved 3000 pixels along x reaches
// over into the upper cell unless the stamp goes under the page, whose mark
// is cut to its own cell.
TEST_F(RepeatPassTest, AStampUnderA2UpPageStaysInItsCell) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  for (const char* onTop : {"Off", "On"}) {
    SCOPED_TRACE(onTop);
    const std::string job = std::string("cell-") + onTop + ".pxl";
    const ProgramRun run =
        Stamped(job, {"MultipleUp=2Up", std::string("StampOnTop=") + onTop},
                {Words("0x5003", {1}), Words("0x5004", {3000, 0}), "fill:0,0,4000,2000", Words("0x5003", {0})});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("escape 0x5003: 1\n  output: 01000000\n")) << "the pass began";
    EXPECT_THAT(run.out, HasSubstr("escape 0x5004: 1\n"));
    const qvtest::RgbPicture sheet = Rendered(job);
    ASSERT_GT(sheet.width, 0u);
    const uint32_t w = sheet.width, h = sheet.height;
    EXPECT_TRUE(qvtest::HasInk(sheet, w / 20, h * 55 / 100, w / 4, h * 65 / 100)) << "the mark in the page's cell";
    EXPECT_EQ(qvtest::HasInk(sheet, 0, h * 30 / 100, w, h * 48 / 100), std::string(onTop) == "On")
        << "the mark in the other cell";
  }
}

// Each copy of a mark goes where the escape before it says, from the first
// copy's place; once the pass ends the page draws where it did before.
TEST_F(RepeatPassTest, CopiesOfAMarkLandAtTheirOffsets) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::string mark = "fill:100,100,400,400";
  const ProgramRun run = Stamped("tiles.pxl", {},
                                 {Words("0x5003", {1}), Words("0x5004", {0, 0}), mark, Words("0x5004", {1200, 0}), mark,
                                  Words("0x5004", {0, 1800}), mark, Words("0x5003", {0}), "fill:2000,3000,2300,3300"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const qvtest::RgbPicture page = Rendered("tiles.pxl");
  ASSERT_GT(page.width, 0u);
  const struct {
    int x, y;
    bool ink;
  } probes[] = {
      {250, 250, true},            // the first copy
      {1450, 250, true},           // 1200 to the right
      {250, 2050, true},           // 1800 down
      {1450, 2050, false},         // no copy went both ways
      {2150, 3150, true},          // the page's own drawing after the pass
      {2150 + 1200, 3150, false},  // not moved by the last copy's offset
      {2150, 3150 + 1800, false},
  };
  for (const auto& p : probes) {
    EXPECT_EQ(qvtest::HasInk(page, At(p.x - 60), At(p.y - 60), At(p.x + 60), At(p.y + 60)), p.ink) << p.x << "," << p.y;
  }
}

// The header/footer pass draws into the page the application drew: the job
// keeps its one page, which holds both drawings.
TEST_F(RepeatPassTest, TheSecondPassDrawsIntoTheOpenPage) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const ProgramRun run =
      Stamped("second.pxl", {}, {Words("0x5008", {1}), "fill:1000,1000,1400,1400", Words("0x5008", {0})});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("escape 0x5008: 1\n  output: 01000000\n"));
  EXPECT_THAT(run.out, HasSubstr("escape 0x5008: 1\n  output: 00000000\n"));
  const std::string pages = PageOperators("second.pxl");
  EXPECT_EQ(pages.find("BeginPage"), pages.rfind("BeginPage")) << "one page";
  const qvtest::RgbPicture page = Rendered("second.pxl");
  ASSERT_GT(page.width, 0u);
  EXPECT_TRUE(qvtest::HasInk(page, At(1100), At(1100), At(1300), At(1300)));
  EXPECT_TRUE(qvtest::HasInk(page, 0, 0, At(500), At(500))) << "the page's own text";
}

// A transparent stamp draws each of its shapes twice, a stipple and then
// its colour into it: every copy the place-marks escape announces lands
// in its place a quarter dark, the page showing through the rest.
TEST_F(RepeatPassTest, ATransparentStampDrawsEveryCopyInTwoPasses) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::string mark = "fill:100,100,400,400";
  const ProgramRun run = Stamped(
      "clear.pxl", {"WatermarkOptions=Transparency"},
      {Words("0x5003", {1}), Words("0x5004", {0, 0}), mark, Words("0x5004", {1200, 0}), mark, Words("0x5003", {0})});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string pages = PageOperators("clear.pxl");
  EXPECT_EQ(qvtest::CountOf(pages, "SetROP ROP3=ubyte(160)"), 2u) << "the stipple of each copy";
  EXPECT_EQ(qvtest::CountOf(pages, "SetROP ROP3=ubyte(250)"), 2u) << "the colour into it";
  constexpr int kFine = 300;
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("clear.pxl"), Path("clear.pages"), kFine);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages.at(0));
  const auto at = [](int pagePixels) { return static_cast<uint32_t>((pagePixels + 99) * kFine / 600); };
  for (const int x : {0, 1200}) {
    SCOPED_TRACE(x);
    // The share of the mark's area inked: its mean darkness.
    double darkness = 0, pixels = 0;
    for (uint32_t py = at(150); py < at(350); ++py)
      for (uint32_t px = at(x + 150); px < at(x + 350); ++px, ++pixels) darkness += 1 - page.Pixel(px, py)[0] / 255.0;
    EXPECT_NEAR(darkness / pixels, 0.25, 0.1);
  }
  ExpectCanvasAgrees("clear.pxl", rendered.pages.at(0), kFine);

  // A text stamp's text likewise: the page's one text and the stamp's two.
  ASSERT_EQ(Run({"options", "-o", "wmType=Text", "-o", "wmText=CONFIDENTIAL"}).exit_code, 0);
  const ProgramRun printed = Run({"print", "-o", "wmName=Mark", "-o", "WatermarkOptions=Transparency", "--output",
                                  Path("text.pxl"), Path("one.txt")});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const std::string text = PageOperators("text.pxl");
  EXPECT_EQ(qvtest::CountOf(text, "\nText "), 3u);
  EXPECT_EQ(qvtest::CountOf(text, "SetROP ROP3=ubyte(250)"), 1u);
  // At the device's own resolution: below it the interpreter greys a
  // stipple where the canvas takes one of its pixels. The stipple is laid
  // from the page's origin, so its dots fall on the interpreter's: the two
  // differ only at the glyphs' edges.
  constexpr int kDevice = 600;
  const qvtest::InterpreterRun printedPages = qvtest::RenderJob(Path("text.pxl"), Path("text.pages"), kDevice);
  ASSERT_TRUE(printedPages.Succeeded()) << printedPages.messages;
  ExpectCanvasAgrees("text.pxl", printedPages.pages.at(0), kDevice, "0.1");
}

// Escapes shorter than their values, or sent before any sheet is open,
// answer as refused and leave the job's pages as they are without them.
TEST_F(RepeatPassTest, EscapesOutOfTurnOrTooShortChangeNothing) {
  const std::vector<std::string> early = {Words("0x5003", {1}), Words("0x5004", {500, 500}), Words("0x5008", {1})};
  const std::vector<std::string> short_ = {"0x5003:0100", "0x5004:f401", "0x5008:0100"};
  std::vector<std::string> arguments = {"escape",      "--document", Path("one.txt"), "--output", Path("bad.pxl"), "-o",
                                        "wmName=Mark", "-o",         "wmText=Draft",  "-o",       "wmType=Bitmap"};
  arguments.insert(arguments.end(), early.begin(), early.end());
  arguments.push_back("--each-page");
  arguments.insert(arguments.end(), short_.begin(), short_.end());
  const ProgramRun bad = Run(arguments);
  ASSERT_EQ(bad.exit_code, 0) << bad.err;
  const struct {
    const char* answer;
  } answers[] = {
      {"escape 0x5003: -1\n  output: 00000000\n"},  // before the sheet opened, and short
      {"escape 0x5004: -1\n"},                      // no page is being drawn
      {"escape 0x5004: 1\n"},                       // two bytes are no offsets: nothing done
      {"escape 0x5008: -1\n  output: 00000000\n"},
  };
  for (const auto& a : answers) EXPECT_THAT(bad.out, HasSubstr(a.answer));
  const ProgramRun plain = Stamped("plain.pxl", {}, {});
  ASSERT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_EQ(PageOperators("bad.pxl"), PageOperators("plain.pxl"));
}

}  // namespace
