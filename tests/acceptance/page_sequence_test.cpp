// How a user's pages become sheets: several pages a sheet in the order the
// user chose, the colour of each page told to the printer after it is
// drawn, copies the driver collates itself, the reversed order, a printed
// front cover and blank sheets inserted before a sheet; and jobs with bad
// settings or a full disk refused cleanly. Each through `qvhost` on a
// freshly installed sample printer, decoded and rendered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
using qvtest::RunQvhost;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A comment the decoder shows as the numbers of its bytes (one with a
// quote in it), as text; other lines as they are.
std::string CommentText(const std::string& line) {
  const std::string numbers = "CommentData=ubyte_array(";
  const size_t start = line.find(numbers);
  if (start == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[start + numbers.size()])))
    return line;
  std::string text;
  std::istringstream bytes(line.substr(start + numbers.size()));
  for (int byte = 0; bytes >> byte;) {
    text.push_back(char(byte));
    bytes.ignore(1);  // the comma
  }
  return text;
}

// The lines of a decoded job that tell the pages apart, in order: BeginPage
// (with its media source), the page comments and QVSN=00.
std::vector<std::string> PageEvents(const std::string& decoded) {
  std::vector<std::string> events;
  std::istringstream lines(decoded);
  for (std::string line; std::getline(lines, line);) {
    line = CommentText(line);
    if (line.find("BeginPage") != std::string::npos) {
      const size_t source = line.find("MediaSource=ubyte(");
      events.push_back("page " + (source == std::string::npos ? std::string("?") : line.substr(source + 18, 1)));
      continue;
    }
    for (const char* mark : {"QVPC=01", "QVPC=03", "QVCC=00", "QVSN=00", "skip backface of duplex"})
      if (line.find(mark) != std::string::npos) events.push_back(mark);
  }
  return events;
}

size_t Count(const std::vector<std::string>& events, const std::string& event) {
  return size_t(std::count(events.begin(), events.end(), event));
}

// The colour marks in order: the page sequence as black-only (01) and
// colour (03) pages.
std::vector<std::string> ColourMarks(const std::vector<std::string>& events) {
  std::vector<std::string> marks;
  for (const std::string& event : events)
    if (event.starts_with("QVPC") || event == "QVSN=00") marks.push_back(event);
  return marks;
}

