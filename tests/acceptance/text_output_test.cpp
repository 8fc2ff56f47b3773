// Text as a user prints it: the test page's text samples and a text
// document reach the printer as text in downloaded TrueType fonts, not as
// pictures; each face's header and each glyph go once a page, repeated
// text costs only its cursor and its codes, the fonts rebuilt from the job
// hold the source font's own glyphs, and the interpreter draws the samples
// as the engine does. A face the printer holds a stand-in for prints in the
// printer's own font, spaced by that font's metrics.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/pclxl/downloaded_fonts.h"
#include "host/pclxl/pclxl_reader.h"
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
    if (line.op == "ReadChar" && CharCodeOf(line.text) != 0xFFFF) {
      EXPECT_TRUE(sent.insert({charFont, CharCodeOf(line.text)}).second) << "a glyph sent twice: " << line.text;
    }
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

// The printer forgets what a page downloaded when the page ends: every font
// a page sent is removed before its EndPage, and the next page sends its
// own again.
TEST_F(TextOutput, EachPageRemovesTheFontsItDownloaded) {
  const std::string document = root_.path() + "/pages.txt";
  {
    std::ofstream out(document);
    for (int line = 1; line <= 150; ++line) out << line << "\n";
  }
  const std::vector<Line> lines = Operators(Decode({"decode", Print({document}, "pages")}));
  std::set<std::string> sent, removed;
  int pages = 0;
  for (const Line& line : lines) {
    if (line.op == "BeginFontHeader") sent.insert(FontNameOf(line.text));
    if (line.op == "RemoveFont") {
      EXPECT_TRUE(removed.insert(FontNameOf(line.text)).second) << line.text;
    }
    if (line.op != "EndPage") continue;
    ++pages;
    EXPECT_FALSE(sent.empty());
    EXPECT_EQ(removed, sent) << "page " << pages;
    sent.clear(), removed.clear();
  }
  EXPECT_GE(pages, 2);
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

// The count of tables in the GT segment of a TrueType font header.
int SegmentTableCount(const std::vector<uint8_t>& header) {
  const auto get16 = [&](size_t at) { return at + 2 <= header.size() ? header[at] << 8 | header[at + 1] : -1; };
  for (size_t at = 8; at + 6 <= header.size();) {
    const size_t size =
        size_t(header[at + 2]) << 24 | size_t(header[at + 3]) << 16 | header[at + 4] << 8 | header[at + 5];
    if (get16(at) == 0x4754) return get16(at + 10);
    at += 6 + size;
  }
  return -1;
}

// The printer's "*CapSupport_FONTHDR_WO_METRICS:" keyword moves the glyph
// metrics from the header's tables into each character.
TEST_F(TextOutput, AHeaderWithoutMetricsHoldsSixTablesAndEveryCharacterItsOwnMetrics) {
  const std::string document = root_.path() + "/metrics.txt";
  std::ofstream(document) << "Metrics go with the characters 0123\n";
  const std::string model = root_.path() + "/c/Windows/System32/spool/drivers/x64/3/qvcm5500.dxd";
  std::ifstream in(model);
  const std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(description.empty()) << model;
  in.close();
  const struct {
    bool withoutMetrics;
    int tables;
    uint8_t characterClass;
  } cases[] = {{false, 8, 0}, {true, 6, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withoutMetrics);
    const size_t at = description.find("*CapSupport_");
    ASSERT_NE(at, std::string::npos);
    std::ofstream(model) << (c.withoutMetrics ? description.substr(0, at) + "*CapSupport_FONTHDR_WO_METRICS: True\n" +
                                                    description.substr(at)
                                              : description);
    const std::string job = Print({document}, c.withoutMetrics ? "without" : "with");
    std::ifstream file(job, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const qvhost::pclxl::ReadResult read = qvhost::pclxl::ReadJob(bytes);
    ASSERT_TRUE(read.ok) << read.error;
    qvhost::pclxl::JobFonts fonts;
    for (const auto& record : read.records) fonts.Apply(record);
    fonts.Finish();
    ASSERT_FALSE(fonts.History().empty());
    for (const qvhost::pclxl::JobFont& font : fonts.History()) {
      EXPECT_EQ(SegmentTableCount(font.header), c.tables) << font.name;
      ASSERT_FALSE(font.characters.empty());
      for (const auto& [code, data] : font.characters)
        EXPECT_EQ(data.at(1), c.characterClass) << font.name << " code " << code;
    }
  }
}

// A font the machine has whose last "loca" entry points past its "glyf"
// table: the driver cannot download it as TrueType, so its text goes as
// bitmaps of the engine's glyphs, and the job stays sound.
TEST_F(TextOutput, AFontWhoseLocaRunsPastGlyfPrintsAsBitmaps) {
  const std::string fonts = root_.path() + "/damaged-fonts";
  std::filesystem::create_directories(fonts);
  const std::string script = fonts + "/damage.py";
  std::ofstream(script) << R"(import struct, sys
from fontTools.ttLib import TTFont
font = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
for record in font["name"].names:
    if record.nameID in (1, 4, 6, 16):
        record.string = "Damaged Sans" if record.nameID != 6 else "DamagedSans"
font.save(sys.argv[1])
data = bytearray(open(sys.argv[1], "rb").read())
tables = {bytes(data[12 + 16 * i:16 + 16 * i]): struct.unpack(">III", data[16 + 16 * i:28 + 16 * i])
          for i in range(struct.unpack(">H", data[4:6])[0])}
glyphs = struct.unpack(">H", data[tables[b"maxp"][1] + 4:][:2])[0]
long_offsets = struct.unpack(">h", data[tables[b"head"][1] + 50:][:2])[0] != 0
last = tables[b"loca"][1] + glyphs * (4 if long_offsets else 2)
past = tables[b"glyf"][2] + 64
if long_offsets:
    data[last:last + 4] = struct.pack(">I", past)
else:
    data[last:last + 2] = struct.pack(">H", past // 2)
open(sys.argv[1], "wb").write(data)
)";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + fonts + "/damaged.ttf").c_str()), 0);
  std::ofstream(fonts + "/fonts.conf") << "<?xml version=\"1.0\"?><fontconfig>"
                                       << "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include><dir>"
                                       << fonts << "</dir><cachedir>" << fonts << "/cache</cachedir></fontconfig>";
  ASSERT_EQ(setenv("FONTCONFIG_FILE", (fonts + "/fonts.conf").c_str(), 1), 0);
  const std::string document = root_.path() + "/damaged.txt";
  std::ofstream(document) << "Damaged outlines 0123456789\n";
  const std::string job = Print({"--face", "Damaged Sans", document}, "damaged");
  unsetenv("FONTCONFIG_FILE");
  long headers = 0;
  for (const Line& line : Operators(Decode({"decode", job}))) {
    if (line.op != "BeginFontHeader") continue;
    ++headers;
    EXPECT_THAT(FontNameOf(line.text), ::testing::StartsWith("Damaged Sans:")) << line.text;
    EXPECT_THAT(FontNameOf(line.text), HasSubstr(":BM")) << line.text;
  }
  EXPECT_EQ(headers, 1);
  if (qvtest::PclxlInterpreter().empty()) return;
  const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, root_.path() + "/gpcl6-damaged", 600);
  EXPECT_TRUE(rendered.Succeeded()) << rendered.messages;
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
    // The host's canvas puts the same page back together from the job.
    const std::string canvas = root_.path() + "/canvas-" + sample;
    const ProgramRun render = RunQvhost(root_.path(), {"render", job, "--png", canvas});
    ASSERT_EQ(render.exit_code, 0) << render.out << render.err;
    const ProgramRun drawn =
        RunQvhost(root_.path(), {"compare", rendered.pages[0], canvas + "/page1.png", "--tolerance", "0.5"});
    EXPECT_EQ(drawn.exit_code, 0) << drawn.out << drawn.err;
  }
}

