// The printer's resident faces on its DC, through the render plug-in: what
// font enumeration shows, the metrics and widths an application measures
// with, and what text in them prints as.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "printed_page_fixture.h"

namespace qvtest {
namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::Pair;

// The trailing slash is needed because the file name is appended to this as it stands.
constexpr const char* kUrwMetrics = "/usr/share/fonts/type1/urw-base35/";
// The em of the fonts the tests select, in device pixels.
constexpr LONG kEm = 100;

// The advance widths (1000 units to the em) of the .afm metrics the
// sample's resident faces were made from.
std::map<char16_t, int> AfmWidths(const std::string& afm) {
  // A file that cannot be opened ends the loop at once and leaves the map empty, which callers
  // assert against. A line beginning "C 72 ; WX 722 ;" stores 722 for 'H'. Glyphs with code -1 do
  // not match the digits, and codes from 128 up are dropped, so lookups must stay within ASCII.
  std::map<char16_t, int> widths;
  std::ifstream in(std::string(kUrwMetrics) + afm);
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, std::regex(R"(^C (\d+) ; WX (\d+) ;)")) && std::stoi(m[1].str()) < 128)
      widths[char16_t(std::stoi(m[1].str()))] = std::stoi(m[2].str());
  return widths;
}

// The LPARAM carries a pointer to the caller's vector, which receives each face with its type in
// enumeration order.
int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM data) {
  auto& faces = *reinterpret_cast<std::vector<std::pair<std::u16string, DWORD>>*>(data);
  faces.emplace_back(font->lfFaceName, type);
  if (type == DEVICE_FONTTYPE) {
    EXPECT_NE(metrics->tmPitchAndFamily & 0x08, 0) << "TMPF_DEVICE";
  }
  // A nonzero result keeps the enumeration going; zero would stop it after the first face.
  return 1;
}

// A null family lists the families of the DC, and a name lists the faces of that one. The local
// vector can be passed by address because the callbacks run before EnumFontFamiliesW returns.
std::vector<std::pair<std::u16string, DWORD>> Families(HDC dc, const char16_t* family) {
  std::vector<std::pair<std::u16string, DWORD>> faces;
  EnumFontFamiliesW(dc, family, CollectFamily, reinterpret_cast<LPARAM>(&faces));
  return faces;
}