// The colour each physical page reports in the job's information block,
// in page order: the MODE[...] of every PAGEINFO line, with the COLORS
// count a colour page carries.
std::vector<std::string> ReportedPageModes(const std::string& job) {
  std::ifstream file(job, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> modes;
  const std::string line = "QVJOBINFO PAGEINFO=", mode = "MODE[";
  for (size_t at = bytes.find(line); at != std::string::npos; at = bytes.find(line, at + 1)) {
    const size_t start = bytes.find(mode, at), end = bytes.find(":INTRAY", at);
    if (start == std::string::npos || end == std::string::npos) break;
    modes.push_back(bytes.substr(start, end - start));
  }
  return modes;
}

void Append32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// A 24-bit BMP of one colour (blue, green, red bytes), 64 x 48 pixels.
std::vector<uint8_t> SolidBmp(uint8_t red, uint8_t green, uint8_t blue) {
  constexpr uint32_t kWidth = 64, kHeight = 48, kRow = kWidth * 3;
  std::vector<uint8_t> bytes = {'B', 'M'};
  Append32(bytes, 54 + kRow * kHeight);
  Append32(bytes, 0);
  Append32(bytes, 54);
  Append32(bytes, 40);
  Append32(bytes, kWidth);
  Append32(bytes, kHeight);
  Append32(bytes, 1 | (24 << 16));
  Append32(bytes, 0);
  Append32(bytes, kRow * kHeight);
  for (int i = 0; i < 4; ++i) Append32(bytes, i < 2 ? 2835 : 0);
  for (uint32_t i = 0; i < kWidth * kHeight; ++i) bytes.insert(bytes.end(), {blue, green, red});
  return bytes;
}

// The qvhost this build makes, beside its models.
std::string QvhostProgram() { return std::string(QV_MODEL_BUILD_DIR) + "/../host/qvhost"; }

class PageSequenceTest : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }

  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }

  std::string Text(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  // The output of `seq 6000`: 93 pages of text.
  std::string Doc93() const {
    std::string text;
    for (int i = 1; i <= 6000; ++i) text += std::to_string(i) + "\n";
    return Text("doc93.txt", text);
  }
  std::string RedBmp() const {
    const std::vector<uint8_t> bytes = SolidBmp(255, 0, 0);
    std::ofstream(Path("red.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return Path("red.bmp");
  }

  void SetOptions(const std::vector<std::string>& settings) const {
    std::vector<std::string> options = {"options"};
    for (const std::string& setting : settings) options.insert(options.end(), {"-o", setting});
    const ProgramRun set = Run(options);
    ASSERT_EQ(set.exit_code, 0) << set.err;
  }

  // Prints the documents with the settings for this job; the decoding.
  std::string PrintAndDecode(const std::vector<std::string>& settings, const std::vector<std::string>& documents,
                             const std::string& job = "job.pxl") const {
    std::vector<std::string> print = {"print", "--output", Path(job)};
    for (const std::string& setting : settings) print.insert(print.end(), {"-o", setting});
    print.insert(print.end(), documents.begin(), documents.end());
    const ProgramRun printed = Run(print);
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    const ProgramRun decoded = Run({"decode", Path(job)});
    EXPECT_EQ(decoded.exit_code, 0) << decoded.err;
    return decoded.out;
  }

  qvtest::InterpreterRun Render(const std::string& job, int dpi) const {
    return qvtest::RenderJob(Path(job), Path(job + ".pages"), dpi);
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(PageSequenceTest, FourUpPutsFourReducedPagesOnEachSheet) {
  SetOptions({"MultipleUp=4Up"});
  const std::string decoded = PrintAndDecode({}, {Doc93()}, "n.pxl");
  EXPECT_EQ(Count(PageEvents(decoded), "page 1"), 24u);
  EXPECT_THAT(decoded, HasSubstr("NUP=4"));

  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = Render("n.pxl", 30);
  ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
  ASSERT_EQ(rendered.pages.size(), 24u);
  // The first sheet holds a text page in each quarter; the last one page
  // alone (93 = 23 x 4 + 1), top left.
  const qvtest::RgbPicture first = qvtest::ReadPng(rendered.pages.front());
  const qvtest::RgbPicture last = qvtest::ReadPng(rendered.pages.back());
  ASSERT_GT(first.width, 0u);
  const uint32_t w = first.width, h = first.height;
  for (const auto& [x, y] : {std::pair{0u, 0u}, {w / 2, 0u}, {0u, h / 2}, {w / 2, h / 2}})
    EXPECT_TRUE(qvtest::HasInk(first, x, y, x + w / 2, y + h / 2)) << "quarter at " << x << "," << y;
  EXPECT_TRUE(qvtest::HasInk(last, 0, 0, w / 2, h / 2));
  EXPECT_FALSE(qvtest::HasInk(last, w / 2, 0, w, h));
  EXPECT_FALSE(qvtest::HasInk(last, 0, h / 2, w, h));
}

// Only the second of four pages carries text: the order puts it top right
// across the sheet, bottom left down the sheet.
TEST_F(PageSequenceTest, TheChosenOrderPlacesTheCells) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const std::string document = Text("second.txt", "\fThe second page alone\nof four\n\f\f");
  const struct {
    const char* order;
    bool right;
    bool bottom;
  } cases[] = {{"Regular_Horz", true, false}, {"Regular_Vert", false, true}};
  for (const auto& c : cases) {
    PrintAndDecode({"MultipleUp=4Up", std::string("ImageOrder=") + c.order}, {document}, "order.pxl");
    const qvtest::InterpreterRun rendered = Render("order.pxl", 30);
    ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u) << c.order;
    const qvtest::RgbPicture sheet = qvtest::ReadPng(rendered.pages[0]);
    const uint32_t w = sheet.width, h = sheet.height;
    const uint32_t x = c.right ? w / 2 : 0, y = c.bottom ? h / 2 : 0;
    EXPECT_TRUE(qvtest::HasInk(sheet, x, y, x + w / 2, y + h / 2)) << c.order;
    EXPECT_FALSE(qvtest::HasInk(sheet, w / 2 - x, h / 2 - y, w / 2 - x + w / 2, h / 2 - y + h / 2)) << c.order;
  }
}

TEST_F(PageSequenceTest, AutomaticColourTellsEachPageItsOwnColour) {
  const std::string decoded = PrintAndDecode({"OutputColor=Auto"}, {Text("t.txt", "Black text only.\n"), RedBmp()});
  EXPECT_THAT(ColourMarks(PageEvents(decoded)), ElementsAre("QVPC=01", "QVPC=03"));
  EXPECT_THAT(ReportedPageModes(Path("job.pxl")), ElementsAre("MODE[MONOCHROME]", "MODE[COLOR]:COLORS[0]"));
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  const qvtest::InterpreterRun rendered = Render("job.pxl", 30);
  EXPECT_TRUE(rendered.Succeeded() && rendered.pages.size() == 2u) << rendered.messages;
}

// A page of text then a red page: the colour marks show the page order.
TEST_F(PageSequenceTest, TheDriverCollatesCopiesAndReversesTheOrder) {
  const std::string text = Text("t.txt", "Black text only.\n");
  const std::vector<std::string> collated = {"Copies=3", "Collate=On", "DeviceCollate=False"};
  const std::vector<std::string> events = PageEvents(PrintAndDecode(collated, {text, RedBmp()}));
  EXPECT_EQ(Count(events, "page 1"), 6u);
  EXPECT_THAT(ColourMarks(events),
              ElementsAre("QVPC=01", "QVPC=03", "QVSN=00", "QVPC=01", "QVPC=03", "QVSN=00", "QVPC=01", "QVPC=03"));
  const std::vector<std::string> reversed = PageEvents(PrintAndDecode({"ReverseOrder=On"}, {text, RedBmp()}));
  EXPECT_THAT(ColourMarks(reversed), ElementsAre("QVPC=03", "QVPC=01"));
  EXPECT_THAT(ReportedPageModes(Path("job.pxl")), ElementsAre("MODE[COLOR]:COLORS[0]", "MODE[MONOCHROME]"));
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  PrintAndDecode(collated, {text, RedBmp()});
  const qvtest::InterpreterRun rendered = Render("job.pxl", 30);
  EXPECT_TRUE(rendered.Succeeded() && rendered.pages.size() == 6u) << rendered.messages;
}

TEST_F(PageSequenceTest, ADuplexCopyWithAnOddPageCountEndsWithABlankBack) {
  const std::string three = Text("three.txt", "One\fTwo\fThree\n");
  const std::vector<std::string> events =
      PageEvents(PrintAndDecode({"Duplex=DuplexLongEdge", "Copies=2", "DeviceCollate=False"}, {three}));
  EXPECT_EQ(Count(events, "page 1"), 8u);
  EXPECT_EQ(Count(events, "QVCC=00"), 2u);
  EXPECT_EQ(Count(events, "skip backface of duplex"), 2u);
  // Each copy: three pages, the blank back, then the next copy.
  const auto blank = std::find(events.begin(), events.end(), "QVCC=00");
  ASSERT_NE(blank, events.end());
  EXPECT_EQ(std::count(events.begin(), blank, std::string("page 1")), 4);
  EXPECT_EQ(*(blank + 1), "skip backface of duplex");
}

// The cover comes from tray 3 (MediaSource 7), the inserted sheet from
// tray 2 (MediaSource 5) before the third sheet; the rest from the
// automatic source (1).
TEST_F(PageSequenceTest, AFrontCoverAndAnInsertedSheetTakeTheirTrays) {
  const std::string four = Text("four.txt", "One\fTwo\fThree\fFour\n");
  EXPECT_THAT(PageEvents(PrintAndDecode({"Duplex=None", "FrontCover=Printed", "FrontCoverTray=Tray3"}, {four})),
              ElementsAre("QVPC=01", "page 7", "QVPC=01", "page 1", "QVPC=01", "page 1", "QVPC=01", "page 1"));
  EXPECT_THAT(PageEvents(PrintAndDecode({"Duplex=None", "InsertSheets=On", "InsertTray=Tray2", "InsertBeforeSheet1=3"},
                                        {four})),
              ElementsAre("QVPC=01", "page 1", "QVPC=01", "page 1", "QVPC=01", "page 5", "QVCC=00", "QVSN=00",
                          "QVPC=01", "page 1", "QVPC=01", "page 1"));
  // Copies the driver collates each have the sheet in its place.
  const std::vector<std::string> copies = PageEvents(PrintAndDecode(
      {"Duplex=None", "InsertSheets=On", "InsertTray=Tray2", "InsertBeforeSheet1=3", "Copies=2", "DeviceCollate=False"},
      {four}));
  ASSERT_EQ(Count(copies, "page 5"), 2u);
  const auto second = std::find(copies.begin(), copies.end(), "QVSN=00") + 1;
  const auto copyBreak = std::find(second, copies.end(), "QVSN=00");
  ASSERT_NE(copyBreak, copies.end());
  const std::vector<std::string> first(copies.begin(), copyBreak), rest(copyBreak + 1, copies.end());
  EXPECT_EQ(first, rest);
  EXPECT_EQ(std::count(first.begin(), std::find(first.begin(), first.end(), "page 5"), std::string("page 1")), 2);
}

// The user's stored DEVMODE with one byte of its private part changed: the
// byte where `feature` differs between the two options.
class BadDevmodeTest : public PageSequenceTest {
 protected:
  std::vector<BYTE> JobDevmode(const std::string& feature, const std::string& option) const {
    std::vector<BYTE> devmode;
    std::ostringstream err;
    EXPECT_TRUE(qvhost::MakeJobDevmode(qvhost::kSamplePrinterName, {{feature, option}}, devmode, err)) << err.str();
    return devmode;
  }

  void StoreDevmodeWith(const std::string& feature, const std::string& a, const std::string& b, BYTE value) const {
    std::vector<BYTE> first = JobDevmode(feature, a), second = JobDevmode(feature, b);
    ASSERT_EQ(first.size(), second.size());
    const auto differs = std::mismatch(first.begin(), first.end(), second.begin());
    ASSERT_NE(differs.first, first.end()) << feature << " is not in the DEVMODE";
    *differs.first = value;
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(qvhost::kSamplePrinterName, &printer, nullptr));
    PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(first.data())};
    EXPECT_TRUE(SetPrinterW(printer, 9, reinterpret_cast<LPBYTE>(&info), 0));
    ClosePrinter(printer);
  }
};

