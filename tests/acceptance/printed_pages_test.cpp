// Pages as a user prints them with `qvhost print` and reads them off the
// sheets the independent interpreter renders: the page number of a footer,
// a watermark in every cell of an N-up sheet, a time stamp, a blank cover,
// a fixed zoom, posters of one column.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/page_reader.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"
#include "support/text_count.h"

namespace {

using qvtest::ProgramRun;
using ::testing::HasSubstr;

class PrintedPages : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }
  ProgramRun Run(const std::vector<std::string>& arguments) const { return qvtest::RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  // A document of `pages` pages, each a line of its own at the top.
  std::string Document(int pages) const {
    const std::string name = "doc" + std::to_string(pages) + ".txt";
    std::ofstream out(Path(name));
    for (int page = 1; page <= pages; ++page) out << "Report line" << (page < pages ? "\f" : "\n");
    return name;
  }

  void Store(const std::vector<std::string>& settings) const {
    std::vector<std::string> options = {"options"};
    for (const std::string& setting : settings) options.insert(options.end(), {"-o", setting});
    const ProgramRun stored = Run(options);
    ASSERT_EQ(stored.exit_code, 0) << stored.err;
  }

  // Prints the document with the settings for this job and renders it.
  qvtest::InterpreterRun PrintAndRender(const std::vector<std::string>& settings, const std::string& document,
                                        const std::string& job, int dpi = 150,
                                        const std::vector<std::string>& before = {}) const {
    std::vector<std::string> print = before;
    print.push_back("print");
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    print.insert(print.end(), {"--output", Path(job), Path(document)});
    const ProgramRun printed = Run(print);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path(job), Path(job + ".pages"), dpi);
    EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
    ExpectCanvasAgrees(job, rendered, dpi);
    return rendered;
  }

  // The project's own canvas draws every page of the job as the
  // interpreter does, but for 1 % of its pixels.
  void ExpectCanvasAgrees(const std::string& job, const qvtest::InterpreterRun& rendered, int dpi) const {
    const std::string canvas = Path(job + ".canvas");
    const ProgramRun drawn = Run({"render", Path(job), "--png", canvas, "--dpi", std::to_string(dpi)});
    ASSERT_EQ(drawn.exit_code, 0) << drawn.err;
    for (size_t i = 0; i < rendered.pages.size(); ++i) {
      const std::string page = canvas + "/page" + std::to_string(i + 1) + ".png";
      const ProgramRun compared = Run({"compare", rendered.pages[i], page, "--tolerance", "1"});
      EXPECT_EQ(compared.exit_code, 0) << job << " page " << i + 1 << ": " << compared.out << compared.err;
    }
    EXPECT_FALSE(std::filesystem::exists(canvas + "/page" + std::to_string(rendered.pages.size() + 1) + ".png"))
        << job << ": the canvas drew more pages";
  }

  std::string Decoded(const std::string& job) const {
    const ProgramRun decoded = Run({"decode", Path(job)});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }

  // Every page's text, read side by side.
  static std::vector<std::string> ReadPages(const std::vector<std::string>& pages) {
    std::vector<std::future<std::string>> reading;
    for (const std::string& page : pages) reading.push_back(std::async(std::launch::async, qvtest::ReadPageText, page));
    std::vector<std::string> texts;
    for (auto& text : reading) texts.push_back(text.get());
    return texts;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(PrintedPages, FootersNumberThePagesFromOne) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  QV_SKIP_WITHOUT_OCR_READER();
  const qvtest::InterpreterRun rendered =
      PrintAndRender({"HFPageNumberToPrint=On", "HFPageNumberPosition=Bottom"}, Document(3), "numbers.pxl");
  ASSERT_EQ(rendered.pages.size(), 3u);
  const std::vector<std::string> texts = ReadPages(rendered.pages);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(qvtest::CountWord(texts[i], "Page " + std::to_string(i + 1)), 1u) << "page " << i + 1 << ":\n"
                                                                                << texts[i];
    EXPECT_EQ(qvtest::CountWord(texts[i], "Page 0"), 0u) << "page " << i + 1;
  }
}

// On top of the pages or under them, each of the four pages of a sheet
// carries the watermark in its own cell.
TEST_F(PrintedPages, AWatermarkPrintsInEveryCellOfAnNupSheet) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  QV_SKIP_WITHOUT_OCR_READER();
  Store({"wmType=Text", "wmText=CONFIDENTIAL", "wmAngle=0"});
  for (const char* onTop : {"On", "Off"}) {
    SCOPED_TRACE(onTop);
    const std::string job = std::string("nup") + onTop + ".pxl";
    const qvtest::InterpreterRun rendered =
        PrintAndRender({"MultipleUp=4Up", "wmName=Mark", std::string("StampOnTop=") + onTop}, Document(8), job);
    ASSERT_EQ(rendered.pages.size(), 2u);
    const std::vector<std::string> texts = ReadPages(rendered.pages);
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(qvtest::CountWord(texts[i], "CONFIDENTIAL"), 4u) << "sheet " << i + 1 << ":\n" << texts[i];
  }
}