// The negative height asks for an em of kEm pixels rather than a cell of that height, so a width
// of 722 units comes to 72.2 pixels. The zeroed LOGFONTW and the copy limit of LF_FACESIZE - 1
// keep the name terminated. The caller deletes the font.
HFONT DeviceFont(const char16_t* face, LONG weight = FW_NORMAL) {
  LOGFONTW font{};
  font.lfHeight = -kEm;
  font.lfWeight = weight;
  std::u16string(face).copy(font.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

const qvhost::pclxl::Attribute* Find(const qvhost::pclxl::Record& record, const char* attribute) {
  return record.Find(attribute);
}

class PrinterDeviceFonts : public PrintedPageTest {
 protected:
  // The caller deletes the DC. A fatal assertion cannot be used in a function that returns a
  // value, so a failed creation is recorded and the null handle is still returned.
  HDC PrinterDc() {
    HDC dc = CreateDCW(nullptr, machine_.printer_name().c_str(), nullptr, nullptr);
    EXPECT_NE(dc, nullptr);
    return dc;
  }
};

TEST_F(PrinterDeviceFonts, ThePrintersFacesAreEnumeratedFirstOnItsDcAndOnlyThere) {
  HDC dc = PrinterDc();
  const auto faces = Families(dc, nullptr);
  ASSERT_FALSE(faces.empty());
  EXPECT_EQ(faces.front().second, DWORD{DEVICE_FONTTYPE});
  // One face of each resident family, the Shift-JIS one with its glyph set.
  std::vector<std::u16string> device;
  // Picking out the device faces without sorting them lets the comparison below check their order
  // and catch a family listed twice.
  for (const auto& [face, type] : faces)
    if (type == DEVICE_FONTTYPE) device.push_back(face);
  EXPECT_EQ(device, (std::vector<std::u16string>{u"Courier", u"Helvetica", u"Times Roman", u"Mincho"}));
  EXPECT_THAT(faces, Contains(Pair(std::u16string(u"DejaVu Sans"), DWORD{TRUETYPE_FONTTYPE})));
  // The lower-case request must find the family regardless of case and give back the printer's own
  // spelling.
  const auto named = Families(dc, u"helvetica");
  ASSERT_EQ(named.size(), 1u);
  EXPECT_THAT(named[0], Pair(std::u16string(u"Helvetica"), DWORD{DEVICE_FONTTYPE}));
  DeleteDC(dc);

  // A memory DC made from a null DC is compatible with the screen, so the printer's faces must not
  // show up on it.
  HDC memory = CreateCompatibleDC(nullptr);
  for (const auto& [face, type] : Families(memory, nullptr)) EXPECT_NE(type, DWORD{DEVICE_FONTTYPE}) << "on a bitmap";
  DeleteDC(memory);
}

TEST_F(PrinterDeviceFonts, MetricsAndWidthsAreTheResidentFontsOwn) {
  const struct {
    const char16_t* face;
    const char* afm;
    bool fixed;
  } cases[] = {
      {u"Courier", "NimbusMonoPS-Regular.afm", true},
      {u"Helvetica", "NimbusSans-Regular.afm", false},
  };
  const std::u16string text = u"Hello, Wide World 42";
  HDC dc = PrinterDc();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.afm));
    const std::map<char16_t, int> widths = AfmWidths(c.afm);
    ASSERT_FALSE(widths.empty()) << "fonts-urw-base35 is needed";
    // The former font is kept so that it can be put back before the device font is deleted.
    HGDIOBJ old = SelectObject(dc, DeviceFont(c.face));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_NE(tm.tmPitchAndFamily & 0x08, 0) << "a device font";
    // The bit means the reverse of its name: TMPF_FIXED_PITCH is set for a variable-pitch font, so
    // a clear bit marks the fixed face.
    EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_GT(tm.tmAscent, kEm / 2);
    WCHAR name[LF_FACESIZE] = {};
    ASSERT_GT(GetTextFaceW(dc, LF_FACESIZE, name), 0);
    EXPECT_EQ(std::u16string(name), c.face);

    LONG sum = 0;
    for (char16_t ch : text) {
      INT width = 0;
      ASSERT_TRUE(GetCharWidth32W(dc, ch, ch, &width));
      // Widths are whole pixels, so half a pixel of rounding is allowed: 722 units give 72.2, and
      // 72 passes. Every character of the text must be in the map, because at() throws otherwise.
      EXPECT_NEAR(width, widths.at(ch) * kEm / 1000.0, 0.5) << char(ch);
      sum += width;
    }
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, text.data(), int(text.size()), &extent));
    // The extent must equal the sum of the rounded widths exactly; rounding only the total could
    // differ by some pixels over twenty characters.
    EXPECT_EQ(extent.cx, sum);
    EXPECT_EQ(extent.cy, tm.tmHeight);
    // The printer holds the face: there is no font file to read.
    EXPECT_EQ(GetFontData(dc, 0, 0, nullptr, 0), DWORD{GDI_ERROR});
    // The inner call puts the old font back and returns the device font, which is then no longer
    // selected and can be deleted.
    DeleteObject(SelectObject(dc, old));
  }
  DeleteDC(dc);
}

