// Booklets, posters and overlay forms as a user prints them: `qvhost print`
// on a freshly installed sample printer, the job decoded and rendered by
// the independent interpreter. Pages of the booklet documents carry as many
// lines as their number, so a rendered half tells which page it holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <win/windows.h>
#include <win/winspool.h>

#include "host/machine/options.h"
#include "host/machine/sample_printer.h"
#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// The decoded lines that start with one of the operator names.
std::vector<std::string> Operators(const std::string& decoded, const std::vector<std::string>& names) {
  std::vector<std::string> found;
  std::istringstream lines(decoded);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string rest = line.substr(space + 1);
    for (const std::string& name : names)
      if (rest.rfind(name, 0) == 0 && (rest.size() == name.size() || rest[name.size()] == ' ')) found.push_back(rest);
  }
  return found;
}

// The texts of the decoded comments; a comment the decoder shows as the
// numbers of its bytes (one with a quote in it) as its text.
std::vector<std::string> Comments(const std::string& decoded) {
  std::vector<std::string> texts;
  for (std::string line : Operators(decoded, {"Comment"})) {
    const std::string numbers = "CommentData=ubyte_array(";
    const size_t start = line.find(numbers);
    if (start == std::string::npos) continue;
    std::string text;
    std::istringstream bytes(line.substr(start + numbers.size()));
    if (bytes.peek() == '"') {
      std::getline(bytes.ignore(1), text, '"');
    } else {
      for (int byte = 0; bytes >> byte; bytes.ignore(1)) text.push_back(char(byte));
    }
    texts.push_back(text);
  }
  return texts;
}

size_t CountOperator(const std::string& decoded, const std::string& name) { return Operators(decoded, {name}).size(); }

// Text lines of a page as the interpreter drew them a quarter turned: the
// runs of inked columns across the band of rows.
int InkedColumnRuns(const qvtest::RgbPicture& picture, uint32_t top, uint32_t bottom) {
  int runs = 0;
  bool inked = false;
  for (uint32_t x = 0; x < picture.width; ++x) {
    bool any = false;
    for (uint32_t y = top; y < bottom && !any; ++y) any = picture.Pixel(x, y)[0] < 128;
    if (any && !inked) ++runs;
    inked = any;
  }
  return runs;
}

// Text lines of an upright or upside-down page: the runs of inked rows in
// the rectangle x0..x1, y0..y1.
int InkedRowRuns(const qvtest::RgbPicture& picture, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
  int runs = 0;
  bool inked = false;
  for (uint32_t y = y0; y < y1; ++y) {
    bool any = false;
    for (uint32_t x = x0; x < x1 && !any; ++x) any = picture.Pixel(x, y)[0] < 128;
    if (any && !inked) ++runs;
    inked = any;
  }
  return runs;
}

struct InkBox {
  bool inked = false;
  uint32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The dark pixels' bounding box in the band of rows top..bottom.
InkBox InkBoxOf(const qvtest::RgbPicture& picture, uint32_t top, uint32_t bottom) {
  InkBox box{false, picture.width, bottom, 0, top};
  for (uint32_t y = top; y < bottom; ++y)
    for (uint32_t x = 0; x < picture.width; ++x) {
      if (picture.Pixel(x, y)[0] >= 128) continue;
      box = {true, std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  return box;
}

// Every file below the folder, as paths relative to it.
std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    files.insert(std::filesystem::relative(entry.path(), folder).string());
  return files;
}

class BookletPosterTest : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }

