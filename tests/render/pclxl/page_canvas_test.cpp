// The page canvas marks what a printer marks: the ternary raster operation
// of source, pattern and page, the transfer modes, raster patterns tiled
// from their origin at their destination size in their colour space and
// palette, kept as long as their persistence says; and brushes printed
// through the render plug-in of the sample printer, put back on it, equal
// the engine's own drawing of the same calls.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <win/windows.h>

#include "page_canvas.h"
#include "printed_page_fixture.h"

namespace {

using qvhost::pclxl::Record;
using qvtest::Rgb;
using Records = std::vector<Record>;

using Attributes = std::vector<std::pair<std::string_view, std::vector<double>>>;

// Whether a record carries data follows from `data` alone, so an empty vector means an operator
// without any.
Record Op(std::string_view name, const Attributes& attributes, std::vector<uint8_t> data = {}) {
  Record record;
  record.name = name;
  for (const auto& [attribute, elements] : attributes)
    record.attributes.push_back(qvhost::pclxl::Attribute{0, 0, attribute, qvhost::pclxl::Value{0, elements}});
  // Has to come before the move below, which empties `data`; swapped, records with data would
  // claim to have none.
  record.has_data = !data.empty();
  record.data = std::move(data);
  return record;
}

void Append(Records& to, const Records& more) { to.insert(to.end(), more.begin(), more.end()); }

// Rows without padding: ColorMapping, ColorDepth and the size of the cells.
struct Cells {
  int mapping;
  int depth;
  uint32_t width;
  uint32_t height;
  // Where several cells share a byte, the first is in the highest bits: one-bit cells 1, 0, 1, 0
  // are 0xA0.
  std::vector<uint8_t> rows;
};

struct RasterOperators {
  std::string_view begin, read, end;
};
constexpr RasterOperators kImage{"BeginImage", "ReadImage", "EndImage"};
constexpr RasterOperators kPattern{"BeginRastPattern", "ReadRastPattern", "EndRastPattern"};

// The cells as one unpadded block between the begin and end operators.
Records Raster(const RasterOperators& operators, const Cells& cells, long width, long height, Attributes more) {
  Attributes begin = {{"ColorMapping", {double(cells.mapping)}},
                      {"ColorDepth", {double(cells.depth)}},
                      {"SourceWidth", {double(cells.width)}},
                      {"SourceHeight", {double(cells.height)}},
                      {"DestinationSize", {double(width), double(height)}}};
  begin.insert(begin.end(), more.begin(), more.end());
  // All rows go in one uncompressed block. PadBytesMultiple 1 says that they follow each other
  // without fill; left out, the PCL XL default of 4 would apply and short rows would be read
  // wrongly.
  const Attributes block = {
      {"StartLine", {0}}, {"BlockHeight", {double(cells.height)}}, {"CompressMode", {0}}, {"PadBytesMultiple", {1}}};
  return {Op(operators.begin, begin), Op(operators.read, block, cells.rows), Op(operators.end, {})};
}

Records Image(long x, long y, const Cells& cells, long width, long height) {
  Records records = {Op("SetCursor", {{"Point", {double(x), double(y)}}})};
  Append(records, Raster(kImage, cells, width, height, {}));
  return records;
}

Records Pattern(int id, int persistence, const Cells& cells, long width, long height) {
  return Raster(kPattern, cells, width, height,
                {{"PatternDefineID", {double(id)}}, {"PatternPersistence", {double(persistence)}}});
}

Record Rgb3(std::string_view op, Rgb colour) {
  return Op(op, {{"RGBColor", {double(colour >> 16), double((colour >> 8) & 0xFF), double(colour & 0xFF)}}});
}
Record Space(int space, std::vector<double> palette = {}) {
  // An empty palette means direct colour and leaves the palette attributes out. Otherwise the
  // numbers run entry by entry, one to an entry in grey and three in RGB.
  if (palette.empty()) return Op("SetColorSpace", {{"ColorSpace", {double(space)}}});
  return Op("SetColorSpace", {{"ColorSpace", {double(space)}}, {"PaletteDepth", {2}}, {"PaletteData", palette}});
}
Record Box(std::string_view op, long left, long top, long right, long bottom) {
  return Op(op, {{"BoundingBox", {double(left), double(top), double(right), double(bottom)}}});
}
Record Null(std::string_view op) { return Op(op, {{op == "SetPenSource" ? "NullPen" : "NullBrush", {0}}}); }
Record OneByte(std::string_view op, std::string_view attribute, int value) {
  return Op(op, {{attribute, {double(value)}}});
}

// A page of 8 x 8 whose pixels are `destination`, with the records after.
qvtest::PageCanvas Drawn(Rgb destination, const Records& records) {
  // Fills the page first, with operation 0xF0 so that the brush alone decides each pixel, and with
  // no pen so that no outline is drawn. The caller's records continue from this state and must set
  // what they need changed.
  Records all = {Space(2), Null("SetPenSource"), Rgb3("SetBrushSource", destination), OneByte("SetROP", "ROP3", 0xF0),
                 Box("Rectangle", 0, 0, 8, 8)};
  Append(all, records);
  qvtest::PageCanvas canvas(8, 8);
  // Errors the canvas reports become non-fatal failures here, so a test that goes through this
  // function also checks that its records could be drawn, and the failure tests below can catch
  // them.
  canvas.Draw(all);
  return canvas;
}

// One RGB pixel as an image.
Records Pixel(Rgb colour) {
  return Image(0, 0, {0, 2, 1, 1, {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)}}, 1, 1);
}

