// Text as a user prints it: the test page's text samples and a text
// document reach the printer as text in downloaded TrueType fonts, not as
// pictures; each face's header and each glyph go once a page, repeated
// text costs only its cursor and its codes, the fonts rebuilt from the job
// hold the source font's own glyphs, and the interpreter draws the samples
// as the engine does. A face the printer holds a stand-in for prints in the
// printer's own font, spaced by that font's metrics.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/pclxl_interpreter.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;

constexpr const char* kTextSamples[] = {"faces", "text-sizes", "text-angles", "text-styles", "opaque-text"};

// One operator line of a decode: its name and its text.
struct Line {
  std::string op;
  std::string text;
};

std::vector<Line> Operators(const std::string& decoded) {
  std::vector<Line> lines;
  std::istringstream in(decoded);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string offset, op;
    words >> offset >> op;
    lines.push_back({op, line});
  }
  return lines;
}

// The advance widths (1000 units to the em) of the .afm metrics that the
// sample's resident fonts were made from, by character.
std::map<char, int> AfmWidths(const std::string& path) {
  std::map<char, int> widths;
  std::ifstream afm(path);
  std::smatch m;
  for (std::string line; std::getline(afm, line);)
    if (std::regex_search(line, m, std::regex(R"(^C (\d+) ; WX (\d+) ;)")) && std::stoi(m[1].str()) < 128)
      widths[char(std::stoi(m[1].str()))] = std::stoi(m[2].str());
  return widths;
}

std::vector<long> NumbersOf(const std::string& line, const std::string& attribute) {
  std::smatch m;
  std::vector<long> numbers;
  if (!std::regex_search(line, m, std::regex(attribute + R"(=\w+\(([^)]*)\))"))) return numbers;
  std::istringstream list(m[1].str());
  for (std::string number; std::getline(list, number, ',');) numbers.push_back(std::stol(number));
  return numbers;
}

std::string FontNameOf(const std::string& line) {
  std::smatch name;
  return std::regex_search(line, name, std::regex(R"re(FontName=ubyte_array\("([^"]*)"\))re")) ? name[1].str() : "";
}

long CharCodeOf(const std::string& line) {
  std::smatch code;
  return std::regex_search(line, code, std::regex(R"(CharCode=\w+\((\d+)\))")) ? std::stol(code[1].str()) : -1;
}

// The page origin the job draws from: its first SetPageOrigin, else the
// page's corner.
std::string TextDrawingOrigin(const std::string& decoded) {
  std::smatch origin;
  if (std::regex_search(decoded, origin, std::regex(R"(SetPageOrigin PageOrigin=\w+\((-?\d+), (-?\d+)\))")))
    return origin[1].str() + "," + origin[2].str();
  return "0,0";
}

class TextOutput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0); }

  std::string Print(const std::vector<std::string>& what, const std::string& name) {
    const std::string job = root_.path() + "/" + name + ".pxl";
    std::vector<std::string> arguments = {"print", "--output", job};
    arguments.insert(arguments.end(), what.begin(), what.end());
    const ProgramRun print = RunQvhost(root_.path(), arguments);
    EXPECT_EQ(print.exit_code, 0) << print.err;
    return job;
  }
  std::string Decode(const std::vector<std::string>& arguments) {
    const ProgramRun decode = RunQvhost(root_.path(), arguments);
    EXPECT_EQ(decode.exit_code, 0) << decode.err;
    return decode.out;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(TextOutput, TheTextSamplesPrintAsTextWithEachFaceAndGlyphOnceAPage) {
  const std::string job = Print({"--samples", "text"}, "text");
  const std::vector<Line> lines = Operators(Decode({"decode", job}));
  std::set<std::string> headers;                // of the page
  std::set<std::pair<std::string, long>> sent;  // font and code, of the page
  std::string charFont;
  long texts = 0;
  for (const Line& line : lines) {
    EXPECT_NE(line.op, "BeginImage") << "text (captions included) goes as text: " << line.text;
    if (line.op == "BeginPage") headers.clear(), sent.clear();
    if (line.op == "Text") ++texts;
    if (line.op == "BeginFontHeader") {
      EXPECT_TRUE(headers.insert(FontNameOf(line.text)).second) << "a second header on the page: " << line.text;
      EXPECT_THAT(FontNameOf(line.text), ::testing::MatchesRegex(".*:PL(:B)?(:I)?")) << line.text;
    }
    if (line.op == "BeginChar") charFont = FontNameOf(line.text);
    if (line.op == "ReadChar" && CharCodeOf(line.text) != 0xFFFF)
      EXPECT_TRUE(sent.insert({charFont, CharCodeOf(line.text)}).second) << "a glyph sent twice: " << line.text;
  }
  EXPECT_GT(texts, 0);
  EXPECT_FALSE(sent.empty());
  // The faces sample names a bold and an italic face.
  std::string decoded;
  for (const Line& line : lines) decoded += line.text + "\n";
  EXPECT_THAT(decoded, HasSubstr(":PL:B\""));
  EXPECT_THAT(decoded, HasSubstr(":PL:I\""));
}

TEST_F(TextOutput, RepeatedTextWritesOnlyItsCursorAndItsCodes) {
  const std::string document = root_.path() + "/twice.txt";
  std::ofstream(document) << "The same line of text\nThe same line of text\n";
  const std::vector<Line> lines = Operators(Decode({"decode", Print({document}, "twice")}));
  std::vector<size_t> texts;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].op == "Text") texts.push_back(i);
  ASSERT_GE(texts.size(), 2u);
  std::vector<std::string> between;
  for (size_t i = texts[0] + 1; i < texts[1]; ++i) between.push_back(lines[i].op);
  EXPECT_EQ(between, std::vector<std::string>{"SetCursor"});
}

