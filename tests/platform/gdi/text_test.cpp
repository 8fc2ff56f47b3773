// Fonts: enumeration over the installed faces, metrics, extents, glyph
// outlines and bitmaps, and the font file's bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "gdi_test_util.h"

namespace {

// Filled by Collect, which gets its address through the LPARAM. stop_after 0 means that the
// enumeration is never cut short.
struct Seen {
  std::set<std::u16string> families;
  std::set<std::u16string> full_names;
  DWORD types = 0;
  int calls = 0;
  int stop_after = 0;
};

int CALLBACK Collect(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
  auto* seen = reinterpret_cast<Seen*>(data);
  seen->families.insert(font->lfFaceName);
  // Font enumeration hands out an ENUMLOGFONTW whose first member is the LOGFONTW, which is what
  // makes this cast valid.
  seen->full_names.insert(reinterpret_cast<const ENUMLOGFONTW*>(font)->elfFullName);
  seen->types |= type;
  ++seen->calls;
  // Zero ends the enumeration. With stop_after 1 the first call finds 1 < 1 false and stops at
  // once.
  return seen->stop_after == 0 || seen->calls < seen->stop_after;
}

class TextTest : public testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    LOGFONTW font{};
    // A negative height asks for an em square of 40 pixels; a positive one would set the whole
    // cell, internal leading included.
    font.lfHeight = -40;
    std::u16string name = u"DejaVu Sans";
    // Copies the letters without a terminator; the zero-initialised LOGFONTW supplies it.
    std::copy(name.begin(), name.end(), font.lfFaceName);
    font_ = CreateFontIndirectW(&font);
    old_ = SelectObject(dc_, font_);
  }
  void TearDown() override {
    // The old font goes back in before the test's font is deleted, so the DC never holds a deleted
    // object.
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(TextTest, EnumeratesFamiliesAndTheFacesOfOne) {
  Seen all;
  // A null family name asks for one face of each family, while a given name asks for the faces of
  // that family.
  EnumFontFamiliesW(dc_, nullptr, Collect, reinterpret_cast<LPARAM>(&all));
  EXPECT_TRUE(all.families.count(u"DejaVu Sans"));
  EXPECT_TRUE(all.families.count(u"DejaVu Serif"));
  EXPECT_EQ(all.calls, static_cast<int>(all.families.size()));  // one call per family
  EXPECT_TRUE(all.types & TRUETYPE_FONTTYPE);

  Seen faces;
  EnumFontFamiliesW(dc_, u"DejaVu Sans", Collect, reinterpret_cast<LPARAM>(&faces));
  EXPECT_EQ(faces.families, std::set<std::u16string>{u"DejaVu Sans"});
  EXPECT_TRUE(faces.full_names.count(u"DejaVu Sans Bold"));
  EXPECT_GT(faces.calls, 1);

  // Faces are opened once a process: the second pass gives the same records.
  Seen again;
  EnumFontFamiliesW(dc_, nullptr, Collect, reinterpret_cast<LPARAM>(&again));
  EXPECT_EQ(again.families, all.families);
  EXPECT_EQ(again.full_names, all.full_names);
  EXPECT_EQ(again.types, all.types);

  Seen stopped;
  stopped.stop_after = 1;
  // The function returns the callback's last value, here the 0 that stopped it.
  EXPECT_EQ(EnumFontFamiliesW(dc_, nullptr, Collect, reinterpret_cast<LPARAM>(&stopped)), 0);
  EXPECT_EQ(stopped.calls, 1);
  Seen none;
  EnumFontFamiliesW(dc_, u"No Such Family", Collect, reinterpret_cast<LPARAM>(&none));
  EXPECT_EQ(none.calls, 0);
}

TEST_F(TextTest, MetricsAndExtents) {
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // Internal leading is the part of the cell above the em square, so taking it off leaves the
  // requested 40.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 40);  // the em square of a negative height
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  SIZE wide, narrow;
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"WWW", 3, &wide));
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"iii", 3, &narrow));
  EXPECT_GT(wide.cx, 2 * narrow.cx);
  EXPECT_EQ(wide.cy, tm.tmHeight);
  INT widths[3];
  // The range includes both ends, so W to Y fills three widths.
  ASSERT_TRUE(GetCharWidth32W(dc_, u'W', u'Y', widths));
  // The sum may differ from the extent by a pixel of rounding.
  EXPECT_NEAR(widths[0] * 3, wide.cx, 1);
  WCHAR face[LF_FACESIZE];
  // The count includes the terminator: 11 characters and 1.
  EXPECT_EQ(GetTextFaceW(dc_, LF_FACESIZE, face), 12);
  EXPECT_EQ(std::u16string(face), u"DejaVu Sans");
}