  ProgramRun Run(const std::vector<std::string>& arguments) const { return qvtest::RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }
  std::string Text(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  // `pages` pages, page n holding n lines.
  std::string NumberedPages(int pages) const {
    std::string text;
    for (int page = 1; page <= pages; ++page) {
      if (page > 1) text += "\f";
      for (int line = 0; line < page; ++line) text += "x\n";
    }
    return Text("pages" + std::to_string(pages) + ".txt", text);
  }

  ProgramRun Print(const std::vector<std::string>& settings, const std::string& document,
                   const std::string& job) const {
    std::vector<std::string> print = {"print", "--output", Path(job)};
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    print.push_back(document);
    return Run(print);
  }
  std::string PrintAndDecode(const std::vector<std::string>& settings, const std::string& document,
                             const std::string& job = "job.pxl") const {
    const ProgramRun printed = Print(settings, document, job);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    return Decode(Path(job));
  }
  std::string Decode(const std::string& file) const {
    const ProgramRun decoded = Run({"decode", file});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }

  // The page numbers of each side's halves as rendered: the spread reads
  // with the sheet turned a quarter back, the left page in the upper half;
  // the back of a sheet is turned a half, its left page in the lower half.
  std::vector<std::pair<int, int>> RenderedSides(const std::string& job) const {
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path(job), Path(job + ".pages"), 100);
    EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
    std::vector<std::pair<int, int>> sides;
    for (const std::string& page : rendered.pages) {
      const qvtest::RgbPicture side = qvtest::ReadPng(page);
      const int upper = InkedColumnRuns(side, 0, side.height / 2);
      const int lower = InkedColumnRuns(side, side.height / 2, side.height);
      sides.push_back(sides.size() % 2 == 0 ? std::pair{upper, lower} : std::pair{lower, upper});
    }
    return sides;
  }

  qvtest::TempMachineRoot root_;
};

// Five pages on two sheets: sides (left page, right page) of 8 and 1, 2
// and 7, 6 and 3, 4 and 5, where 6, 7 and 8 are empty halves.
TEST_F(BookletPosterTest, ABookletOfFivePagesFillsTwoSheetsInFoldingOrder) {
  const std::string decoded = PrintAndDecode({"PageLayout=Booklet"}, NumberedPages(5), "b5.pxl");
  EXPECT_EQ(CountOperator(decoded, "BeginPage"), 4u);
  EXPECT_EQ(CountOperator(decoded, "EndPage"), 4u);
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  EXPECT_THAT(RenderedSides("b5.pxl"), ElementsAre(std::pair{0, 1}, std::pair{2, 0}, std::pair{0, 3}, std::pair{4, 5}));
}

// The lines 1 to 6000 fill 93 pages: 24 sheets, whose halves past page 93
// stay empty and whose page 93 holds only the last few lines. A page's top
// points to the sheet's right edge on a front and to its left edge on a
// back, so its short lines of digits hug the half's top edge on a front
// and its bottom edge on a back; page 93's lines start at that edge too.
TEST_F(BookletPosterTest, ABookletOfTheNinetyThreePageDocumentPutsEveryPageOnItsHalfTurnedWithItsSide) {
  std::string lines;
  for (int line = 1; line <= 6000; ++line) lines += std::to_string(line) + "\n";
  const std::string decoded = PrintAndDecode({"PageLayout=Booklet"}, Text("doc93.txt", lines), "b93.pxl");
  EXPECT_EQ(CountOperator(decoded, "BeginPage"), 48u);
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("b93.pxl"), Path("b93.pages"), 50);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 48u);
  constexpr int kHalves = 96, kPages = 93;
  for (int side = 0; side < 48; ++side) {
    const qvtest::RgbPicture picture = qvtest::ReadPng(rendered.pages[side]);
    const int sheet = side / 2;
    const bool back = side % 2 == 1;
    // Pages from 1: the spread's left and right page of the side.
    const int left = back ? 2 * sheet + 2 : kHalves - 2 * sheet;
    const int right = back ? kHalves - 2 * sheet - 1 : 2 * sheet + 1;
    const uint32_t h = picture.height, w = picture.width;
    for (const auto& [page, upper] : {std::pair{left, !back}, std::pair{right, back}}) {
      const uint32_t top = upper ? 0 : h / 2, bottom = upper ? h / 2 : h;
      const InkBox ink = InkBoxOf(picture, top, bottom);
      const std::string where = "side " + std::to_string(side + 1) + ", page " + std::to_string(page);
      if (page > kPages) {
        EXPECT_FALSE(ink.inked) << where << " is an empty half";
        continue;
      }
      ASSERT_TRUE(ink.inked) << where;
      const uint32_t halfHeight = bottom - top;
      if (back) {
        EXPECT_GT(ink.top, top + halfHeight / 2) << where << ": the lines hug the half's bottom edge";
        EXPECT_LT(ink.left, w / 5) << where << ": the page's top at the left edge";
      } else {
        EXPECT_LT(ink.bottom, top + halfHeight / 2) << where << ": the lines hug the half's top edge";
        EXPECT_GT(ink.right, w - w / 5) << where << ": the page's top at the right edge";
      }
      const uint32_t across = ink.right - ink.left;
      if (page == kPages) {
        EXPECT_LT(across, w / 3) << where << " holds the last few lines";
      } else {
        EXPECT_GT(across, w / 2) << where << " is a full page";
      }
    }
  }
}

