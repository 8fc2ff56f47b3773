// The built-in test page.
#include "host/print/test_page.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "host/print/dib_image.h"
#include "host/print/gdi_guards.h"

namespace qvhost {

namespace {

// Page units: tenths of a millimetre, so sizes on paper are true.
constexpr int kUnitsPerInch = 254;
// The grid holds kColumns * kRows = 24 cells, and a static_assert below ties that product to the
// sample table, so a sample added or removed means changing the grid as well.
constexpr int kColumns = 3;
constexpr int kRows = 8;
// In page units, so the title takes 11 mm at the top of the page, each cell's label 4 mm, and the
// inset is 1.2 mm.
constexpr LONG kTitleBand = 110;
constexpr LONG kLabelBand = 40;
constexpr LONG kInset = 12;
constexpr char16_t kSans[] = u"DejaVu Sans";
constexpr char16_t kSerif[] = u"DejaVu Serif";
constexpr char16_t kMono[] = u"DejaVu Sans Mono";
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// The mask blit's rop: the source where the mask is 1, the page where it is 0.
constexpr DWORD kKeepDestination = 0x00AA0029;

// Rounds to the nearest unit: Lerp(100, 700, 0.25) is 250. The fraction is not clamped, so one
// below 0 or above 1 gives a point outside the range, which BezierPaths uses for two control
// points.
LONG Lerp(LONG from, LONG to, double f) { return from + static_cast<LONG>(std::lround((to - from) * f)); }
POINT At(const RECT& r, double fx, double fy) { return {Lerp(r.left, r.right, fx), Lerp(r.top, r.bottom, fy)}; }
// The four numbers are edges as fractions of the rectangle, not a corner and a size: Part(a, 0.7,
// 0.1, 1, 0.9) is the right 30 percent of the area, less a tenth at the top and at the bottom.
RECT Part(const RECT& r, double left, double top, double right, double bottom) {
  const POINT a = At(r, left, top), b = At(r, right, bottom);
  return {a.x, a.y, b.x, b.y};
}

// Maps 254 logical units to one inch of device pixels on each axis, so at 600 dpi 254 units cover
// 600 pixels. Both extents are positive, so y grows down the page. The mapping mode is set first
// because GDI ignores extents set under a fixed mode such as MM_TEXT.
void UsePageUnits(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, kUnitsPerInch, kUnitsPerInch, nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
}

SIZE PageSize(HDC dc) {
  const int dpi_x = GetDeviceCaps(dc, LOGPIXELSX), dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
  if (dpi_x <= 0 || dpi_y <= 0) return {0, 0};
  return {static_cast<LONG>(static_cast<long long>(GetDeviceCaps(dc, HORZRES)) * kUnitsPerInch / dpi_x),
          static_cast<LONG>(static_cast<long long>(GetDeviceCaps(dc, VERTRES)) * kUnitsPerInch / dpi_y)};
}

// Cells run left to right, then down. On a page of 2032 x 2794 units a cell is 677 x 335, and
// index 4 is column 1, row 1, with its corner at (677, 445). The division drops remainders, so a
// few units at the right and bottom edges stay unused.
RECT CellOf(SIZE page, size_t index) {
  const LONG width = page.cx / kColumns, height = (page.cy - kTitleBand) / kRows;
  const LONG left = static_cast<LONG>(index % kColumns) * width;
  const LONG top = kTitleBand + static_cast<LONG>(index / kColumns) * height;
  return {left, top, left + width, top + height};
}

// What is left for the sample itself once the label band and the inset are taken off: a cell of
// 677 x 335 leaves 653 x 283. TestPageSampleArea reports this same rectangle, in pixels.
RECT AreaOf(const RECT& cell) {
  return {cell.left + kInset, cell.top + kLabelBand, cell.right - kInset, cell.bottom - kInset};
}

// Converts through the mapping in force at the call, so it has to run after UsePageUnits and
// before any switch to MM_TEXT. Needed where GDI takes device pixels: clip regions and the mask
// blit.
RECT ToDevice(HDC dc, const RECT& r) {
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDP(dc, corners, 2);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Defaults for the designated initialisers the samples use, so each names just what differs. The
// height is in page units (30 is 3 mm) and the escapement in tenths of a degree,
// counter-clockwise.
struct FontSpec {
  const char16_t* face = kSans;
  LONG height = 30;
  LONG weight = FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  LONG escapement = 0;
};

GdiObject<HFONT> MakeFont(const FontSpec& spec) {
  LOGFONTW font{};
  // A negative height asks for the em height; a positive one would be matched against the taller
  // cell height, internal leading included, and the text would come out smaller.
  font.lfHeight = -spec.height;
  font.lfWeight = spec.weight;
  font.lfItalic = spec.italic;
  font.lfUnderline = spec.underline;
  font.lfStrikeOut = spec.strike_out;
  // Both angles are set alike because GDI's default graphics mode expects the characters to turn
  // with their baseline.
  font.lfEscapement = font.lfOrientation = spec.escapement;
  font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  // Stops one short of LF_FACESIZE, so a long name is cut and the zero left by the initialiser
  // still ends it.
  for (int i = 0; spec.face[i] && i < LF_FACESIZE - 1; ++i) font.lfFaceName[i] = spec.face[i];
  return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

// Draws with the colours, background mode and alignment the DC has at the call; just the font is
// its own. The font is declared before the selection, so the selection ends first: GDI does not
// delete a font that is still selected in a DC.
bool Text(HDC dc, const FontSpec& spec, POINT at, std::u16string_view text) {
  const GdiObject<HFONT> font = MakeFont(spec);
  const Selection selected(dc, font.get());
  return TextOutW(dc, at.x, at.y, text.data(), static_cast<int>(text.size()));
}

// Off while a page without captions is drawn.
bool g_captions = true;

// Sets g_captions for a scope and puts back the value found rather than true, so scopes can nest
// and an early return cannot leave captions off for the next page. Not copyable, because a second
// destructor would restore the value again.
class CaptionsShown {
 public:
  explicit CaptionsShown(bool shown) : previous_(g_captions) { g_captions = shown; }
  ~CaptionsShown() { g_captions = previous_; }
  CaptionsShown(const CaptionsShown&) = delete;
  CaptionsShown& operator=(const CaptionsShown&) = delete;

 private:
  bool previous_;
};

// Answers true when captions are off, so leaving one out does not count as a failed drawing call.
// When drawn, it leaves the DC with a transparent background and black text, the same state
// DrawPage sets up, so a sample that needs other settings must make them after its captions.
bool Caption(HDC dc, POINT at, std::u16string_view text) {
  if (!g_captions) return true;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  return Text(dc, {.height = 20}, at, text);
}

// Width and dash lengths are in page units, so the line keeps its thickness on paper at any
// resolution, unlike a cosmetic pen. The dashes belong with PS_USERSTYLE; for other styles GDI
// wants a count of zero and a null pointer, which the empty default gives.
GdiObject<HPEN> GeometricPen(DWORD style, DWORD width, COLORREF color, std::span<const DWORD> dashes = {}) {
  const LOGBRUSH brush{BS_SOLID, color, 0};
  return GdiObject<HPEN>(ExtCreatePen(PS_GEOMETRIC | style, width, &brush, static_cast<DWORD>(dashes.size()),
                                      dashes.empty() ? nullptr : dashes.data()));
}

// A memory DC over a top-down DIB section, white, as a blit source.
class MemoryPicture {
 public:
  MemoryPicture(HDC like, LONG width, LONG height, WORD bpp = 24) : dc_(CreateCompatibleDC(like)) {
    BITMAPINFO info{};
    // The negative height makes the rows top-down, so bits() points at the top row and pixel
    // offsets grow down the picture.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, bpp, BI_RGB, 0, 0, 0, 0, 0};
    // Made in the body rather than the initialiser list: bits_ is declared last, so its null
    // default would otherwise overwrite the pointer stored here.
    bitmap_ = GdiObject<HBITMAP>(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    // With no bitmap, nothing is selected and the object tests false; the samples check that
    // before they draw from it.
    if (!bitmap_) return;
    // A new memory DC holds a one-pixel monochrome bitmap, so the section must be selected before
    // the white fill or the fill would not reach it.
    selection_.emplace(dc_.get(), bitmap_.get());
    PatBlt(dc_.get(), 0, 0, width, height, WHITENESS);
  }
  explicit operator bool() const { return bitmap_ && bits_; }
  HDC dc() const { return dc_.get(); }
  BYTE* bits() const { return static_cast<BYTE*>(bits_); }

 private:
  // The order matters on destruction, which runs backwards: the selection goes first, then the
  // bitmap, then the DC. bits_ points into the bitmap's memory and is valid just as long as the
  // bitmap.
  DcHandle dc_;
  GdiObject<HBITMAP> bitmap_;
  std::optional<Selection> selection_;
  void* bits_ = nullptr;
};

// FillRect leaves out the right and bottom edges, so rectangles that share an edge neither overlap
// nor leave a gap.
bool FillWith(HDC dc, const RECT& r, COLORREF color) {
  const GdiObject<HBRUSH> brush(CreateSolidBrush(color));
  return GdiSucceeded(FillRect(dc, &r, brush.get()));
}

// A picture of the size and depth with its palette, its rows zero.
DibImage MakeDib(LONG width, LONG height, WORD bpp, const std::vector<RGBQUAD>& palette) {
  // Builds header and palette in one block, as GDI expects a packed BITMAPINFO: two colours take
  // 40 + 2 * 4 = 48 bytes. The height goes into the header with its sign, so a negative one makes
  // the picture top-down and the caller must fill the rows in that order.
  DibImage dib;
  const BITMAPINFOHEADER header{
      sizeof header, width, height, 1, bpp, BI_RGB, 0, 0, 0, static_cast<DWORD>(palette.size()), 0};
  dib.info.resize(sizeof header + palette.size() * sizeof(RGBQUAD));
  std::memcpy(dib.info.data(), &header, sizeof header);
  if (!palette.empty()) std::memcpy(dib.info.data() + sizeof header, palette.data(), palette.size() * sizeof(RGBQUAD));
  dib.bits.assign(DibRowBytes(width, bpp) * dib.Height(), 0);
  return dib;
}

// ---- the samples ----

bool CosmeticPens(HDC dc, const RECT& a) {
  struct Style {
    std::u16string_view name;
    DWORD style;
  };
  constexpr Style kStyles[] = {{u"solid", PS_SOLID},
                               {u"dash", PS_DASH},
                               {u"dot", PS_DOT},
                               {u"dash-dot", PS_DASHDOT},
                               {u"dash-dot-dot", PS_DASHDOTDOT},
                               {u"alternate", PS_ALTERNATE}};
  bool ok = true;
  for (size_t i = 0; i < std::size(kStyles); ++i) {
    // The middle of band i of six equal bands: the first line lies at 0.083 of the height, the
    // last at 0.917. Names take the left 40 percent and lines the rest.
    const double y = (i + 0.5) / std::size(kStyles);
    const LOGBRUSH brush{BS_SOLID, kBlue, 0};
    // Cosmetic pens made by ExtCreatePen must have width 1, and PS_ALTERNATE exists for cosmetic
    // pens alone, which is why CreatePen is not used here.
    const GdiObject<HPEN> pen(ExtCreatePen(PS_COSMETIC | kStyles[i].style, 1, &brush, 0, nullptr));
    const Selection selected(dc, pen.get());
    ok &= Caption(dc, At(a, 0, y - 0.06), kStyles[i].name);

    const POINT from = At(a, 0.4, y), to = At(a, 1, y);
    ok &= GdiSucceeded(MoveToEx(dc, from.x, from.y, nullptr) && LineTo(dc, to.x, to.y));
  }
  return ok;
}

bool GeometricPens(HDC dc, const RECT& a) {
  struct Shape {
    std::u16string_view name;
    DWORD ends;
  };
  constexpr Shape kShapes[] = {{u"flat, miter", PS_ENDCAP_FLAT | PS_JOIN_MITER},
                               {u"square, bevel", PS_ENDCAP_SQUARE | PS_JOIN_BEVEL},
                               {u"round, round", PS_ENDCAP_ROUND | PS_JOIN_ROUND}};
  bool ok = true;
  for (size_t i = 0; i < std::size(kShapes); ++i) {
    const double left = i / 3.0;
    const GdiObject<HPEN> pen = GeometricPen(PS_SOLID | kShapes[i].ends, 22, RGB(0, 100, 180));
    const Selection selected(dc, pen.get());
    // A V in each third of the area: the open ends at the top show the caps and the corner at the
    // bottom shows the join. At 22 units, or 2.2 mm, the pen is wide enough to tell them apart.
    const POINT v[3] = {At(a, left + 0.06, 0.1), At(a, left + 0.165, 0.55), At(a, left + 0.27, 0.1)};
    ok &= GdiSucceeded(Polyline(dc, v, 3));
    ok &= Caption(dc, At(a, left + 0.02, 0.6), kShapes[i].name);
  }
  // Ink and gap in turn: a long dash, a gap, a short dash, a gap. The flat caps matter, since
  // square or round ends would reach half the pen's width, 5 units, past each dash and close the
  // gaps.
  constexpr DWORD kDashes[] = {4, 1, 1, 1};
  const GdiObject<HPEN> dashed = GeometricPen(PS_USERSTYLE | PS_ENDCAP_FLAT, 10, RGB(200, 60, 0), kDashes);
  const Selection selected(dc, dashed.get());
  const POINT from = At(a, 0, 0.9), to = At(a, 1, 0.9);
  return ok && MoveToEx(dc, from.x, from.y, nullptr) && LineTo(dc, to.x, to.y);
}

bool BezierPaths(HDC dc, const RECT& a) {
  const GdiObject<HBRUSH> orange(CreateSolidBrush(RGB(255, 160, 0)));
  const GdiObject<HPEN> outline(CreatePen(PS_SOLID, 6, RGB(140, 0, 0)));
  const Selection brush(dc, orange.get()), pen(dc, outline.get());
  // A closed drop shape of two curves, filled and stroked.
  const POINT start = At(a, 0.22, 0.05);
  // Each curve takes two control points and an end point, starting where the last one ended, so
  // six points make two curves: down the right side, then back up to the start. The negative
  // fractions are control points; the curve itself turns at about 0.03 and stays inside the area.
  const POINT curves[6] = {At(a, 0.5, 0.4),    At(a, 0.45, 0.95), At(a, 0.22, 0.95),
                           At(a, -0.01, 0.95), At(a, -0.06, 0.4), start};
  // The calls depend on their order: the move inside the bracket starts the figure, CloseFigure
  // gives the tip a join instead of two caps, and the path can be painted only once EndPath has
  // finished it. Painting also discards it.
  bool ok = BeginPath(dc) && MoveToEx(dc, start.x, start.y, nullptr) && PolyBezierTo(dc, curves, 6) &&
            CloseFigure(dc) && EndPath(dc) && StrokeAndFillPath(dc);
  // An open wave, stroked only.
  const GdiObject<HPEN> wave_pen(CreatePen(PS_SOLID, 8, kBlue));
  const Selection wave_selected(dc, wave_pen.get());
  // A start point and two curves. The control points on either side of the middle point (0.77,
  // 0.5) lie on one line with it, so the wave passes through without a kink.
  const POINT wave[7] = {At(a, 0.55, 0.5), At(a, 0.65, 0.0), At(a, 0.72, 0.0), At(a, 0.77, 0.5),
                         At(a, 0.82, 1.0), At(a, 0.9, 1.0),  At(a, 1.0, 0.5)};
  return ok && PolyBezier(dc, wave, 7);
}

bool Rectangles(HDC dc, const RECT& a) {
  const GdiObject<HBRUSH> fill(CreateSolidBrush(RGB(120, 170, 255)));
  const GdiObject<HPEN> black(CreatePen(PS_SOLID, 4, kBlack)), red(CreatePen(PS_SOLID, 2, kRed));
  bool ok = true;
  {
    // The inner scopes end each selection before the next brush and pen go in. The three shapes
    // are filled and outlined, outlined only, and filled only.
    const Selection brush(dc, fill.get()), pen(dc, black.get());
    const RECT r = Part(a, 0, 0.1, 0.3, 0.9);
    ok &= GdiSucceeded(Rectangle(dc, r.left, r.top, r.right, r.bottom));
  }
  {
    const Selection brush(dc, GetStockObject(NULL_BRUSH)), pen(dc, red.get());
    const RECT r = Part(a, 0.35, 0.1, 0.65, 0.9);
    ok &= GdiSucceeded(Rectangle(dc, r.left, r.top, r.right, r.bottom));
  }
  return ok && FillWith(dc, Part(a, 0.7, 0.1, 1, 0.9), kGreen);
}

// A rectangle with quarter-ellipse corners, as a path of lines and Beziers.
bool RoundedRectanglePath(HDC dc, const RECT& r, LONG radius) {
  // The control-point distance that makes a Bezier follow a quarter circle.
  const LONG k = static_cast<LONG>(std::lround(radius * 0.5523));
  // The first point is where the top edge ends, already reached by LineTo, so drawing starts at
  // the second. The other 21 points are seven curves: four corners and, between them, three
  // straight sides written as curves whose three points coincide. A side added or dropped must
  // keep the count a multiple of three.
  const POINT curves[] = {
      {r.right - radius, r.top},    {r.right - radius + k, r.top},    {r.right, r.top + radius - k},
      {r.right, r.top + radius},    {r.right, r.bottom - radius},     {r.right, r.bottom - radius},
      {r.right, r.bottom - radius}, {r.right, r.bottom - radius + k}, {r.right - radius + k, r.bottom},
      {r.right - radius, r.bottom}, {r.left + radius, r.bottom},      {r.left + radius, r.bottom},
      {r.left + radius, r.bottom},  {r.left + radius - k, r.bottom},  {r.left, r.bottom - radius + k},
      {r.left, r.bottom - radius},  {r.left, r.top + radius},         {r.left, r.top + radius},
      {r.left, r.top + radius},     {r.left, r.top + radius - k},     {r.left + radius - k, r.top},
      {r.left + radius, r.top}};
  // Leaves the finished path in the DC without painting it; the caller must stroke or fill it
  // before it begins another, which would discard it.
  return BeginPath(dc) && MoveToEx(dc, r.left + radius, r.top, nullptr) && LineTo(dc, r.right - radius, r.top) &&
         PolyBezierTo(dc, curves + 1, static_cast<DWORD>(std::size(curves) - 1)) && CloseFigure(dc) && EndPath(dc);
}

bool RoundedRectangles(HDC dc, const RECT& a) {
  const GdiObject<HBRUSH> violet(CreateSolidBrush(RGB(150, 80, 200)));
  const GdiObject<HPEN> outline(CreatePen(PS_SOLID, 4, RGB(60, 0, 90)));
  const Selection brush(dc, violet.get()), pen(dc, outline.get());
  const RECT filled = Part(a, 0, 0.1, 0.45, 0.9), stroked = Part(a, 0.55, 0.1, 1, 0.9);
  // Taken from the first rectangle for both, which have the same height. An area 283 units high
  // gives rectangles of 226 and a radius of 56.
  const LONG radius = (filled.bottom - filled.top) / 4;
  return RoundedRectanglePath(dc, filled, radius) && StrokeAndFillPath(dc) &&
         RoundedRectanglePath(dc, stroked, radius) && StrokePath(dc);
}

bool Ellipses(HDC dc, const RECT& a) {
  const GdiObject<HBRUSH> yellow(CreateSolidBrush(RGB(255, 230, 0)));
  const GdiObject<HPEN> outline(CreatePen(PS_SOLID, 5, kBlack));
  const Selection pen(dc, outline.get());
  const RECT wide = Part(a, 0, 0.05, 0.6, 0.95);
  // Equal width and height in page units make a true circle on paper even when the printer's two
  // resolutions differ. The 20 units leave a margin of 10 above and below.
  const LONG side = a.bottom - a.top - 20;
  bool ok;
  {
    const Selection brush(dc, yellow.get());
    ok = Ellipse(dc, wide.left, wide.top, wide.right, wide.bottom);
  }
  const Selection hollow(dc, GetStockObject(NULL_BRUSH));
  return ok && Ellipse(dc, a.right - side, a.top + 10, a.right, a.top + 10 + side);
}

// A five-pointed star drawn in one stroke, whose middle each fill mode treats differently.
bool Star(HDC dc, const RECT& a, int fill_mode) {
  const POINT centre = At(a, 0.5, 0.52);
  const double radius = (a.bottom - a.top) * 0.5;
  POINT star[5];
  for (int i = 0; i < 5; ++i) {
    // Starts at the top, since y grows downward, and steps 4/5 of a half turn, 144 degrees, so
    // each edge skips a point and the outline crosses itself. It winds twice around the middle:
    // alternate fill leaves that pentagon empty and winding fill paints it.
    const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
    star[i] = {centre.x + static_cast<LONG>(std::lround(radius * std::cos(angle))),
               centre.y + static_cast<LONG>(std::lround(radius * std::sin(angle)))};
  }
  const GdiObject<HBRUSH> teal(CreateSolidBrush(RGB(0, 150, 150)));
  const GdiObject<HPEN> outline(CreatePen(PS_SOLID, 2, kBlack));
  const Selection brush(dc, teal.get()), pen(dc, outline.get());
  SetPolyFillMode(dc, fill_mode);
  return Polygon(dc, star, 5);
}

// The sample table holds plain functions of a DC and an area, so each fill mode gets its own
// wrapper around Star.
bool AlternateStar(HDC dc, const RECT& a) { return Star(dc, a, ALTERNATE); }
bool WindingStar(HDC dc, const RECT& a) { return Star(dc, a, WINDING); }

bool HatchBrushes(HDC dc, const RECT& a) {
  constexpr int kHatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
  // In opaque mode the space between hatch lines takes the background colour; in the transparent
  // mode DrawPage sets, the paper would show instead.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 200));
  bool ok = true;
  for (size_t i = 0; i < std::size(kHatches); ++i) {
    const GdiObject<HBRUSH> hatch(CreateHatchBrush(kHatches[i], RGB(0, 0, 160)));
    const RECT r = Part(a, i / 6.0 + 0.01, 0.05, (i + 1) / 6.0 - 0.01, 0.95);
    ok &= GdiSucceeded(FillRect(dc, &r, hatch.get()));
  }
  return ok;
}

bool PatternAndSolidBrushes(HDC dc, const RECT& a) {
  // A monochrome checker (0 bits in the text colour, 1 bits in the background).
  constexpr BYTE kChecker[16] = {0xF0, 0, 0xF0, 0, 0xF0, 0, 0xF0, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
  // CreateBitmap takes rows padded to 16 bits, so each row of eight pixels uses two bytes and the
  // second is not read as pixels.
  const GdiObject<HBITMAP> checker(CreateBitmap(8, 8, 1, 1, kChecker));
  const GdiObject<HBRUSH> pattern(CreatePatternBrush(checker.get()));
  // The monochrome pattern carries no colours of its own and takes these when it is painted, so
  // they must be set before FillRect.
  SetTextColor(dc, RGB(200, 0, 100));
  SetBkColor(dc, RGB(255, 220, 240));
  const RECT patterned = Part(a, 0, 0.05, 0.4, 0.95);
  bool ok = GdiSucceeded(FillRect(dc, &patterned, pattern.get()));
  constexpr COLORREF kSolids[] = {kRed, kGreen, kBlue};
  for (size_t i = 0; i < std::size(kSolids); ++i)
    ok &= FillWith(dc, Part(a, 0.45 + i * 0.19, 0.05, 0.62 + i * 0.19, 0.95), kSolids[i]);

  return ok;
}

bool ClipToRectangle(HDC dc, const RECT& a) {
  const RECT clip = Part(a, 0.2, 0.2, 0.8, 0.8);
  const GdiObject<HBRUSH> red(CreateSolidBrush(kRed));
  const Selection brush(dc, red.get()), pen(dc, GetStockObject(NULL_PEN));
  bool ok;
  {
    // The scope ends the clip before the frame is drawn: the frame lies 4 units outside the clip
    // and would vanish with it.
    const SavedDc clipped(dc);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    // Reaches 60 units past the area above and below, enough to cover the clip's corners. A
    // working clip therefore shows a full red rectangle, and a broken one shows a curved edge.
    ok = Ellipse(dc, a.left, a.top - 60, a.right, a.bottom + 60);
  }
  // Width 0 means one device pixel at any resolution, and CreatePen's dotted style needs a pen
  // that thin.
  const GdiObject<HPEN> dotted(CreatePen(PS_DOT, 0, kBlack));
  const Selection frame_pen(dc, dotted.get()), hollow(dc, GetStockObject(NULL_BRUSH));
  return ok && Rectangle(dc, clip.left - 4, clip.top - 4, clip.right + 4, clip.bottom + 4);
}

// An ellipse and a bar, without the part they share: a region of many rectangles.
bool ClipToComplexRegion(HDC dc, const RECT& a) {
  // Regions are in device pixels whatever the mapping mode, unlike the rectangle given to
  // IntersectClipRect, so the corners are converted first.
  const RECT ellipse = ToDevice(dc, Part(a, 0.05, 0.05, 0.6, 0.95)), bar = ToDevice(dc, Part(a, 0.3, 0.3, 0.95, 0.7));
  const GdiObject<HRGN> region(CreateEllipticRgn(ellipse.left, ellipse.top, ellipse.right, ellipse.bottom));
  const GdiObject<HRGN> bar_region(CreateRectRgn(bar.left, bar.top, bar.right, bar.bottom));
  if (CombineRgn(region.get(), region.get(), bar_region.get(), RGN_XOR) == ERROR) return false;
  const SavedDc clipped(dc);
  SelectClipRgn(dc, region.get());
  // Each colour channel has 16 bits, so 0xFF00 is full strength. The gradient spans the whole area
  // and shows only through the region, so its colours stay continuous across the pieces.
  TRIVERTEX ends[2] = {{a.left, a.top, 0x0000, 0x4000, 0xFF00, 0}, {a.right, a.bottom, 0x0000, 0xC000, 0x8000, 0}};
  GRADIENT_RECT span{0, 1};
  return GradientFill(dc, ends, 2, &span, 1, GRADIENT_FILL_RECT_H);
}

bool TrueTypeFaces(HDC dc, const RECT& a) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  return Text(dc, {.face = kSans, .height = 38}, At(a, 0, 0.02), u"DejaVu Sans: Sphinx of quartz") &&
         Text(dc, {.face = kSerif, .height = 38}, At(a, 0, 0.35), u"DejaVu Serif: Sphinx of quartz") &&
         Text(dc, {.face = kMono, .height = 38}, At(a, 0, 0.68), u"DejaVu Sans Mono: 0O 1lI");
}

bool TextSizes(HDC dc, const RECT& a) {
  constexpr int kPoints[] = {6, 9, 12, 18, 24};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  // Aligned on the baseline, so the sizes stand on one line; with the default top alignment the
  // tops would line up instead.
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  LONG x = a.left;
  bool ok = true;
  for (int points : kPoints) {
    const std::u16string text = [&] {
      const std::string ascii = std::to_string(points) + " pt";
      return std::u16string(ascii.begin(), ascii.end());
    }();
    // A point is 1/72 inch, so 6 points become 21 units and 24 points become 85.
    const FontSpec spec{.face = kSerif, .height = static_cast<LONG>(std::lround(points * kUnitsPerInch / 72.0))};
    const GdiObject<HFONT> font = MakeFont(spec);
    const Selection selected(dc, font.get());
    // Measured while the same font is selected, so the next size starts 20 units after this one
    // ends. It starts at zero, so a failed measurement moves x by the gap alone.
    SIZE extent{};
    ok &= GdiSucceeded(TextOutW(dc, x, At(a, 0, 0.7).y, text.data(), static_cast<int>(text.size())) &&
                       GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent));
    x += extent.cx + 20;
  }
  return ok;
}

bool TextAngles(HDC dc, const RECT& a) {
  // In tenths of a degree, as the font takes them; 300 prints as "30 degrees".
  constexpr LONG kTenthsOfDegrees[] = {0, 300, 600, 900};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 140));
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  // All four texts start here and turn about it, which is why it sits low on the left: they rise
  // from it counter-clockwise.
  const POINT origin = At(a, 0.05, 0.9);
  bool ok = true;
  for (LONG angle : kTenthsOfDegrees) {
    // The leading spaces push the words away from the shared origin, where they would print over
    // each other.
    const std::string ascii = "  " + std::to_string(angle / 10) + " degrees";
    ok &= Text(dc, {.height = 28, .escapement = angle}, origin, std::u16string(ascii.begin(), ascii.end()));
  }
  return ok;
}

bool TextStyles(HDC dc, const RECT& a) {
  struct Style {
    std::u16string_view text;
    FontSpec spec;
    double x, y;
  };
  const Style kStyles[] = {
      {u"Bold", {.height = 40, .weight = FW_BOLD}, 0, 0.05},
      {u"Italic", {.height = 40, .italic = true}, 0.35, 0.05},
      {u"Bold italic", {.height = 40, .weight = FW_BOLD, .italic = true}, 0, 0.5},
      {u"Underline", {.face = kSerif, .height = 40, .underline = true}, 0.5, 0.5},
      {u"Strike-out", {.face = kSerif, .height = 40, .strike_out = true}, 0.65, 0.05},
  };
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  bool ok = true;
  for (const Style& style : kStyles) ok &= Text(dc, style.spec, At(a, style.x, style.y), style.text);

  return ok;
}

bool OpaqueText(HDC dc, const RECT& a) {
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 240, 0));
  SetTextColor(dc, RGB(0, 0, 120));
  bool ok = Text(dc, {.height = 36}, At(a, 0, 0.05), u"Opaque background");
  // Text selects a font for its own call only, so the direct ExtTextOutW below needs one selected
  // here.
  const GdiObject<HFONT> font = MakeFont({.height = 36});
  const Selection selected(dc, font.get());
  // Changed after the first line is drawn, so the two backgrounds differ. ETO_OPAQUE fills the
  // whole box with this colour, not just the space behind the letters.
  SetBkColor(dc, RGB(160, 230, 255));
  const RECT box = Part(a, 0, 0.45, 1, 0.95);
  constexpr std::u16string_view kBoxed = u"ETO_OPAQUE box";
  const POINT at = At(a, 0.05, 0.55);
  return ok && ExtTextOutW(dc, at.x, at.y, ETO_OPAQUE, &box, kBoxed.data(), static_cast<UINT>(kBoxed.size()), nullptr);
}