TEST_F(PrinterDeviceFonts, TextInAResidentFacePrintsInItAndTheCanvasDrawsIt) {
  const std::u16string text = u"Resident";
  const std::map<char16_t, int> widths = AfmWidths("NimbusSans-Regular.afm");
  ASSERT_FALSE(widths.empty()) << "fonts-urw-base35 is needed";
  // One drawing serves both the print and the engine's page, so the ink comparison at the end sets
  // like against like.
  const auto draw = [&](HDC dc) {
    HGDIOBJ old = SelectObject(dc, DeviceFont(u"Helvetica"));
    // Without this the text background could be painted as well, and the test is about the glyphs.
    SetBkMode(dc, TRANSPARENT);
    EXPECT_TRUE(TextOutW(dc, 20, 150, text.data(), int(text.size())));
    DeleteObject(SelectObject(dc, old));
  };
  const std::vector<qvhost::pclxl::Record> records = PrintedRecords(draw);
  std::set<std::string> operators;
  long texts = 0;
  for (const auto& record : records) {
    operators.insert(std::string(record.name));
    if (record.name == "SetFont") {
      // The font name is padded with spaces to 16 characters, here nine letters and seven spaces.
      EXPECT_EQ(Find(record, "FontName")->value.Text(), "Helvetica       ");
      EXPECT_EQ(Find(record, "SymbolSet")->value.Int(), 590);
      EXPECT_NEAR(Find(record, "CharSize")->value.Real(), kEm, 0.5);
    }
    if (record.name != "Text") continue;
    ++texts;
    const auto& codes = Find(record, "TextData")->value.elements;
    const auto& spacing = Find(record, "XSpacingData")->value.elements;
    ASSERT_EQ(codes.size(), text.size());
    ASSERT_EQ(spacing.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(codes[i], text[i]);
      // The last advance is left unchecked, since no character follows that it would place.
      if (i + 1 < text.size()) {
        EXPECT_NEAR(spacing[i], widths.at(text[i]) * kEm / 1000.0, 0.5) << char(text[i]);
      }
    }
  }
  // The whole string must go out as a single Text operator, not one for each character.
  EXPECT_EQ(texts, 1);
  // With neither a font download nor an image in the job, the text can only rely on the face the
  // printer holds.
  EXPECT_THAT(operators, Not(Contains(std::string("BeginFontHeader"))));
  EXPECT_THAT(operators, Not(Contains(std::string("BeginImage"))));

  // The canvas draws the resident face through its stand-in: ink where the
  // engine draws the same face's look-alike.
  constexpr uint32_t kArea = 600;
  // The records already read are drawn again here, which spares a second print job.
  const PageCanvas printed = FromPrintableCorner(records, kArea, kArea);
  const auto engine = Engine(draw, kArea, kArea);
  long printedInk = 0, engineInk = 0, both = 0;
  for (uint32_t y = 0; y < kArea; ++y)
    for (uint32_t x = 0; x < kArea; ++x) {
      // Any pixel that is not pure white counts as ink, so the soft edges of glyphs count too.
      const bool p = printed.At(x, y) != 0xFFFFFF, e = EnginePixel(*engine, x, y) != 0xFFFFFF;
      printedInk += p, engineInk += e, both += p && e;
    }
  // This guards the divisions below and rules out a match between two nearly blank pages. With
  // 4000 engine pixels, the print may have 3000 to 5000, and more than 2400 must coincide.
  ASSERT_GT(engineInk, 1000);
  EXPECT_NEAR(double(printedInk) / engineInk, 1.0, 0.25);
  EXPECT_GT(double(both) / engineInk, 0.6) << "the printed glyphs lie where the engine draws them";
}