// Two pages to a half: eight pages on one sheet, four a side. The halves
// hold the pages 7 and 8 above 1 and 2 on the front, upside down so that
// they read from the right, and 5 and 6 above 3 and 4 on the turned back,
// upright; the lines of a page are runs of inked rows.
TEST_F(BookletPosterTest, ABookletWithTwoPagesToAHalfPutsFourPagesOnEachSide) {
  const std::string decoded = PrintAndDecode({"PageLayout=Booklet", "MultipleUp=2Up"}, NumberedPages(8), "b2up.pxl");
  EXPECT_EQ(CountOperator(decoded, "BeginPage"), 2u);
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("b2up.pxl"), Path("b2up.pages"), 200);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 2u);
  std::vector<std::vector<int>> quarters;
  for (const std::string& page : rendered.pages) {
    const qvtest::RgbPicture side = qvtest::ReadPng(page);
    const uint32_t w = side.width, h = side.height;
    quarters.push_back({InkedRowRuns(side, 0, w / 2, 0, h / 2), InkedRowRuns(side, w / 2, w, 0, h / 2),
                        InkedRowRuns(side, 0, w / 2, h / 2, h), InkedRowRuns(side, w / 2, w, h / 2, h)});
  }
  EXPECT_THAT(quarters, ElementsAre(ElementsAre(8, 7, 2, 1), ElementsAre(5, 6, 3, 4)));

  // With page borders, each half's cells are framed where they land: a
  // border runs along the fold, where no page draws.
  PrintAndDecode({"PageLayout=Booklet", "MultipleUp=2Up", "PageBorder=On"}, NumberedPages(8), "b2border.pxl");
  const qvtest::InterpreterRun framed = qvtest::RenderJob(Path("b2border.pxl"), Path("b2border.pages"), 100);
  ASSERT_TRUE(framed.Succeeded()) << framed.messages;
  ASSERT_EQ(framed.pages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const qvtest::RgbPicture plain = qvtest::ReadPng(rendered.pages[i]), bordered = qvtest::ReadPng(framed.pages[i]);
    const auto fold = [](const qvtest::RgbPicture& side) {
      return qvtest::HasInk(side, side.width / 10, side.height / 2 - side.height / 100, side.width / 4,
                            side.height / 2 + side.height / 100);
    };
    EXPECT_FALSE(fold(plain)) << "side " << i + 1;
    EXPECT_TRUE(fold(bordered)) << "side " << i + 1;
  }
}