bool IndexedBitmaps(HDC dc, const RECT& a) {
  // 1 bpp: a checker of 4-pixel squares in black and orange.
  DibImage mono = MakeDib(16, 16, 1, {{0, 0, 0, 0}, {0, 140, 255, 0}});
  for (int y = 0; y < 16; ++y)
    mono.bits[y * DibRowBytes(16, 1)] = mono.bits[y * DibRowBytes(16, 1) + 1] = (y / 4) % 2 ? 0x0F : 0xF0;
  // 4 bpp: sixteen bars, one per colour of the palette.
  std::vector<RGBQUAD> sixteen;
  for (int i = 0; i < 16; ++i)
    sixteen.push_back({static_cast<BYTE>(i & 1 ? 255 : 0), static_cast<BYTE>(i & 2 ? 200 : 0),
                       static_cast<BYTE>(i & 4 ? 255 : 60), 0});
  DibImage nibbles = MakeDib(16, 16, 4, sixteen);
  // Two pixels share a byte with the left one in the high half: at x = 2 the byte is 0x23, palette
  // entries 2 and 3.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; x += 2) nibbles.bits[y * DibRowBytes(16, 4) + x / 2] = static_cast<BYTE>(x << 4 | (x + 1));
  // 8 bpp: every palette entry once, red across and green down.
  std::vector<RGBQUAD> ramp;
  // The low four bits choose red and the high four green, and 15 * 17 = 255 reaches full strength.
  // Entry 42 is column 10, row 2: red 170, green 34. RGBQUAD lists blue first.
  for (int i = 0; i < 256; ++i)
    ramp.push_back({128, static_cast<BYTE>((i >> 4) * 17), static_cast<BYTE>((i & 15) * 17), 0});
  // The negative height puts row 0 at the top, so green really grows downward; bottom-up rows
  // would turn the picture over.
  DibImage bytes = MakeDib(16, -16, 8, ramp);
  for (int i = 0; i < 256; ++i) bytes.bits[(i >> 4) * DibRowBytes(16, 8) + (i & 15)] = static_cast<BYTE>(i);
  const DibImage* dibs[] = {&mono, &nibbles, &bytes};
  constexpr std::u16string_view kNames[] = {u"1 bpp", u"4 bpp", u"8 bpp (top-down)"};
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    ok &= StretchDibImage(dc, Part(a, i / 3.0, 0, i / 3.0 + 0.28, 0.78), *dibs[i]);

    ok &= Caption(dc, At(a, i / 3.0, 0.8), kNames[i]);
  }
  return ok;
}