TEST_F(TextTest, GlyphBitmapsAndOutlines) {
  // A FIXED holds its fraction first and its integer part second, so {0, 1} is 1.0.
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS gm{};
  const DWORD size = GetGlyphOutlineW(dc_, u'H', GGO_BITMAP, &gm, 0, nullptr, &identity);
  ASSERT_NE(size, GDI_ERROR);
  // Rows are padded to whole 32-bit words: a box 27 pixels wide takes 4 bytes a row, one of 33
  // takes 8.
  EXPECT_EQ(size, (gm.gmBlackBoxX + 31) / 32 * 4 * gm.gmBlackBoxY);
  std::vector<BYTE> bits(size);
  ASSERT_EQ(GetGlyphOutlineW(dc_, u'H', GGO_BITMAP, &gm, size, bits.data(), &identity), size);
  // The left stem of an H: the first pixel of every row is ink.
  const size_t row = size / gm.gmBlackBoxY;
  // The highest bit is the leftmost pixel, and the black box fits tightly, so the stem starts in
  // column 0.
  for (UINT y = 0; y < gm.gmBlackBoxY; ++y) EXPECT_TRUE(bits[y * row] & 0x80) << y;
  EXPECT_EQ(GetGlyphOutlineW(dc_, u'H', GGO_BITMAP, &gm, size - 1, bits.data(), &identity), GDI_ERROR);

  const DWORD grey = GetGlyphOutlineW(dc_, u'H', GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity);
  std::vector<BYTE> levels(grey);
  ASSERT_EQ(GetGlyphOutlineW(dc_, u'H', GGO_GRAY8_BITMAP, &gm, grey, levels.data(), &identity), grey);
  // This format has 65 levels of grey, 0 to 64, not 256.
  EXPECT_LE(*std::max_element(levels.begin(), levels.end()), 64);

  const DWORD outline = GetGlyphOutlineW(dc_, u'O', GGO_BEZIER, &gm, 0, nullptr, &identity);
  ASSERT_NE(outline, GDI_ERROR);
  std::vector<BYTE> data(outline);
  ASSERT_EQ(GetGlyphOutlineW(dc_, u'O', GGO_BEZIER, &gm, outline, data.data(), &identity), outline);
  // Two contours, each a header whose cb spans its curves.
  int contours = 0;
  for (size_t at = 0; at < data.size(); ++contours) {
    TTPOLYGONHEADER header;
    std::memcpy(&header, data.data() + at, sizeof(header));
    ASSERT_EQ(header.dwType, static_cast<DWORD>(TT_POLYGON_TYPE));
    // Also keeps the loop finite: cb is the step to the next contour, and a cb of 0 would never
    // advance.
    ASSERT_GT(header.cb, sizeof(header));
    at += header.cb;
    ASSERT_LE(at, data.size());
  }
  // The outer edge of the O and its counter.
  EXPECT_EQ(contours, 2);
  EXPECT_EQ(GetGlyphOutlineW(dc_, u'O', GGO_BEZIER, &gm, 0, nullptr, nullptr), GDI_ERROR);
}