TEST(PageCanvas, RasterOperationsCombineSourcePatternAndPage) {
  // The red bytes 0xCC, 0xAA and 0x0F hold all eight combinations of pattern, source and page
  // bits, so one wrong bit in an operation's truth table changes the red result. For 0xB8, red is
  // ((0x0F ^ 0xCC) & 0xAA) ^ 0xCC = 0x4E.
  constexpr Rgb p = 0xCC00FF, s = 0xAA55F0, d = 0x0F0FF0;
  const struct {
    int rop;
    Rgb expected;
  } cases[] = {{0xCC, s},
               {0xF0, p},
               {0xAA, d},
               {0xC0, p & s},
               {0x5A, p ^ d},
               {0x66, s ^ d},
               {0xEE, s | d},
               {0x33, ~s & 0xFFFFFF},
               {0xB8, ((d ^ p) & s) ^ p},
               {0x00, 0x000000},
               {0xFF, 0xFFFFFF}};
  for (const auto& c : cases) {
    Records records = {Rgb3("SetBrushSource", p), OneByte("SetROP", "ROP3", c.rop)};
    Append(records, Pixel(s));
    EXPECT_EQ(Drawn(d, records).At(0, 0), c.expected) << "ROP " << c.rop;
  }
}

// Mode 1 is transparent and 0 opaque, set apart for source and pattern. A transparent white
// operand keeps the page pixel whatever the operation would give, while an opaque white one takes
// part in it. Where neither operand is white, mode 1 changes nothing: 0x0F0F0F & 0x00FF00 is
// 0x000F00.
TEST(PageCanvas, TransparentModesLeaveThePageWhereSourceOrPatternIsWhite) {
  constexpr Rgb kWhite = 0xFFFFFF, kPage = 0x123456;
  const struct {
    int sourceMode, paintMode;
    Rgb source, pattern;
    Rgb expected;  // under S & P
  } cases[] = {
      {0, 0, kWhite, kWhite, kWhite},  {1, 0, kWhite, 0x00FF00, kPage},    {1, 0, 0x0F0F0F, kWhite, 0x0F0F0F},
      {0, 1, 0x0F0F0F, kWhite, kPage}, {0, 1, kWhite, 0x00FF00, 0x00FF00}, {1, 1, 0x0F0F0F, 0x00FF00, 0x000F00},
  };
  for (const auto& c : cases) {
    Records records = {Rgb3("SetBrushSource", c.pattern), OneByte("SetROP", "ROP3", 0xC0),
                       OneByte("SetSourceTxMode", "TxMode", c.sourceMode),
                       OneByte("SetPaintTxMode", "TxMode", c.paintMode)};
    Append(records, Pixel(c.source));
    EXPECT_EQ(Drawn(kPage, records).At(0, 0), c.expected)
        << "modes " << c.sourceMode << "/" << c.paintMode << ", source " << c.source << ", pattern " << c.pattern;
  }
}