TEST_F(PrinterDeviceFonts, TheShiftJisFaceMeasuresAndPrintsItsCharactersByItsGlyphSet) {
  // Two kanji, a full-width and a half-width katakana and a Latin letter.
  const std::u16string text = u"\u65E5\u672C\u30A2\uFF71A";
  // Full-width characters take a whole em and half-width ones half of it: 100 + 100 + 100 + 50 +
  // 50 gives the 400 pixels, or 4 * kEm, expected of the extent.
  const double expected[] = {kEm, kEm, kEm, kEm / 2.0, kEm / 2.0};
  const auto records = PrintedRecords([&](HDC dc) {
    HGDIOBJ old = SelectObject(dc, DeviceFont(u"Mincho"));
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    SIZE extent{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text.data(), int(text.size()), &extent));
    EXPECT_EQ(extent.cx, 4 * kEm);
    EXPECT_TRUE(TextOutW(dc, 20, 150, text.data(), int(text.size())));
    DeleteObject(SelectObject(dc, old));
  });
  long texts = 0;
  for (const auto& record : records) {
    EXPECT_NE(record.name, "BeginFontHeader");
    if (record.name == "SetFont") {
      EXPECT_EQ(Find(record, "FontName")->value.Text(), "Mincho          ");
    }
    if (record.name != "Text") continue;
    ++texts;
    const auto& codes = Find(record, "TextData")->value.elements;
    const auto& spacing = Find(record, "XSpacingData")->value.elements;
    ASSERT_EQ(codes.size(), text.size());
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      // The codes are compared with the UTF-16 text itself, so the job carries Unicode values
      // although the face reports a Shift-JIS character set.
      EXPECT_EQ(codes[i], text[i]);
      EXPECT_NEAR(spacing[i], expected[i], 0.5) << i;
    }
  }
  EXPECT_EQ(texts, 1);
}

TEST_F(PrinterDeviceFonts, ABoldRequestOfARegularFaceIsSimulatedByThePrinter) {
  const std::u16string text = u"Bold";
  const auto records = PrintedRecords([&](HDC dc) {
    HGDIOBJ old = SelectObject(dc, DeviceFont(u"Courier", FW_BOLD));
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_TRUE(TextOutW(dc, 20, 150, text.data(), int(text.size())));
    DeleteObject(SelectObject(dc, old));
  });
  bool bold = false, font = false;
  for (const auto& record : records) {
    // Each SetCharBoldValue overwrites the result, so the last one in the job decides.
    if (record.name == "SetCharBoldValue") bold = Find(record, "CharBoldValue")->value.Real() > 0;
    if (record.name == "SetFont") font = Find(record, "FontName")->value.Text() == "Courier         ";
  }
  EXPECT_TRUE(bold);
  EXPECT_TRUE(font);
}

TEST_F(PrinterDeviceFonts, AFontAskingForTrueTypeOnlyOrNamingNoResidentFaceIsTheMachinesFace) {
  const struct {
    const char16_t* face;
    BYTE precision;
  } cases[] = {{u"Courier", OUT_TT_ONLY_PRECIS}, {u"DejaVu Sans", OUT_DEFAULT_PRECIS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.precision));
    const auto records = PrintedRecords([&](HDC dc) {
      // The LOGFONTW is filled in here because DeviceFont leaves the output precision at its
      // default, and that is what the first case changes.
      LOGFONTW font{};
      font.lfHeight = -kEm;
      font.lfOutPrecision = c.precision;
      std::u16string(c.face).copy(font.lfFaceName, LF_FACESIZE - 1);
      HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&font));
      TEXTMETRICW tm{};
      EXPECT_TRUE(GetTextMetricsW(dc, &tm));
      EXPECT_EQ(tm.tmPitchAndFamily & 0x08, 0) << "not a device font";
      EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
      WCHAR name[LF_FACESIZE] = {};
      GetTextFaceW(dc, LF_FACESIZE, name);
      // Courier is also a resident face, so the TrueType-only request must come back under another
      // name.
      EXPECT_NE(std::u16string(name), u"Courier") << "the machine's face";
      EXPECT_TRUE(TextOutW(dc, 20, 150, u"TrueType", 8));
      DeleteObject(SelectObject(dc, old));
    });
    // A face the substitution table does not pair goes as a download.
    bool header = false;
    for (const auto& record : records) header |= record.name == "BeginFontHeader";
    // Only DejaVu Sans must be downloaded. The TrueType-only Courier case may print either way, so
    // its header is not checked.
    if (c.precision == OUT_DEFAULT_PRECIS) {
      EXPECT_TRUE(header);
    }
  }
}

}  // namespace
}  // namespace qvtest