// How many pixels of the rectangle differ between two pictures of one size.
size_t DifferingPixels(const qvtest::RgbPicture& a, const qvtest::RgbPicture& b, uint32_t x0, uint32_t y0, uint32_t x1,
                       uint32_t y1) {
  size_t count = 0;
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x) count += std::abs(a.Pixel(x, y)[0] - b.Pixel(x, y)[0]) > 64;
  return count;
}

// The halves of a booklet or a two-up sheet, each a page turned a quarter,
// carry their page's watermark; a poster enlarges the page's mark with it,
// so the mark in the page's middle reaches into every tile.
TEST_F(PrintedPages, BookletHalvesAndPosterTilesCarryTheWatermarkWhereTheirPageHasIt) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  Store({"wmType=Text", "wmText=CONFIDENTIAL", "wmAngle=0"});
  const struct {
    std::vector<std::string> layout;
    int pages;
    size_t faces;
    bool halves;
  } kCases[] = {
      {{"PageLayout=Booklet"}, 4, 2, true},
      {{"MultipleUp=2Up"}, 4, 2, true},
      {{"PageLayout=Poster", "PosterMode=2x2"}, 1, 4, false},
  };
  for (const auto& c : kCases) {
    const std::string name = c.layout[0];
    std::vector<std::string> marked = c.layout;
    marked.push_back("wmName=Mark");
    const std::string document = Document(c.pages);
    const qvtest::InterpreterRun plain = PrintAndRender(c.layout, document, name + "-plain.pxl");
    const qvtest::InterpreterRun stamped = PrintAndRender(marked, document, name + "-mark.pxl");
    ASSERT_EQ(plain.pages.size(), c.faces) << name;
    ASSERT_EQ(stamped.pages.size(), c.faces) << name;
    for (size_t i = 0; i < c.faces; ++i) {
      const qvtest::RgbPicture before = qvtest::ReadPng(plain.pages[i]);
      const qvtest::RgbPicture after = qvtest::ReadPng(stamped.pages[i]);
      ASSERT_EQ(before.width, after.width);
      ASSERT_EQ(before.height, after.height);
      const uint32_t w = after.width, h = after.height;
      if (c.halves) {
        EXPECT_GT(DifferingPixels(before, after, 0, 0, w, h / 2), 500u) << name << " face " << i + 1 << ": top half";
        EXPECT_GT(DifferingPixels(before, after, 0, h / 2, w, h), 500u) << name << " face " << i + 1 << ": bottom half";
      } else {
        EXPECT_GT(DifferingPixels(before, after, 0, 0, w, h), 500u) << name << " tile " << i + 1;
      }
    }
  }
}

// A time stamp has no text of its own: it prints the date of the job's
// clock, 3 April 2024 day first in the United Kingdom.
TEST_F(PrintedPages, ATimeStampWithoutTextPrintsTheDateOfTheJob) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  QV_SKIP_WITHOUT_OCR_READER();
  Store({"wmType=TimeStamp", "wmText=", "wmTimeFormat=Date", "wmAngle=0"});
  const qvtest::InterpreterRun rendered = PrintAndRender({"wmName=Stamp"}, Document(2), "stamp.pxl", 150,
                                                         {"--clock", "2024-04-03T10:00", "--locale", "0x0809"});
  ASSERT_EQ(rendered.pages.size(), 2u);
  const std::vector<std::string> texts = ReadPages(rendered.pages);
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(qvtest::CountWord(texts[i], "03/04/2024"), 1u) << "page " << i + 1 << ":\n" << texts[i];
}

// The paper source of each face, as decoded.
std::vector<std::string> MediaSources(const std::string& decoded) {
  std::vector<std::string> sources;
  const std::string key = "MediaSource=";
  for (size_t page = decoded.find("BeginPage"); page != std::string::npos; page = decoded.find("BeginPage", page + 1)) {
    const size_t at = decoded.find(key, page);
    if (at == std::string::npos) break;
    sources.push_back(decoded.substr(at, decoded.find_first_of(" \n", at) - at));
  }
  return sources;
}