// Row 1 shows the vertical scale: one to one it falls in the cells c d, doubled it is still in a
// b. With size 4 and origin 1, 1, pixel 0 lies at -1, which wraps to 3 and so to b. With size 2
// and origin -3, 2, pixel 0 lies at 3 and row 1 at -1; both wrap to 1, which is d. Offsets left of
// or above the origin must therefore wrap to a non-negative remainder.
TEST(PageCanvas, APatternTilesFromItsOriginAtItsDestinationSize) {
  constexpr Rgb a = 0x110000, b = 0x002200, c = 0x000033, d = 0x444444;
  // Two by two cells a b / c d, and four by four cells whose centres say the same.
  const Cells small{0, 2, 2, 2, {0x11, 0, 0, 0, 0x22, 0, 0, 0, 0x33, 0x44, 0x44, 0x44}};
  std::vector<uint8_t> large;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const Rgb cell = y < 2 ? (x < 2 ? a : b) : (x < 2 ? c : d);
      large.insert(large.end(), {uint8_t(cell >> 16), uint8_t(cell >> 8), uint8_t(cell)});
    }
  const struct {
    const char* name;
    Cells cells;
    long size;                           // the pattern's destination size
    std::vector<double> origin, resize;  // PatternOrigin, NewDestinationSize
    std::vector<Rgb> row1;               // pixels 0 to 7 of page row 1
  } cases[] = {
      {"one to one", small, 2, {}, {}, {c, d, c, d, c, d, c, d}},
      {"doubled", small, 4, {}, {}, {a, a, b, b, a, a, b, b}},
      {"doubled from 1, 1", small, 4, {1, 1}, {}, {b, a, a, b, b, a, a, b}},
      {"from -3, 2", small, 2, {-3, 2}, {}, {d, c, d, c, d, c, d, c}},
      {"halved", {0, 2, 4, 4, large}, 2, {}, {}, {c, d, c, d, c, d, c, d}},
      {"resized to four", small, 2, {}, {4, 4}, {a, a, b, b, a, a, b, b}},
  };
  for (const auto& k : cases) {
    Records records = {Space(2)};
    Append(records, Pattern(5, 0, k.cells, k.size, k.size));
    Record select = Op("SetBrushSource", {{"PatternSelectID", {5}}});
    // An absent attribute is a case of its own: without an origin the tile starts at 0, 0, and
    // without a new size it keeps the size it was defined with.
    if (!k.origin.empty()) select.attributes.push_back({0, 0, "PatternOrigin", {0, k.origin}});
    if (!k.resize.empty()) select.attributes.push_back({0, 0, "NewDestinationSize", {0, k.resize}});
    records.push_back(select);
    records.push_back(Box("Rectangle", 0, 0, 8, 8));
    const auto canvas = Drawn(0xFFFFFF, records);
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(canvas.At(x, 1), k.row1[x]) << k.name << ", x " << x;
  }
}

// A palette of 16 RGB entries, black but for 1 (9, 8, 7) and 15 (0, 0xAA, 0xBB).
std::vector<double> SixteenEntries() {
  // Three numbers make an entry, so entry 15 starts at index 45, and its red stays 0.
  std::vector<double> palette(48, 0);
  palette[3] = 9, palette[4] = 8, palette[5] = 7, palette[46] = 0xAA, palette[47] = 0xBB;
  return palette;
}