bool TrueColourBitmaps(HDC dc, const RECT& a) {
  // Bottom-up, so row 31, with the most green (248), prints at the top. Pixels are stored blue,
  // green, red.
  DibImage rgb = MakeDib(32, 32, 24, {});
  for (int row = 0; row < 32; ++row)
    for (int x = 0; x < 32; ++x) {
      BYTE* p = &rgb.bits[row * DibRowBytes(32, 24) + x * 3];
      p[0] = 128;
      p[1] = static_cast<BYTE>(row * 8);
      p[2] = static_cast<BYTE>(x * 8);
    }
  // Top-down, with green falling from 255 at the first row to 7 at the last. Both pictures are
  // therefore greenest at the top, and one printed upside down stands out beside the other.
  DibImage rgbx = MakeDib(32, -32, 32, {});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      BYTE* p = &rgbx.bits[y * DibRowBytes(32, 32) + x * 4];
      p[0] = static_cast<BYTE>(x * 8);
      p[1] = static_cast<BYTE>(255 - y * 8);
      p[2] = 64;
    }
  return StretchDibImage(dc, Part(a, 0, 0, 0.45, 0.78), rgb) && Caption(dc, At(a, 0, 0.8), u"24 bpp") &&
         StretchDibImage(dc, Part(a, 0.5, 0, 1, 0.78), rgbx) && Caption(dc, At(a, 0.5, 0.8), u"32 bpp (top-down)");
}