TEST_F(PrintedPages, ABlankFrontCoverComesFromItsTrayBeforeThePages) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::string document = Document(2);
  const qvtest::InterpreterRun covered =
      PrintAndRender({"FrontCover=Blank", "FrontCoverTray=Tray2"}, document, "cover.pxl");
  ASSERT_EQ(covered.pages.size(), 3u);
  EXPECT_FALSE(qvtest::MeasureInk(qvtest::ReadPng(covered.pages[0])).share > 0) << "the cover is blank";
  for (size_t i = 1; i < covered.pages.size(); ++i)
    EXPECT_GT(qvtest::MeasureInk(qvtest::ReadPng(covered.pages[i])).share, 0) << "face " << i + 1;
  // The cover takes the source of a job printed from Tray2, the pages
  // their own.
  PrintAndRender({"InputBin=Tray2"}, document, "tray2.pxl");
  const std::vector<std::string> tray2 = MediaSources(Decoded("tray2.pxl"));
  const std::vector<std::string> faces = MediaSources(Decoded("cover.pxl"));
  ASSERT_EQ(tray2.size(), 2u);
  ASSERT_EQ(faces.size(), 3u);
  EXPECT_EQ(faces[0], tray2[0]);
  EXPECT_NE(faces[1], tray2[0]);
}

// A zoom of 50 %, the layout's fixed zoom or the application's zoom of the
// basic page, stored or for the job alone, prints the page at half its
// width and height. The lines are short enough not to wrap on the page the
// application's zoom makes twice as large.
TEST_F(PrintedPages, AZoomOfHalfPrintsThePageAtHalfItsWidth) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  std::ofstream(Path("wide.txt")) << std::string(70, 'W') << "\n" << std::string(40, 'W') << "\n";
  const qvtest::InterpreterRun plain = PrintAndRender({}, "wide.txt", "plain.pxl");
  ASSERT_EQ(plain.pages.size(), 1u);
  const qvtest::PictureBox full = qvtest::MeasureInk(qvtest::ReadPng(plain.pages[0])).box;
  ASSERT_FALSE(full.Empty());
  const struct {
    std::vector<std::string> zoom;
    bool stored;
    std::vector<std::string> off;
  } kCases[] = {
      {{"Zoom=On", "ZoomPercent=50"}, true, {"Zoom=Off"}},
      {{"Zoom=On", "ZoomPercent=50"}, false, {}},
      {{"ApplicationZoom=On", "SpecifyZoomValue=50"}, true, {"ApplicationZoom=Off"}},
      {{"ApplicationZoom=On", "SpecifyZoomValue=50"}, false, {}},
  };
  int job = 0;
  for (const auto& c : kCases) {
    const std::string name = c.zoom[0] + (c.stored ? " stored" : " for the job");
    const std::string file = "zoomed" + std::to_string(++job) + ".pxl";
    if (c.stored) Store(c.zoom);
    const qvtest::InterpreterRun zoomed =
        PrintAndRender(c.stored ? std::vector<std::string>{} : c.zoom, "wide.txt", file);
    if (c.stored) Store(c.off);
    ASSERT_EQ(zoomed.pages.size(), 1u) << name;
    const qvtest::PictureBox half = qvtest::MeasureInk(qvtest::ReadPng(zoomed.pages[0])).box;
    ASSERT_FALSE(half.Empty()) << name;
    EXPECT_NEAR(double(half.right - half.left) / double(full.right - full.left), 0.5, 0.02) << name;
    EXPECT_NEAR(double(half.bottom - half.top) / double(full.bottom - full.top), 0.5, 0.05) << name;
  }
}

// The vertical page origins of the job's faces, in device pixels.
std::vector<int> FaceOriginsDown(const std::string& decoded) {
  std::vector<int> origins;
  const std::string key = "PageOrigin=sint16_xy(";
  for (size_t at = decoded.find(key); at != std::string::npos; at = decoded.find(key, at + 1))
    origins.push_back(std::stoi(decoded.substr(decoded.find(',', at) + 1)));
  return origins;
}