// The bits of 0xA0 pick entries 1, 0, 1, 0, and the halves of 0x1F pick entry 1 and then 15. A
// grey level fills all three channels, so 0xE0 is expected as 0xE0E0E0.
TEST(PageCanvas, PatternCellsTakeTheColourSpaceAndPaletteTheyWereDefinedIn) {
  const struct {
    const char* name;
    Record space;
    Cells cells;
    std::vector<Rgb> expected;
  } cases[] = {
      {"grey, one bit", Space(1, {0x20, 0xE0}), {1, 0, 4, 1, {0xA0}}, {0xE0E0E0, 0x202020, 0xE0E0E0, 0x202020}},
      {"RGB, one bit", Space(2, {1, 2, 3, 4, 5, 6}), {1, 0, 2, 1, {0x40}}, {0x010203, 0x040506}},
      {"RGB, four bits", Space(2, SixteenEntries()), {1, 1, 2, 1, {0x1F}}, {0x090807, 0x00AABB}},
      {"grey, direct", Space(1), {0, 2, 2, 1, {0x10, 0xF0}}, {0x101010, 0xF0F0F0}},
      {"RGB, direct", Space(2), {0, 2, 2, 1, {1, 2, 3, 0xFE, 0xFD, 0xFC}}, {0x010203, 0xFEFDFC}},
  };
  for (const auto& k : cases) {
    Records records = {k.space};
    // One pixel to a cell, so page pixel x shows cell x. Indices looked up only at painting time
    // would come out as 0x090909, from the palette set below.
    Append(records, Pattern(0, 0, k.cells, k.cells.width, 1));
    // A later colour space changes neither the pattern nor the brush.
    Append(records, {Op("SetBrushSource", {{"PatternSelectID", {0}}}), Space(2, {9, 9, 9, 9, 9, 9}),
                     Box("Rectangle", 0, 0, 8, 1)});
    const auto canvas = Drawn(0x777777, records);
    for (uint32_t x = 0; x < k.expected.size(); ++x) EXPECT_EQ(canvas.At(x, 0), k.expected[x]) << k.name << ", x " << x;
  }
}

TEST(PageCanvas, TemporaryAndPagePatternsEndWithThePageSessionPatternsStay) {
  const Cells black{0, 2, 1, 1, {0}};
  Records records = {Space(1)};
  // Id and persistence are the same number, so pattern 2 is the one that outlives the page.
  for (int persistence : {0, 1, 2}) Append(records, Pattern(persistence, persistence, black, 1, 1));
  Append(records, {Op("EndPage", {}), Op("BeginPage", {}), Null("SetPenSource"), OneByte("SetROP", "ROP3", 0xF0),
                   Op("SetBrushSource", {{"PatternSelectID", {2}}}), Box("Rectangle", 0, 0, 1, 1)});
  EXPECT_EQ(Drawn(0xFFFFFF, records).At(0, 0), 0u);
  // One bad selection to a run, on a fresh copy of the records: the macro wants exactly one
  // failure, and a second would fail it.
  for (int gone : {0, 1}) {
    Records again = records;
    again.push_back(Op("SetBrushSource", {{"PatternSelectID", {double(gone)}}}));
    EXPECT_NONFATAL_FAILURE(Drawn(0xFFFFFF, again),
                            "selects pattern " + std::to_string(gone) + ", which is not defined");
  }
}