struct BadValue {
  const char* feature;
  const char* a;
  const char* b;
  BYTE value;
};

class BadDevmodeValue : public BadDevmodeTest, public testing::WithParamInterface<BadValue> {};

TEST_P(BadDevmodeValue, IsRefusedAtTheFirstOutputAndLeavesNoJob) {
  const BadValue& c = GetParam();
  SetOptions({"Zoom=On"});
  StoreDevmodeWith(c.feature, c.a, c.b, c.value);
  const ProgramRun print = Run({"print", "--output", Path("bad.pxl"), Text("t.txt", "text\n")});
  EXPECT_NE(print.exit_code, 0) << print.out;
  EXPECT_FALSE(print.err.empty());
  EXPECT_THAT(Run({"jobs"}).out, HasSubstr(": 0 jobs"));
}

INSTANTIATE_TEST_SUITE_P(NupAndZoom, BadDevmodeValue,
                         testing::Values(BadValue{"MultipleUp", "None", "2Up", 3},
                                         BadValue{"ZoomPercent", "100", "101", 24}));

// The page store on a disk of 64 KB: the retry box comes up; the user
// cancels it, or nobody is there to answer it and it is cancelled after a
// few tries. Either way the job is aborted within the time and memory the
// test allows, the reason is said, and the temp file is gone.
struct FullDiskCase {
  const char* name;
  const char* answer;  // the --answer of the print, or none
  const char* said;    // what the print says on its way out
};