// Subsets of two sheets: pages 1 to 8, 9 to 16 and 17 to 20, each folded on
// its own.
TEST_F(BookletPosterTest, TwentyPagesInSubsetsOfTwoSheetsFoldEachSubsetOnItsOwn) {
  const std::string decoded = PrintAndDecode({"PageLayout=Booklet", "Divide=CustomSubsets", "SheetsPerSubsets=2"},
                                             NumberedPages(20), "b20.pxl");
  EXPECT_EQ(CountOperator(decoded, "BeginPage"), 10u);
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::vector<std::pair<int, int>> sides = RenderedSides("b20.pxl");
  ASSERT_EQ(sides.size(), 10u);
  EXPECT_EQ(sides[0], std::pair(8, 1));
  EXPECT_EQ(sides[3], std::pair(4, 5));
  EXPECT_EQ(sides[4], std::pair(16, 9));
  EXPECT_EQ(sides[8], std::pair(20, 17));
  EXPECT_EQ(sides[9], std::pair(18, 19));
}

// One page over 2 x 2 sheets: each tile moves the doubled page by one
// tile, and every tile carries the dashed trim marks at its corners.
TEST_F(BookletPosterTest, APosterOfOnePagePrintsFourTilesWithDashedTrimMarks) {
  const std::string decoded = PrintAndDecode({"PageLayout=Poster", "PosterMode=2x2", "PosterCropMarks=On"},
                                             Text("one.txt", "Poster\n"), "p.pxl");
  EXPECT_EQ(CountOperator(decoded, "BeginPage"), 4u);
  EXPECT_THAT(Operators(decoded, {"SetLineDash"}),
              ElementsAreArray(std::vector<std::string>(4, "SetLineDash LineDashStyle=uint16_array(40, 10)")));
  std::vector<std::string> scales;
  for (const std::string& scale : Operators(decoded, {"SetPageScale"}))
    if (scale.find("(2, 2)") != std::string::npos) scales.push_back(scale);
  EXPECT_EQ(scales.size(), 4u) << "each tile draws the page twice its size";
  std::set<std::string> origins;
  const std::vector<std::string> placed = Operators(decoded, {"BeginPage", "SetPageOrigin"});
  for (size_t i = 0; i + 1 < placed.size(); ++i)
    if (placed[i].rfind("BeginPage", 0) == 0) origins.insert(placed[i + 1]);
  EXPECT_EQ(origins.size(), 4u) << "four tile origins";

  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("p.pxl"), Path("p.pages"), 30);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const qvtest::RgbPicture tile = qvtest::ReadPng(rendered.pages[i]);
    const uint32_t w = tile.width, h = tile.height, m = w / 20;
    EXPECT_TRUE(qvtest::HasInk(tile, 0, 0, m, m)) << "top left mark of tile " << i;
    EXPECT_TRUE(qvtest::HasInk(tile, w - m, h - m, w, h)) << "bottom right mark of tile " << i;
    // The text lies in the enlarged page's top left corner: the first tile.
    EXPECT_EQ(qvtest::HasInk(tile, w / 10, h / 20, w / 2, h / 5), i == 0) << "text on tile " << i;
  }
}