TEST(PageCanvas, WhatItCannotPutBackFailsTheTest) {
  const struct {
    const char* name;
    Records records;
    const char* failure;
  } cases[] = {
      {"an undefined pattern", {Op("SetBrushSource", {{"PatternSelectID", {3}}})}, "selects pattern 3"},
      {"a line from no point", {Op("NewPath", {}), Op("LinePath", {{"EndPoint", {1, 1}}})}, "has no current point"},
      {"a path clipping its exterior", {Op("SetClipReplace", {{"ClipRegion", {1}}})}, "clips to the path's exterior"},
      {"an index past the palette",
       [] {
         // A grey palette of two entries; 0x0F holds the four-bit cells 0 and 15, of which the
         // second has no entry.
         Records r = {Space(1, {0, 255})};
         Append(r, Pattern(1, 0, {1, 1, 2, 1, {0x0F}}, 2, 1));
         return r;
       }(),
       "indexes past its palette"},
      {"a missing operation", {Op("SetROP", {})}, "SetROP at offset 0 has no ROP3"},
      {"a pattern laid on no pixels", Pattern(1, 0, {0, 2, 1, 1, {0, 0, 0}}, 0, 4), "defines a pattern of no pixels"},
      {"a pattern resized to no pixels",
       [] {
         Records r = Pattern(1, 0, {0, 2, 1, 1, {0, 0, 0}}, 1, 1);
         // One zero side is enough. The pattern itself is well defined, so the error has to come
         // from the selection.
         r.push_back(Op("SetBrushSource", {{"PatternSelectID", {1}}, {"NewDestinationSize", {4, 0}}}));
         return r;
       }(),
       "lays its pattern on no pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NONFATAL_FAILURE(Drawn(0xFFFFFF, c.records), c.failure);
  }
}

constexpr uint32_t kArea = 160;
constexpr LONG kFill = 10;  // the fill's distance from each edge

// A brush drawn on a printer DC of the sample printer, printed and put back
// on a page, beside the engine's own drawing of the same calls.
class BrushPrint : public qvtest::PrintedPageTest {
 protected:
  // The pixels of the fill where the print differs from the engine's drawing.
  std::vector<POINT> Differences(const std::function<void(HDC)>& draw) {
    // `draw` runs twice, on two device contexts, so it must draw the same each time and rely on
    // nothing left over from the first run.
    const auto printed = Printed(draw, kArea, kArea);
    const auto engine = Engine(draw, kArea, kArea);
    std::vector<POINT> differ;
    for (LONG y = kFill; y < LONG(kArea) - kFill; ++y)
      for (LONG x = kFill; x < LONG(kArea) - kFill; ++x)
        if (printed.At(uint32_t(x), uint32_t(y)) != qvtest::EnginePixel(*engine, uint32_t(x), uint32_t(y)))
          differ.push_back(POINT{x, y});
    return differ;
  }
};

std::string Where(const std::vector<POINT>& points) {
  // No difference gives an empty string, which the test compares with; otherwise a failure prints
  // the count and the first pixel, the topmost one and leftmost in its row, instead of a list of
  // possibly thousands.
  if (points.empty()) return "";
  return std::to_string(points.size()) + " pixels, first " + std::to_string(points[0].x) + "," +
         std::to_string(points[0].y);
}

// Draws with the brush `make` gives, background opaque in pale yellow.
std::function<void(HDC)> WithBrush(std::function<HBRUSH()> make, std::function<void(HDC)> draw) {
  // Both functions are captured by value because the result is called after this function has
  // returned. The brush is made inside, anew for each run, as each run deletes its own.
  return [make, draw](HDC dc) {
    // The opaque background fills the gaps of a hatch. A one-bit pattern brush has no colours of
    // its own: its 0 bits take the text colour and its 1 bits the background colour.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 200));
    SetTextColor(dc, RGB(200, 0, 100));
    const HBRUSH brush = make();
    HGDIOBJ old = SelectObject(dc, brush);
    draw(dc);
    // The old brush goes back first, since a brush must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(brush);
  };
}

// PATINVERT mixes the brush with what is already on the page, so the ground changes colour at x
// 80, inside the fill. Under PATCOPY the brush covers the ground there completely.
std::function<void(HDC)> Fill(DWORD rop) {
  return [rop](HDC dc) {
    // A page of blue and white halves under the fill.
    const HBRUSH blue = CreateSolidBrush(RGB(0, 90, 255));
    const RECT half{0, 0, LONG(kArea) / 2, LONG(kArea)};
    FillRect(dc, &half, blue);
    DeleteObject(blue);
    EXPECT_TRUE(PatBlt(dc, kFill, kFill, kArea - 2 * kFill, kArea - 2 * kFill, rop));
  };
}

HBRUSH Hatch(int style) { return CreateHatchBrush(style, RGB(0, 0, 160)); }

HBRUSH Checker() {
  // CreateBitmap takes rows padded to 16 bits, so every second byte is fill. Four rows of 0xF0
  // above four of 0x0F make squares of four pixels.
  static constexpr BYTE kRows[16] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
  const HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, kRows);
  const HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

// An 8 x 8 colour pattern of 32 bits a pixel, or of 4 or 8 with a palette.
HBRUSH Colours(WORD bpp) {
  const DWORD colours = bpp <= 8 ? 1u << bpp : 0;
  // Room for 256 entries whatever the depth, so the palette loop below can write them all even
  // where fewer or none are used.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  // The negative height puts the top row first, so pixel i is at column i % 8 of row i / 8.
  const BITMAPINFOHEADER header{sizeof header, 8, -8, 1, bpp, BI_RGB, 0, 0, 0, colours, 0};
  std::memcpy(info.data(), &header, sizeof header);
  auto* palette = reinterpret_cast<RGBQUAD*>(info.data() + sizeof header);
  for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i * 7), BYTE(255 - i), BYTE(i * 3), 0};
  void* bits = nullptr;
  const HBITMAP bitmap =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_NE(bitmap, nullptr);
  if (!bitmap) return nullptr;
  // Rows of 4 bytes for 4 bits a pixel, 8 for 8, 32 for 32.
  for (int i = 0; i < 64; ++i) {
    // At each of the three depths a row fills whole 4-byte units, so i can run on from row to row
    // without a gap. At 4 bits the even pixel is the high half: pixels 0 and 1, with values 1 and
    // 6, go in as 0x16.
    if (bpp == 4)
      static_cast<BYTE*>(bits)[i / 2] |= BYTE((i * 5 + 1) % 16 << (i % 2 ? 0 : 4));
    else if (bpp == 8)
      static_cast<BYTE*>(bits)[i] = BYTE(i * 5 + 1);
    else
      static_cast<DWORD*>(bits)[i] = DWORD(i * 0x030507 + 0x102030);
  }
  const HBRUSH brush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
  return brush;
}