class FullDiskTest : public PageSequenceTest, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, EndsTheJobWithItsReasonAndLeavesNoTempFile) {
  if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace for a small disk here";
  const FullDiskCase& c = GetParam();
  const std::string folder = root_.c_drive("Windows/Temp/QVPrint");
  ::mkdir(root_.c_drive("Windows").c_str(), 0755);
  ::mkdir(root_.c_drive("Windows/Temp").c_str(), 0755);
  ::mkdir(folder.c_str(), 0755);
  const std::string answer = *c.answer ? std::string(" --answer ") + c.answer : "";
  // A run that never ends is stopped after a minute.
  const std::string script = "mount -t tmpfs -o size=64k tmpfs '" + folder + "' && timeout 60 '" + QvhostProgram() +
                             "' --root '" + root_.path() + "' print" + answer +
                             " -o Copies=2 -o DeviceCollate=False --output '" + Path("full.pxl") + "' '" + Doc93() +
                             "' >'" + Path("full.out") + "' 2>&1; echo exit=\\$?; ls -A '" + folder + "'";
  const std::string listing = Path("full.ls");
  const int status = std::system(("unshare -m sh -c \"" + script + "\" >'" + listing + "' 2>&1").c_str());
  ASSERT_EQ(status, 0);
  std::ifstream in(listing);
  std::string exitLine, rest;
  std::getline(in, exitLine);
  std::getline(in, rest, '\0');
  EXPECT_EQ(exitLine, "exit=1") << "the job must be refused, neither taken nor stopped from outside";
  EXPECT_EQ(rest, "") << "temp files left: " << rest;
  std::ifstream out(Path("full.out"));
  std::string messages((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_THAT(messages, HasSubstr("sufficient disk space"));
  EXPECT_THAT(messages, HasSubstr(c.said));
  EXPECT_LT(messages.size(), 16384u) << "a box that keeps coming back";
  EXPECT_THAT(Run({"jobs"}).out, HasSubstr(": 0 jobs"));
}

INSTANTIATE_TEST_SUITE_P(RetryBox, FullDiskTest,
                         testing::Values(FullDiskCase{"Cancelled", "cancel", "Unable to write to print file"},
                                         FullDiskCase{"Unanswered", "",
                                                      "came back 3 times with nobody to answer it: cancelled"}),
                         [](const testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.name); });

}  // namespace