bool RasterOperations(HDC dc, const RECT& a) {
  struct Operation {
    std::u16string_view name;
    DWORD rop;
  };
  constexpr Operation kOperations[] = {
      {u"SRCCOPY", SRCCOPY},       {u"SRCAND", SRCAND},       {u"SRCPAINT", SRCPAINT},   {u"SRCINVERT", SRCINVERT},
      {u"NOTSRCCOPY", NOTSRCCOPY}, {u"MERGECOPY", MERGECOPY}, {u"PATINVERT", PATINVERT}, {u"DSTINVERT", DSTINVERT}};
  // The source: a red disc on black.
  const MemoryPicture source(dc, 32, 32);
  if (!source) return false;
  // The picture starts white, but black around the disc is needed to tell the operations apart:
  // SRCPAINT leaves the page as it is there and SRCAND turns it black.
  PatBlt(source.dc(), 0, 0, 32, 32, BLACKNESS);
  const GdiObject<HBRUSH> red(CreateSolidBrush(kRed)), pattern(CreateHatchBrush(HS_DIAGCROSS, kGreen));
  {
    const Selection brush(source.dc(), red.get()), pen(source.dc(), GetStockObject(NULL_PEN));
    Ellipse(source.dc(), 4, 4, 28, 28);
  }
  // MERGECOPY and PATINVERT combine the brush of the target DC, so the hatch must be selected on
  // the page, not in the source.
  const Selection brush(dc, pattern.get());
  bool ok = true;
  for (size_t i = 0; i < std::size(kOperations); ++i) {
    // Four across and two down: operation 5 sits at left 0.25, top 0.5. Its name takes the strip
    // above its box.
    const double left = (i % 4) / 4.0, top = (i / 4) / 2.0;
    const RECT box = Part(a, left + 0.01, top + 0.16, left + 0.23, top + 0.48);
    // The page under each: blue and white halves.
    ok &= FillWith(dc, Part(a, left + 0.01, top + 0.16, left + 0.12, top + 0.48), RGB(0, 90, 255));

    ok &= Caption(dc, At(a, left + 0.01, top), kOperations[i].name);

    ok &= GdiSucceeded(StretchBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, source.dc(), 0, 0,
                                  32, 32, kOperations[i].rop));
  }
  return ok;
}