// A form made by a form-creation job, then printed under each page of a
// three-page job.
TEST_F(BookletPosterTest, AFormCreatedByOneJobPrintsUnderEveryPageOfTheNext) {
  const ProgramRun created = Print({"JobType=Form", "NewFormName=Letter", "PassThrough=On"},
                                   Text("form.txt", std::string(40, '\n') + "FORM FOOTER\n"), "form.pxl");
  ASSERT_EQ(created.exit_code, 0) << created.err;
  const std::string form = root_.c_drive("QV Forms/Letter.qvf");
  const std::string formText = Decode(form);
  EXPECT_THAT(formText, HasSubstr("STREAM ) class 2"));
  const std::vector<std::string> comments = Comments(formText);
  EXPECT_THAT(comments, Contains("QVPT=01"));
  ASSERT_FALSE(comments.empty());
  EXPECT_THAT(comments.back(), EndsWith("EndJob\""));
  const std::vector<std::string> formOps = Operators(formText, {"PushGS", "BeginPage", "EndPage", "BeginSession"});
  ASSERT_FALSE(formOps.empty());
  EXPECT_EQ(formOps.front(), "PushGS");
  EXPECT_EQ(formOps.size(), 1u) << "no page framing or session in a form";

  const std::string decoded = PrintAndDecode({"Overlay=On", "FormName=Letter"},
                                             Text("three.txt", "Page one\n\fPage two\n\fPage three\n"), "o.pxl");
  const std::vector<std::string> ops =
      Operators(decoded, {"BeginStream", "ReadStream", "EndStream", "BeginPage", "PushGS", "ExecStream", "PopGS"});
  const uintmax_t size = std::filesystem::file_size(form);
  const std::vector<std::string> expected = {
      "BeginStream StreamName=ubyte_array(\"MACRO\")",
      "ReadStream StreamDataLength=uint32(" + std::to_string(size) + ") data=FA[" + std::to_string(size) + "]",
      "EndStream"};
  ASSERT_GE(ops.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + 3), expected);
  EXPECT_EQ(CountOperator(decoded, "BeginStream"), 1u);
  size_t pages = 0;
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i].rfind("BeginPage", 0) != 0) continue;
    ++pages;
    ASSERT_LT(i + 4, ops.size());
    EXPECT_EQ(ops[i + 2], "PushGS") << "page " << pages;
    EXPECT_EQ(ops[i + 3], "ExecStream StreamName=ubyte_array(\"MACRO\")") << "page " << pages;
    EXPECT_EQ(ops[i + 4], "PopGS") << "page " << pages;
  }
  EXPECT_EQ(pages, 3u);

  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("o.pxl"), Path("o.pages"), 30);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const qvtest::RgbPicture page = qvtest::ReadPng(rendered.pages[i]);
    const uint32_t h = page.height;
    EXPECT_TRUE(qvtest::HasInk(page, 0, 0, page.width, h / 10)) << "the page's own text on page " << i + 1;
    EXPECT_TRUE(qvtest::HasInk(page, 0, h / 2, page.width, h)) << "the form's footer under page " << i + 1;
  }
}

// Held pages go out in another order than they were drawn: the form is
// defined before the first page that goes out, once for all copies.
TEST_F(BookletPosterTest, AReversedOrCollatedJobDefinesTheFormBeforeItsFirstPage) {
  const ProgramRun created = Print({"JobType=Form", "NewFormName=Letter"}, Text("form.txt", "FORM\n"), "form.pxl");
  ASSERT_EQ(created.exit_code, 0) << created.err;
  const std::string three = Text("three.txt", "One\n\fTwo\n\fThree\n");
  const std::vector<std::vector<std::string>> held = {{"ReverseOrder=On"},
                                                      {"Copies=2", "Collate=On", "DeviceCollate=False"}};
  for (const auto& settings : held) {
    std::vector<std::string> job = {"Duplex=None", "Overlay=On", "FormName=Letter"};
    job.insert(job.end(), settings.begin(), settings.end());
    const std::string decoded = PrintAndDecode(job, three, "held.pxl");
    const std::vector<std::string> ops = Operators(decoded, {"BeginStream", "BeginPage"});
    ASSERT_FALSE(ops.empty()) << settings[0];
    EXPECT_EQ(ops.front(), "BeginStream StreamName=ubyte_array(\"MACRO\")") << settings[0];
    EXPECT_EQ(CountOperator(decoded, "BeginStream"), 1u) << settings[0];
    EXPECT_EQ(CountOperator(decoded, "ExecStream"), CountOperator(decoded, "BeginPage")) << settings[0];
    if (qvtest::PclxlInterpreter().empty()) continue;
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(Path("held.pxl"), Path("held.pages"), 20);
    EXPECT_TRUE(rendered.Succeeded()) << settings[0] << ": " << rendered.messages;
  }
}