TEST_F(TextTest, FontDataIsTheFileAndItsTables) {
  // Table 0 stands for the whole font file.
  const DWORD size = GetFontData(dc_, 0, 0, nullptr, 0);
  ASSERT_NE(size, GDI_ERROR);
  std::vector<BYTE> file(size);
  ASSERT_EQ(GetFontData(dc_, 0, 0, file.data(), size), size);
  EXPECT_EQ(file[0], 0);  // TrueType's version 1.0 tag
  EXPECT_EQ(file[1], 1);
  // The tag is passed with its first letter in the lowest byte, so in little-endian memory it
  // reads as it does in the file.
  const DWORD head = 'h' | ('e' << 8) | ('a' << 16) | ('d' << 24);
  BYTE magic[4];
  // Offset 12 of the head table holds the magic number 0x5F0F3CF5, stored big-endian, so 0x5F
  // comes first and 0xF5 last.
  ASSERT_EQ(GetFontData(dc_, head, 12, magic, 4), 4u);
  EXPECT_EQ(magic[0], 0x5F);
  EXPECT_EQ(magic[3], 0xF5);
  EXPECT_EQ(GetFontData(dc_, 'z' | ('z' << 8) | ('z' << 16) | ('z' << 24), 0, nullptr, 0), GDI_ERROR);
  EXPECT_EQ(GetFontData(dc_, 0, size + 1, nullptr, 0), GDI_ERROR);
}

TEST_F(TextTest, DrawsTextWithAlignmentAndOpaqueBackground) {
  qvtest::DibDc dib(200, -80, 32);
  PatBlt(dib.dc(), 0, 0, 200, 80, WHITENESS);
  SelectObject(dib.dc(), font_);
  SetBkColor(dib.dc(), RGB(0, 0, 255));
  const RECT box{0, 0, 200, 10};
  // With no characters the call still fills the rectangle with the background colour, so no glyph
  // can hide the result.
  ASSERT_TRUE(ExtTextOutW(dib.dc(), 0, 0, ETO_OPAQUE, &box, u"", 0, nullptr));
  EXPECT_EQ(GetPixel(dib.dc(), 150, 5), RGB(0, 0, 255));
  SetTextAlign(dib.dc(), TA_BASELINE);
  // TA_BASELINE makes y = 60 the baseline instead of the top of the cell; row 59 is then the last
  // one with ink.
  ASSERT_TRUE(TextOutW(dib.dc(), 10, 60, u"H", 1));
  // An H on the baseline: ink just above it, none below.
  int above = 0, below = 0;
  for (int x = 0; x < 60; ++x) {
    above += GetPixel(dib.dc(), x, 59) != RGB(255, 255, 255);
    below += GetPixel(dib.dc(), x, 61) != RGB(255, 255, 255);
  }
  EXPECT_GT(above, 4);
  EXPECT_EQ(below, 0);
  // A negative length is refused, not taken as a request to measure the string.
  EXPECT_FALSE(TextOutW(dib.dc(), 0, 0, u"x", -1));
}

// A 90-degree escapement runs the text upwards from the origin, glyphs turned with it.
TEST_F(TextTest, EscapementTurnsTheBaseline) {
  qvtest::DibDc dib(200, -400, 32);
  PatBlt(dib.dc(), 0, 0, 200, 400, WHITENESS);
  LOGFONTW font{};
  font.lfHeight = -40;
  // Both angles are in tenths of a degree. Escapement turns the line and orientation the glyphs;
  // they are set alike so that the two turn together.
  font.lfEscapement = font.lfOrientation = 900;
  const std::u16string name = u"DejaVu Sans";
  std::copy(name.begin(), name.end(), font.lfFaceName);
  const HFONT turned = CreateFontIndirectW(&font);
  SelectObject(dib.dc(), turned);
  SetTextAlign(dib.dc(), TA_BASELINE);
  // From (100, 350) the baseline is the vertical line x = 100 and the letters' tops point left, so
  // ink is expected only in columns below 100.
  ASSERT_TRUE(TextOutW(dib.dc(), 100, 350, u"HHHHH", 5));
  int left_of_baseline = 0, right_of_baseline = 0, below_origin = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (GetPixel(dib.dc(), x, y) == RGB(255, 255, 255)) continue;
      (x < 100 ? left_of_baseline : right_of_baseline)++;
      // Allows two rows of slack below the origin for the edge of the first turned letter.
      below_origin += y > 352;
    }
  }
  EXPECT_GT(left_of_baseline, 1000);
  EXPECT_EQ(right_of_baseline, 0);
  EXPECT_EQ(below_origin, 0);
  // The DC gets a stock font before `turned` is deleted.
  SelectObject(dib.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(turned);
}

}  // namespace