bool MaskedBlit(HDC dc, const RECT& a) {
  const GdiObject<HBRUSH> cross(CreateHatchBrush(HS_CROSS, kGreen));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kWhite);
  const RECT page = Part(a, 0, 0, 1, 1);
  if (!GdiSucceeded(FillRect(dc, &page, cross.get()))) return false;
  // In device pixels: a mask blit does not stretch.
  const RECT box = ToDevice(dc, Part(a, 0.3, 0.02, 0.7, 0.98));
  const LONG width = box.right - box.left, height = box.bottom - box.top;
  // On a very coarse or small page the box can shrink to nothing, and neither the bitmaps nor the
  // divisions by rx and ry below would work with that.
  if (width <= 0 || height <= 0) return false;
  // Sized in device pixels, one for each pixel of the box, as the memory DC keeps its default
  // pixel units.
  const MemoryPicture source(dc, width, height);
  if (!source) return false;
  // Neighbouring quarters share the same halved edge, so an odd size leaves no gap: a width of 5
  // splits into 2 and 3.
  const RECT quarters[4] = {{0, 0, width / 2, height / 2},
                            {width / 2, 0, width, height / 2},
                            {0, height / 2, width / 2, height},
                            {width / 2, height / 2, width, height}};
  constexpr COLORREF kQuarterColours[] = {kRed, kBlue, RGB(255, 200, 0), kMagenta};
  for (int i = 0; i < 4; ++i) FillWith(source.dc(), quarters[i], kQuarterColours[i]);
  // The mask: 1 inside the disc that fills the box.
  const size_t row_bytes = (width + 15) / 16 * 2;
  std::vector<BYTE> mask_bits(row_bytes * height, 0);
  const double rx = width / 2.0, ry = height / 2.0;
  for (LONG y = 0; y < height; ++y)
    for (LONG x = 0; x < width; ++x) {
      // Tests the centre of the pixel, scaled so the ellipse becomes a unit circle; without the
      // half the disc would sit off centre. The leftmost pixel is the highest bit, so x = 10 sets
      // 0x20 in the row's second byte.
      const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
      if (dx * dx + dy * dy <= 1) mask_bits[y * row_bytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  const GdiObject<HBITMAP> mask(CreateBitmap(width, height, 1, 1, mask_bits.data()));
  // From here coordinates are pixels, matching the box already converted. The scope gives the page
  // units back when the sample returns.
  const SavedDc device_units(dc);
  SetMapMode(dc, MM_TEXT);
  return MaskBlt(dc, box.left, box.top, width, height, source.dc(), 0, 0, mask.get(), 0, 0,
                 MAKEROP4(SRCCOPY, kKeepDestination));
}

bool GradientFills(HDC dc, const RECT& a) {
  const RECT h = Part(a, 0, 0, 0.31, 1), v = Part(a, 0.345, 0, 0.655, 1), t = Part(a, 0.69, 0, 1, 1);
  TRIVERTEX across[2] = {{h.left, h.top, 0xFF00, 0, 0, 0}, {h.right, h.bottom, 0, 0, 0xFF00, 0}};
  TRIVERTEX down[2] = {{v.left, v.top, 0, 0xA000, 0, 0}, {v.right, v.bottom, 0xFF00, 0xFF00, 0, 0}};
  TRIVERTEX corners[3] = {{t.left, t.bottom, 0xFF00, 0, 0, 0},
                          {(t.left + t.right) / 2, t.top, 0, 0xFF00, 0, 0},
                          {t.right, t.bottom, 0, 0, 0xFF00, 0}};
  // Index pairs into the vertex array of each call, so one span serves both rectangles. The mode
  // flag decides whether the colour runs across or down.
  GRADIENT_RECT span{0, 1};
  GRADIENT_TRIANGLE triangle{0, 1, 2};
  return GradientFill(dc, across, 2, &span, 1, GRADIENT_FILL_RECT_H) &&
         GradientFill(dc, down, 2, &span, 1, GRADIENT_FILL_RECT_V) &&
         GradientFill(dc, corners, 3, &triangle, 1, GRADIENT_FILL_TRIANGLE);
}

bool AlphaBlends(HDC dc, const RECT& a) {
  // The page: white above, black below.
  bool ok = FillWith(dc, Part(a, 0, 0.5, 1, 1), kBlack);
  // Half of a red square over it.
  const MemoryPicture red(dc, 8, 8);
  if (!red) return false;
  ok &= FillWith(red.dc(), RECT{0, 0, 8, 8}, kRed);

  const RECT left = Part(a, 0.02, 0.1, 0.46, 0.9);
  // A constant alpha of 128 is about half: over white the red becomes (255, 127, 127), over black
  // (128, 0, 0).
  ok &= GdiSucceeded(AlphaBlend(dc, left.left, left.top, left.right - left.left, left.bottom - left.top, red.dc(), 0, 0,
                                8, 8, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
  // Blue whose own alpha rises from left to right (premultiplied, as blending takes it).
  const MemoryPicture ramp(dc, 32, 8, 32);
  if (!ramp) return false;
  // At 32 bits the rows need no padding, so a pixel's offset is (y * 32 + x) * 4. Alpha runs from
  // 0 at x = 0 to 255 at x = 31, and blue equals it because premultiplied colour may not exceed
  // its alpha. Green and red must be cleared, as the picture starts white.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) {
      BYTE* p = ramp.bits() + (y * 32 + x) * 4;
      p[3] = static_cast<BYTE>(x * 255 / 31);
      p[0] = p[3];
      p[1] = p[2] = 0;
    }
  const RECT right = Part(a, 0.54, 0.1, 0.98, 0.9);
  // The constant alpha stays at 255, so the pixels' own alpha alone decides the blend.
  return ok && AlphaBlend(dc, right.left, right.top, right.right - right.left, right.bottom - right.top, ramp.dc(), 0,
                          0, 32, 8, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

bool TransparentBlit(HDC dc, const RECT& a) {
  const GdiObject<HBRUSH> grey(CreateHatchBrush(HS_BDIAGONAL, RGB(120, 120, 120)));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kWhite);
  const RECT page = Part(a, 0, 0, 1, 1);
  bool ok = GdiSucceeded(FillRect(dc, &page, grey.get()));
  // A green disc on magenta; the magenta stays off the page.
  const MemoryPicture source(dc, 32, 32);
  if (!source) return false;
  // TransparentBlt drops pixels that match the key colour, so the fill and the key passed below
  // must stay the same constant.
  ok &= FillWith(source.dc(), RECT{0, 0, 32, 32}, kMagenta);

  const GdiObject<HBRUSH> green(CreateSolidBrush(kGreen));
  {
    // Without the null pen the disc would get an outline in a third colour, which is not the key
    // and would print.
    const Selection brush(source.dc(), green.get()), pen(source.dc(), GetStockObject(NULL_PEN));
    ok &= GdiSucceeded(Ellipse(source.dc(), 2, 2, 30, 30));
  }
  const RECT box = Part(a, 0.25, 0.02, 0.75, 0.98);
  return ok && TransparentBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, source.dc(), 0, 0, 32,
                              32, kMagenta);
}

// The position in this table is the sample's index throughout: it picks the cell, and it is what
// SelectTestPageSamples returns and DrawPage looks up. Reordering moves samples on the page. Names
// and groups are searched together, so a new name should not repeat a group's: "text" chooses five
// samples.
constexpr TestPageSample kSamples[] = {
    {u"Cosmetic pens: styles", "cosmetic-pens", "paths", CosmeticPens},
    {u"Geometric pens: caps, joins, dashes", "geometric-pens", "paths", GeometricPens},
    {u"Path with Beziers: filled and stroked", "beziers", "paths", BezierPaths},
    {u"Rectangles", "rectangles", "paths", Rectangles},
    {u"Rounded rectangles", "rounded-rectangles", "paths", RoundedRectangles},
    {u"Ellipses", "ellipses", "paths", Ellipses},
    {u"Polygon, alternate fill", "alternate-polygon", "paths", AlternateStar},
    {u"Polygon, winding fill", "winding-polygon", "paths", WindingStar},
    {u"Hatch brushes", "hatch-brushes", "paths", HatchBrushes},
    {u"Pattern and solid brushes", "pattern-brushes", "paths", PatternAndSolidBrushes},
    {u"Clip to a rectangle", "rectangle-clip", "paths", ClipToRectangle},
    {u"Clip to a complex region", "complex-clip", "paths", ClipToComplexRegion},
    {u"TrueType faces", "faces", "text", TrueTypeFaces},
    {u"Text sizes", "text-sizes", "text", TextSizes},
    {u"Text angles", "text-angles", "text", TextAngles},
    {u"Bold, italic, underline, strike-out", "text-styles", "text", TextStyles},
    {u"Opaque text background", "opaque-text", "text", OpaqueText},
    {u"Bitmaps of 1, 4 and 8 bpp", "indexed-bitmaps", "pictures", IndexedBitmaps},
    {u"Bitmaps of 24 and 32 bpp, stretched", "true-colour-bitmaps", "pictures", TrueColourBitmaps},
    {u"Raster operations", "raster-operations", "pictures", RasterOperations},
    {u"Mask blit", "mask-blit", "pictures", MaskedBlit},
    {u"Gradient fills", "gradients", "pictures", GradientFills},
    {u"Alpha blend", "alpha-blend", "pictures", AlphaBlends},
    {u"Transparent blit", "transparent-blit", "pictures", TransparentBlit},
};
static_assert(std::size(kSamples) == kColumns * kRows);

// The text is plain ASCII, so widening it character by character is exact.
std::u16string Title(HDC dc) {
  const std::string facts = "Test page: " + std::to_string(GetDeviceCaps(dc, HORZRES)) + " x " +
                            std::to_string(GetDeviceCaps(dc, VERTRES)) + " pixels at " +
                            std::to_string(GetDeviceCaps(dc, LOGPIXELSX)) + " x " +
                            std::to_string(GetDeviceCaps(dc, LOGPIXELSY)) + " dpi";
  return std::u16string(facts.begin(), facts.end());
}

bool DrawCell(HDC dc, const RECT& cell, const TestPageSample& sample) {
  const GdiObject<HPEN> grey(CreatePen(PS_SOLID, 0, RGB(170, 170, 170)));
  bool ok;
  {
    const Selection pen(dc, grey.get()), brush(dc, GetStockObject(NULL_BRUSH));
    ok = Rectangle(dc, cell.left + 4, cell.top + 4, cell.right - 4, cell.bottom - 4);
  }
  ok &= Caption(dc, {cell.left + kInset, cell.top + 10}, sample.label);

  // Saved after the frame and label, so the colours, modes and alignment a sample sets do not
  // reach the next cell.
  const SavedDc own_state(dc);
  // The sample is drawn before ok is looked at, so a failed frame or label does not leave the cell
  // empty.
  return sample.draw(dc, AreaOf(cell)) && ok;
}

}  // namespace

std::span<const TestPageSample> TestPageSamples() { return kSamples; }

// Each name may be a sample or a group, matched exactly, spaces included. On an unknown name the
// result is false and chosen keeps the matches found before it.
bool SelectTestPageSamples(std::string_view names, std::vector<size_t>& chosen, std::string& error) {
  chosen.clear();
  size_t start = 0;
  // Includes the end position, so an empty list or a trailing comma yields an empty name, which
  // matches nothing and is refused. After the last name, start becomes size + 1 and the loop ends.
  while (start <= names.size()) {
    const size_t end = std::min(names.find(',', start), names.size());
    const std::string_view name = names.substr(start, end - start);
    bool known = false;
    for (size_t i = 0; i < std::size(kSamples); ++i) {
      // The search goes on after a match, because a group name stands for several samples.
      if (kSamples[i].name != name && kSamples[i].group != name) continue;
      known = true;
      // A sample named both alone and through its group is taken once.
      if (std::find(chosen.begin(), chosen.end(), i) == chosen.end()) chosen.push_back(i);
    }
    if (!known) {
      error = "no sample or group of samples is named \"" + std::string(name) + "\"";
      return false;
    }
    start = end + 1;
  }
  // The result is in page order, not the order asked for.
  std::sort(chosen.begin(), chosen.end());
  return true;
}

// Uses the same steps as DrawPage, so the rectangle is where that sample lands, in device pixels.
// The index must be one of the table's.
RECT TestPageSampleArea(HDC dc, size_t index) {
  const SavedDc saved(dc);
  UsePageUnits(dc);
  return ToDevice(dc, AreaOf(CellOf(PageSize(dc), index)));
}

bool TestPage::DrawPage(HDC dc, int page) const {
  if (page != 0) return false;
  const SavedDc saved(dc);
  UsePageUnits(dc);
  const SIZE size = PageSize(dc);
  // Refuses a page with no room below the title, where the cells would have no height or a
  // negative one.
  if (size.cx <= 0 || size.cy <= kTitleBand) return false;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  const CaptionsShown captions(captions_);
  bool ok = !captions_ || Text(dc, {.height = 50, .weight = FW_BOLD}, {kInset, 30}, Title(dc));
  for (size_t i = 0; i < std::size(kSamples); ++i) {
    // An empty choice means the whole page. A chosen sample keeps its usual cell, with the others
    // left blank, so its place does not depend on what else is chosen. A failed sample does not
    // stop the ones after it.
    if (samples_.empty() || std::find(samples_.begin(), samples_.end(), i) != samples_.end())
      ok &= DrawCell(dc, CellOf(size, i), kSamples[i]);
  }
  return ok;
}

}  // namespace qvhost