// Form names that would leave the form folder, a form folder that is a
// link out of the machine root and a missing form: no overlay, and the
// machine root holds the same files before and after.
TEST_F(BookletPosterTest, FormNamesAndFoldersThatLeaveTheFormFolderGiveNoOverlay) {
  const std::string outside = Path("outside");
  ::mkdir(outside.c_str(), 0755);
  std::ofstream(outside + "/f.qvf") << "not a form";
  std::ofstream(outside + "/Letter.qvf") << "not a form";
  const std::string document = Text("page.txt", "Page\n");
  const std::string machine = root_.c_drive();
  ::mkdir(root_.c_drive("QV Forms").c_str(), 0755);
  // A first job makes the caches and temp folders every job finds.
  PrintAndDecode({}, document);
  std::set<std::string> before = FilesBelow(machine);
  for (const char* name : {"..\\x", "C:\\other\\f", "\\\\host\\share\\f", "Missing", "..\\..\\outside\\f"}) {
    const std::string decoded = PrintAndDecode({"Overlay=On", std::string("FormName=") + name}, document);
    EXPECT_EQ(CountOperator(decoded, "BeginStream"), 0u) << name;
    EXPECT_EQ(CountOperator(decoded, "ExecStream"), 0u) << name;
    EXPECT_EQ(CountOperator(decoded, "BeginPage"), 1u) << name;
  }
  // Only the spooler's own files of the jobs are new.
  std::set<std::string> after = FilesBelow(machine);
  std::erase_if(after, [](const std::string& file) { return file.find("spool/PRINTERS/") != std::string::npos; });
  std::erase_if(before, [](const std::string& file) { return file.find("spool/PRINTERS/") != std::string::npos; });
  EXPECT_EQ(after, before);

  ::rmdir(root_.c_drive("QV Forms").c_str());
  ASSERT_EQ(::symlink(outside.c_str(), root_.c_drive("QV Forms").c_str()), 0);
  const std::string linked = PrintAndDecode({"Overlay=On", "FormName=Letter"}, document);
  EXPECT_EQ(CountOperator(linked, "BeginStream"), 0u);
  EXPECT_EQ(FilesBelow(outside), (std::set<std::string>{"Letter.qvf", "f.qvf"}));
}

// A creep margin past the limits of "CreepMarginSize", from a DEVMODE that
// lies: the job is refused at its first output and leaves no job.
TEST_F(BookletPosterTest, ACreepMarginOutsideItsLimitsRefusesTheJob) {
  std::vector<BYTE> first, second;
  std::ostringstream err;
  const qvhost::SettingChanges booklet = {{"PageLayout", "Booklet"}, {"CenterMargin", "Auto"}, {"Creep", "On"}};
  qvhost::SettingChanges a = booklet, b = booklet;
  a.push_back({"CreepMarginSize", "30"});
  b.push_back({"CreepMarginSize", "31"});
  ASSERT_TRUE(qvhost::MakeJobDevmode(qvhost::kSamplePrinterName, a, first, err)) << err.str();
  ASSERT_TRUE(qvhost::MakeJobDevmode(qvhost::kSamplePrinterName, b, second, err)) << err.str();
  ASSERT_EQ(first.size(), second.size());
  const auto differs = std::mismatch(first.begin(), first.end(), second.begin());
  ASSERT_NE(differs.first, first.end());
  *differs.first = 200;  // above the feature's 104
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(qvhost::kSamplePrinterName, &printer, nullptr));
  PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(first.data())};
  EXPECT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&info), 0));
  ClosePrinter(printer);
  const ProgramRun print = Run({"print", "--output", Path("bad.pxl"), NumberedPages(2)});
  EXPECT_NE(print.exit_code, 0) << print.out;
  EXPECT_THAT(Run({"jobs"}).out, HasSubstr(": 0 jobs"));
}

}  // namespace