// One column of N sheets holds the page N times as tall: each sheet its
// tile, the tiles laid one under the other the page's ink stretched N
// times down and kept across.
TEST_F(PrintedPages, APosterOfOneColumnSpreadsThePageOverItsSheets) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  constexpr int kDpi = 150, kDevice = 600;
  std::ofstream lines(Path("lines.txt"));
  for (int i = 1; i <= 60; ++i) lines << "Line " << i << " of the poster\n";
  lines.close();
  const qvtest::InterpreterRun plain = PrintAndRender({}, "lines.txt", "unposter.pxl", kDpi);
  ASSERT_EQ(plain.pages.size(), 1u);
  const qvtest::PictureBox page = qvtest::MeasureInk(qvtest::ReadPng(plain.pages[0])).box;
  ASSERT_FALSE(page.Empty());
  for (const int sheets : {2, 3, 4}) {
    SCOPED_TRACE(sheets);
    const std::string job = "poster" + std::to_string(sheets) + ".pxl";
    const qvtest::InterpreterRun rendered =
        PrintAndRender({"PageLayout=Poster", "PosterMode=1x" + std::to_string(sheets)}, "lines.txt", job, kDpi);
    const std::string decoded = Decoded(job);
    EXPECT_THAT(decoded, HasSubstr("POSTER=" + std::to_string(sheets)));
    const std::vector<int> origins = FaceOriginsDown(decoded);
    ASSERT_EQ(origins.size(), size_t(sheets));
    ASSERT_EQ(rendered.pages.size(), size_t(sheets));
    // Where the ink of each tile lies on the poster, from the page's top.
    double top = 1e9, bottom = 0, left = 1e9, right = 0;
    for (int i = 0; i < sheets; ++i) {
      const qvtest::PictureBox tile = qvtest::MeasureInk(qvtest::ReadPng(rendered.pages[i])).box;
      ASSERT_FALSE(tile.Empty()) << "sheet " << i + 1 << " has no ink";
      const double shift = double(origins[0] - origins[i]) * kDpi / kDevice;
      top = std::min(top, tile.top + shift);
      bottom = std::max(bottom, tile.bottom + shift);
      left = std::min<double>(left, tile.left);
      right = std::max<double>(right, tile.right);
    }
    EXPECT_NEAR((bottom - top) / double(page.bottom - page.top), sheets, 0.05 * sheets);
    EXPECT_NEAR((right - left) / double(page.right - page.left), 1, 0.05);
  }
}

// A poster takes one page a sheet face whatever N-up says, even when an
// application asks for four pages a sheet past the settings' rule: the job
// reads one page a sheet, each page on its own four tiles.
TEST_F(PrintedPages, APosterWithNupOnPrintsOnePageAFace) {
  const std::string document = Document(2);
  const ProgramRun printed =
      Run({"escape", "-o", "PageLayout=Poster", "-o", "PosterMode=2x2", "--document", Path(document), "--output",
           Path("pnup.pxl"), "0x1071:0800000001000000", "0x1074:0800000004130400"});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  ASSERT_THAT(printed.out, HasSubstr("escape 0x1074: 1\n")) << "the application's four-up is taken";
  const std::string decoded = Decoded("pnup.pxl");
  EXPECT_THAT(decoded, HasSubstr("NUP=1"));
  EXPECT_THAT(decoded, HasSubstr("POSTER=4"));
  EXPECT_EQ(qvtest::CountOf(decoded, "BeginPage "), 8u);
}

// The printer's settings keep no N-up beside a poster: choosing the poster
// takes the N-up back to none, and N-up is refused while the poster stands;
// the sheet says so.
TEST_F(PrintedPages, APosterKeptInTheSettingsTakesTheNupBackToNone) {
  const ProgramRun poster = Run({"options", "-o", "MultipleUp=4Up", "-o", "PageLayout=Poster"});
  ASSERT_EQ(poster.exit_code, 0) << poster.err;
  EXPECT_THAT(poster.out, HasSubstr("resolved MultipleUp=None"));
  const ProgramRun nup = Run({"options", "-o", "MultipleUp=2Up"});
  EXPECT_NE(nup.exit_code, 0);
  EXPECT_THAT(nup.err, HasSubstr("refuse MultipleUp=2Up"));
  EXPECT_THAT(Run({"options"}).out, HasSubstr("MultipleUp/Pages per Sheet: *None "));

  // On the sheet the poster's button tells the user that the N-up went.
  Store({"PageLayout=None", "MultipleUp=4Up"});
  const ProgramRun sheet = Run(
      {"sheet", "--page", "Layout", "--click", "RBN_T006_PageLayoutPoster", "--dump", "CMB_T006_MultipleUp", "--ok"});
  ASSERT_EQ(sheet.exit_code, 0) << sheet.out << sheet.err;
  EXPECT_THAT(
      sheet.out,
      HasSubstr("message: To avoid a conflict, the following settings have been changed:     Pages per Sheet: 1 Page"));
  EXPECT_THAT(sheet.out, HasSubstr("dump CMB_T006_MultipleUp: text=\"1 Page\""));
  EXPECT_THAT(sheet.out, HasSubstr("stored PageLayout=Poster"));
}

}  // namespace