// A face the substitution table pairs with a resident font, and a resident
// face the application names itself (the printer DC offers its own faces):
// each prints in the resident font by name and symbol set, spaced by the
// metrics the device data carries, and the interpreter, the engine and the
// canvas (through the resident fonts' stand-ins) draw the same page.
TEST_F(TextOutput, AFaceThePrinterHoldsPrintsInItsResidentFontSpacedByItsMetrics) {
  constexpr const char* kUrw = "/usr/share/fonts/type1/urw-base35/";
  const struct {
    const char* face;
    const char* resident;
    const char* afm;
    // The engine measures a resident face by the driver's own widths;
    // a substituted face it spaces by its TrueType look-alike's.
    double spacingTolerance;
  } cases[] = {
      {"Courier New", "Courier", "NimbusMonoPS-Regular.afm", 1.0},
      {"Arial", "Helvetica", "NimbusSans-Regular.afm", 1.0},
      {"Courier", "Courier", "NimbusMonoPS-Regular.afm", 0.5},
      {"Times Roman", "Times        Rmn", "NimbusRoman-Regular.afm", 0.5},
  };
  const std::string line = "Resident fonts: 0123456789 The quick brown fox";
  const std::string document = root_.path() + "/resident.txt";
  std::ofstream(document) << line << "\n" << line << "\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    const std::map<char, int> widths = AfmWidths(std::string(kUrw) + c.afm);
    ASSERT_FALSE(widths.empty()) << "fonts-urw-base35 is needed";
    const std::string name = "resident-" + std::to_string(&c - cases);
    const std::string engine = root_.path() + "/engine-" + name;
    const std::string job = Print({"--face", c.face, "--engine-png", engine, document}, name);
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
        if (i + 1 < codes.size()) {
          EXPECT_NEAR(spacing[i], widths.at(line[i]) * charSize / 1000, c.spacingTolerance) << line[i];
        }
      }
      EXPECT_EQ(spacing.back(), 0);
    }
    EXPECT_EQ(texts, 2);
    const std::string canvas = root_.path() + "/canvas-" + name;
    const ProgramRun render = RunQvhost(root_.path(), {"render", job, "--png", canvas});
    ASSERT_EQ(render.exit_code, 0) << render.out << render.err;
    if (qvtest::PclxlInterpreter().empty()) continue;
    const qvtest::InterpreterRun rendered = qvtest::RenderJob(job, root_.path() + "/gpcl6-" + name, 600);
    ASSERT_TRUE(rendered.Succeeded()) << rendered.messages;
    ASSERT_EQ(rendered.pages.size(), 1u);
    const ProgramRun compare = RunQvhost(root_.path(), {"compare", rendered.pages[0], engine + "/page1.png", "--at",
                                                        TextDrawingOrigin(decoded), "--tolerance", "0.5"});
    EXPECT_EQ(compare.exit_code, 0) << compare.out << compare.err;
    const ProgramRun drawn =
        RunQvhost(root_.path(), {"compare", rendered.pages[0], canvas + "/page1.png", "--tolerance", "0.5"});
    EXPECT_EQ(drawn.exit_code, 0) << "the canvas draws the resident font: " << drawn.out << drawn.err;
  }
}

}  // namespace