// The fill's corner at 10, 10 shows tile pixel 2, 2 with origin 0, 0 and tile pixel 7, 5 with
// origin 3, 5, so a tile laid from the corner of the fill would differ.
TEST_F(BrushPrint, PatternBrushesPrintAsTheEngineDrawsThem) {
  const struct {
    const char* name;
    std::function<HBRUSH()> brush;
    DWORD rop;
    POINT origin;
  } cases[] = {
      {"checker", Checker, PATCOPY, {0, 0}},
      {"checker from 3, 5", Checker, PATCOPY, {3, 5}},
      {"4-bit colours", [] { return Colours(4); }, PATCOPY, {0, 0}},
      {"8-bit colours", [] { return Colours(8); }, PATCOPY, {0, 0}},
      {"32-bit colours from 7, 2", [] { return Colours(32); }, PATCOPY, {7, 2}},
      {"horizontal", [] { return Hatch(HS_HORIZONTAL); }, PATCOPY, {0, 0}},
      {"vertical from 5, 6", [] { return Hatch(HS_VERTICAL); }, PATCOPY, {5, 6}},
      {"cross", [] { return Hatch(HS_CROSS); }, PATCOPY, {0, 0}},
      {"forward diagonal", [] { return Hatch(HS_FDIAGONAL); }, PATCOPY, {0, 0}},
      {"backward diagonal", [] { return Hatch(HS_BDIAGONAL); }, PATCOPY, {0, 0}},
      {"diagonal cross from 2, 1", [] { return Hatch(HS_DIAGCROSS); }, PATCOPY, {2, 1}},
      {"diagonal cross, inverting", [] { return Hatch(HS_DIAGCROSS); }, PATINVERT, {0, 0}},
      {"checker, inverting", Checker, PATINVERT, {0, 0}},
  };
  for (const auto& c : cases) {
    const auto fill = Fill(c.rop);
    const auto draw = WithBrush(c.brush, [&](HDC dc) {
      SetBrushOrgEx(dc, c.origin.x, c.origin.y, nullptr);
      fill(dc);
    });
    EXPECT_EQ(Where(Differences(draw)), "") << c.name;
  }
}

}  // namespace