TEST_F(TextOutput, TheRebuiltFontsHoldTheSourceFontsGlyphsAndChecksums) {
  const std::string folder = root_.path() + "/fonts";
  const std::string document = root_.path() + "/words.txt";
  std::ofstream(document) << "Quick brown foxes jump over the lazy dog: 0123456789 ({[]}) eéüÅ\n";
  Decode({"decode", "--fonts", folder, Print({document}, "words")});
  std::vector<std::string> fonts;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) fonts.push_back(entry.path().string());
  ASSERT_FALSE(fonts.empty());
  const std::string check = std::string(QV_SOURCE_DIR) + "/tools/check-downloaded-fonts " + folder +
                            " DejaVu_Sans_Mono_PL=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf" +
                            " DejaVu_Sans_PL=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf > " + folder +
                            "/check.txt 2>&1";
  const int status = std::system(check.c_str());
  std::ifstream report(folder + "/check.txt");
  const std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << text;
  EXPECT_THAT(text, HasSubstr("ok: "));
}

TEST_F(TextOutput, EachTextSampleRendersInTheInterpreterAsTheEngineDrawsIt) {
  QV_SKIP_WITHOUT_PCLXL_INTERPRETER();
  for (const char* sample : kTextSamples) {
    SCOPED_TRACE(sample);
    const std::string engine = root_.path() + "/engine-" + sample;
    const std::string job = Print({"--samples", sample, "--no-captions", "--engine-png", engine}, sample);
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, root_.path() + "/gpcl6-" + sample, 600);
    ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u);
    const ProgramRun compare =
        RunQvhost(root_.path(), {"compare", rendered.pages[0], engine + "/page1.png", "--at",
                                 TextDrawingOrigin(Decode({"decode", job})), "--tolerance", "0.5"});
    EXPECT_EQ(compare.exit_code, 0) << compare.out << compare.err;
  }
}

TEST_F(TextOutput, AFaceThePrinterHoldsPrintsInItsResidentFontSpacedByItsMetrics) {
  constexpr const char* kUrw = "/usr/share/fonts/type1/urw-base35/";
  const struct {
    const char* face;
    const char* resident;
    const char* afm;
  } cases[] = {
      {"Courier New", "Courier", "NimbusMonoPS-Regular.afm"},
      {"Arial", "Helvetica", "NimbusSans-Regular.afm"},
  };
  const std::string line = "Resident fonts: 0123456789 The quick brown fox";
  const std::string document = root_.path() + "/resident.txt";
  std::ofstream(document) << line << "\n" << line << "\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const std::map<char, int> widths = AfmWidths(std::string(kUrw) + c.afm);
    ASSERT_FALSE(widths.empty()) << "fonts-urw-base35 is needed";
    const std::string engine = root_.path() + "/engine-" + c.resident;
    const std::string job = Print({"--face", c.face, "--engine-png", engine, document}, c.resident);
    const std::string decoded = Decode({"decode", job});
    EXPECT_THAT(decoded, ::testing::Not(HasSubstr("BeginFontHeader")));
    double charSize = 0;
    long texts = 0;
    for (const Line& l : Operators(decoded)) {
      if (l.op == "SetFont") {
        EXPECT_EQ(FontNameOf(l.text), c.resident + std::string(16 - std::strlen(c.resident), ' ')) << l.text;
        EXPECT_THAT(l.text, HasSubstr("SymbolSet=uint16(590)")) << l.text;
        std::smatch size;
        ASSERT_TRUE(std::regex_search(l.text, size, std::regex(R"(CharSize=real32\(([0-9.]+)\))"))) << l.text;
        charSize = std::stod(size[1].str());
      }
      if (l.op != "Text") continue;
      ++texts;
      const std::vector<long> codes = NumbersOf(l.text, "TextData");
      const std::vector<long> spacing = NumbersOf(l.text, "XSpacingData");
      ASSERT_EQ(codes.size(), line.size()) << l.text;
      ASSERT_EQ(spacing.size(), codes.size()) << l.text;
      // The engine places each glyph on a whole pixel: every step is the
      // resident font's width to within that pixel.
      for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i], line[i]) << "the characters go as codes of the resident font";
        if (i + 1 < codes.size()) EXPECT_NEAR(spacing[i], widths.at(line[i]) * charSize / 1000, 1.0) << line[i];
      }
      EXPECT_EQ(spacing.back(), 0);
    }
    EXPECT_EQ(texts, 2);
    if (qvtest::PclxlInterpreter().empty()) continue;
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, root_.path() + "/gpcl6-" + c.resident, 600);
    ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u);
    const ProgramRun compare = RunQvhost(root_.path(), {"compare", rendered.pages[0], engine + "/page1.png", "--at",
                                                        TextDrawingOrigin(decoded), "--tolerance", "0.5"});
    EXPECT_EQ(compare.exit_code, 0) << compare.out << compare.err;
  }
}

}  // namespace
