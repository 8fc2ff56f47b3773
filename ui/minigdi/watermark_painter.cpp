// The one painter of watermarks, so that the preview and the printed page
// place, size and lighten them alike.
#include "ui/minigdi/watermark_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/minigdi/density.h"

namespace Qvpf {

namespace {

// Draws a text or bitmap watermark once, tiled over the page, or as a shadowed preview. Sizes and
// positions are worked out in screen pixels: the text is measured, widened for its frame, boxed
// after rotation and placed relative to the page centre with y pointing up. SetTransform then
// turns that placement into the facade's world transform, which must be set before each copy is
// drawn. The public settings are read afresh by each step, so they must not change between
// measuring and drawing. A facade must be alive, since paths, brushes and bitmaps cannot be made
// without one.
constexpr double kPainterPi = 3.1415925;
constexpr double kItalicSlope = -0.2679492;
constexpr double kInchesPerMillimetre = 0.03937008;
constexpr double kFramedTextInset = 0.20000005;
// Pixels a tiled bitmap may carry over the page at most.
constexpr double kTiledPixelLimit = 13791008;
constexpr COLORREF kShadowColor = 0xC8C8C8;
// A COLORREF keeps red in its low byte, so this is blue.
constexpr COLORREF kPreviewColor = 0xFF0000;

int Rounded(double value) { return static_cast<int>(value + 0.5); }

// The remainder keeps the sign of the angle, hence the added turn: -30 gives 330 and 390 gives 30.
int NormalisedAngle(int angle) { return (angle % 360 + 360) % 360; }

// Used between the two mirrors of SetTransform, where y points up, so a positive angle turns
// counter-clockwise on the page.
XFORM Rotation(double radians) {
  const auto c = static_cast<float>(std::cos(radians));
  const auto s = static_cast<float>(std::sin(radians));
  return {c, s, -s, c, 0, 0};
}

// How the frame around a text is made.
enum class Frame { kFilled, kTiled, kStroked };

}  // namespace

CWatermarkPainter::CWatermarkPainter(CGraphics& graphics, HDC measuring, LONG pageWidth, LONG pageHeight,
                                     const RECT& area, const RECT& margins)
    : m_graphics(graphics),
      m_measuring(measuring),
      m_pageWidth(pageWidth),
      m_pageHeight(pageHeight),
      m_area(area),
      m_margins(margins) {}

LOGFONTW CWatermarkPainter::GetScaledLogFont() const {
  LOGFONTW font = watermark.font;
  // Sizes are in points: 12 at 96 dots per inch and fontScale 1 gives -16. A negative height asks
  // GDI for the character height without internal leading. previewScale is left out because the
  // world transform applies it.
  font.lfWidth = -MulDiv(static_cast<int>(font.lfWidth * fontScale + 0.5), m_screen->logPixelsX, 72);
  font.lfHeight = -MulDiv(static_cast<int>(font.lfHeight * fontScale + 0.5), m_screen->logPixelsY, 72);
  return font;
}

// The scaled height is negative, so the negative factor gives a positive width: -16 yields 0.96,
// or 1.12 at weight 700. It already includes previewScale. A bitmap answers 0, which lets
// GetPosition serve both types.
float CWatermarkPainter::GetOutlineWidth() const {
  if (watermark.type == kWatermarkBitmap) return 0;
  const double factor = watermark.font.lfWeight == 700 ? -0.07 : -0.06;
  return static_cast<float>(GetScaledLogFont().lfHeight * factor * previewScale);
}

// Lightens first and greys afterwards. Pure red at density 50 becomes (255, 127, 127), and without
// colour output the grey 165.
COLORREF CWatermarkPainter::GetColor() const {
  const COLORREF lighter = LightenColor(watermark.color, watermark.density);
  if (colorOutput) return lighter;
  const auto grey = static_cast<BYTE>(0.3 * GetRValue(lighter) + 0.6 * GetGValue(lighter) + 0.1 * GetBValue(lighter));
  return RGB(grey, grey, grey);
}

SIZE CWatermarkPainter::MeasureText() const {
  const LOGFONTW scaled = GetScaledLogFont();
  const HFONT font = CreateFontIndirectW(&scaled);
  const HGDIOBJ previous = SelectObject(m_measuring, font);
  RECT box{};
  const std::u16string text(watermark.text);
  ::DrawTextW(m_measuring, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(m_measuring, previous);
  DeleteObject(font);
  SIZE size{box.right - box.left, box.bottom - box.top};
  // The slope is negative, so subtracting widens the box for the slant: a height of 100 adds 26.
  if (scaled.lfItalic == 1) size.cx -= static_cast<LONG>(size.cy * kItalicSlope);
  return size;
}

// A square frame leaves a tenth of the text's size on each side, while a circle takes the text's
// diagonal as its diameter. With an outline of 0.96, a 100 by 20 text gets a 120 by 24 box, and a
// 30 by 40 text a circle of 50.
SIZE CWatermarkPainter::GetTextExtent(SIZE measured) const {
  const double o = GetOutlineWidth();
  const double w = measured.cx, h = measured.cy;
  switch (watermark.border) {
    case kBorderSquare: return {static_cast<LONG>(w * 1.2 + o), static_cast<LONG>(h * 1.2 + o)};
    case kBorderCircle: {
      const auto side = static_cast<LONG>(o + std::sqrt(w * w + h * h));
      return {side, side};
    }
    default: return measured;
  }
}

SIZE CWatermarkPainter::GetRotatedExtent(SIZE extent) const {
  // Folds the angle into 0 to 90, where sine and cosine are not negative and the bounding box is
  // the same: 120 and 300 both become 60, and 200 becomes 20. At 90 degrees a 100 by 20 box
  // becomes 20 by 100.
  int a = NormalisedAngle(watermark.angle);
  if (a > 90 && a < 181)
    a = 180 - a;
  else if (a > 270)
    a = 360 - a;
  else if (a >= 181)
    a -= 180;
  const double t = a / 180.0 * kPainterPi;
  return {static_cast<LONG>(extent.cx * std::cos(t) + extent.cy * std::sin(t)),
          static_cast<LONG>(extent.cx * std::sin(t) + extent.cy * std::cos(t))};
}

SIZE CWatermarkPainter::PlacedBox(SIZE extent) const {
  // Turning a circle does not change its box.
  return watermark.border == kBorderCircle ? extent : GetRotatedExtent(extent);
}

SIZE CWatermarkPainter::GetBitmapSize(const CBitmap& bitmap, int scale) const {
  const auto side = [&](int32_t pixels, int32_t perMetre, int32_t screen) {
    // Pixels become millimetres, inches and then screen pixels. 378 pixels at 3780 per metre are
    // 100 mm, which is 378 screen pixels at 96 dots per inch and scale 100, or 189 at scale 50.
    return static_cast<LONG>(double(pixels) / perMetre * 1000 * 0.03937007859 * screen * scale / 100 + 0.5);
  };
  return {side(bitmap.Width(), bitmap.XPelsPerMeter(), m_screen->logPixelsX),
          side(std::abs(bitmap.Height()), bitmap.YPelsPerMeter(), m_screen->logPixelsY)};
}

// Answers the box centre relative to the page centre, y up. Positions 0 to 8 run row by row from
// the top left; another value uses the offsets alone. Offsets are tenths of a millimetre, so 254
// is 96 pixels at 96 dots per inch. For an 800 by 1000 area, margins of 10, a 200 by 40 box and no
// offset or outline, position 0 gives (-290, 470).
POINT CWatermarkPainter::GetPosition(SIZE box) const {
  const double o = GetOutlineWidth() / 2;
  const double h = watermark.horizontalOffset * kInchesPerMillimetre * m_screen->logPixelsX / 10;
  const double v = watermark.verticalOffset * kInchesPerMillimetre * m_screen->logPixelsY / 10;
  const LONG aw = m_area.right - m_area.left;
  const LONG ah = m_area.bottom - m_area.top;
  const RECT& b = m_margins;
  if (watermark.position < 0 || watermark.position > 8) return {static_cast<LONG>(h), static_cast<LONG>(v)};
  const int column = watermark.position % 3;
  const int row = watermark.position / 3;
  const double x = column == 0   ? box.cx / 2 + h + o - aw / 2 + b.left
                   : column == 1 ? b.left + h - b.right
                                 : aw / 2 - b.right + h - box.cx / 2 - o;
  const double y = row == 0   ? ah / 2 - b.top + v - box.cy / 2 - o
                   : row == 1 ? b.bottom + v - b.top
                              : box.cy / 2 + v + o - ah / 2 + b.bottom;
  return {static_cast<LONG>(x), static_cast<LONG>(y)};
}

std::vector<POINT> CWatermarkPainter::GetTilePositions(SIZE cell) const {
  std::vector<POINT> cells;
  // A cell without size would never advance the loops below.
  if (cell.cx <= 0 || cell.cy <= 0) return cells;
  // Corners start at the page's top left and go down each column; the last cells may overhang. A
  // width of 250 with cells of 100 gives columns at 0, 100 and 200.
  for (LONG x = 0; x < m_pageWidth; x += cell.cx)
    for (LONG y = 0; y < m_pageHeight; y += cell.cy) cells.push_back({x, y});
  return cells;
}

// Starts from the identity, dropping whatever transform the facade held, and each step applies
// after the previous one. The box is centred on the origin by pre, flipped to y up, turned and
// scaled for the preview, then moved, flipped back, taken to the page centre and scaled to device
// resolution. On an 800 by 1000 page, position (-290, 470) puts the centre at (110, 30), or
// (687.5, 187.5) for 600 device dots over 96.
bool CWatermarkPainter::SetTransform(POINT pre, POINT position, double angle) {
  XFORM& world = m_graphics.worldTransform;
  world = {1, 0, 0, 1, 0, 0};
  const auto combine = [&](const XFORM& next) {
    XFORM combined;
    if (CombineTransform(&combined, &world, &next) != 1) return false;
    world = combined;
    return true;
  };
  const XFORM mirror{1, 0, 0, -1, 0, 0};
  const auto sx = static_cast<float>(m_graphics.resolutionX) / static_cast<float>(m_screen->logPixelsX);
  const auto sy = static_cast<float>(m_graphics.resolutionY) / static_cast<float>(m_screen->logPixelsY);
  return combine({1, 0, 0, 1, float(pre.x), float(pre.y)}) && combine(mirror) &&
         combine(Rotation(angle / 180 * kPainterPi)) && combine({previewScale, 0, 0, previewScale, 0, 0}) &&
         combine({1, 0, 0, 1, float(position.x), float(position.y)}) && combine(mirror) &&
         combine({1, 0, 0, 1, float(m_pageWidth / 2), float(m_pageHeight / 2)}) && combine({sx, 0, 0, sy, 0, 0});
}

std::unique_ptr<CBrush> CWatermarkPainter::MakeBrush(COLORREF color) const {
  if (transparent) return std::make_unique<CHatchBrush>(1, color);
  return std::make_unique<CSolidBrush>(color);
}

// The frame and the text of one copy in its box {0, 0, w, h}.
bool CWatermarkPainter::FillShape(const SIZE& box, bool tiled, bool strokeFrame) {
  const std::unique_ptr<CBrush> brush = MakeBrush(GetColor());
  // The stroked frame undoes the previewScale inside GetOutlineWidth, because the world transform
  // applies that scale to these coordinates anyway.
  const double o = strokeFrame ? GetOutlineWidth() / previewScale : GetOutlineWidth();
  const double f = o / 2;
  const double w = box.cx, h = box.cy;
  const SIZE text = MeasureText();
  const double squareRound = tiled ? 0 : 0.5;
  POINT start{0, 0};
  if (watermark.border == kBorderSquare)
    start = {static_cast<LONG>(kFramedTextInset * 0.5 * text.cx + o + squareRound),
             static_cast<LONG>(kFramedTextInset * 0.5 * text.cy + o + squareRound)};
  if (watermark.border == kBorderCircle) start = {Rounded((w - text.cx) / 2 + f), Rounded((h - text.cy) / 2 + f)};
  bool result = true;
  if (watermark.border == kBorderSquare || watermark.border == kBorderCircle) {
    const bool square = watermark.border == kBorderSquare;
    CPath frame;
    const auto add = [&](const RECT& r) { return square ? frame.AddRectangle(r) : frame.AddEllipse(r); };
    if (strokeFrame) {
      result = add({0, 0, box.cx, box.cy});
      CPen pen;
      BrushInfo info{};
      brush->GetBrushInfo(info);
      pen.kind = info.kind;
      pen.color = info.color;
      pen.hatchStyle = info.hatchStyle;
      // The pen width is not transformed, so it is converted to device units here: 0.96 screen
      // pixels at 96 become 6 at 600.
      pen.width = Rounded(m_graphics.resolutionY * GetOutlineWidth() / m_screen->logPixelsY);
      if (!frame.Points().empty()) m_graphics.StrokePath(pen, frame);
    } else {
      // The ring straddles the edge of the box, half the outline outside and half inside.
      const RECT outer{Rounded(-f), Rounded(-f), Rounded(w + f), Rounded(h + f)};
      const RECT inner{Rounded(f), Rounded(f), Rounded(w - f), Rounded(h - f)};
      // The tiled copies record the inner figure first; either way the
      // reversed first figure makes the fill a ring.
      result = add(tiled ? inner : outer);
      // Reverse turns every point in the path, so it must run before the second figure is added.
      // The figures then wind in opposite directions.
      frame.Reverse();
      result = add(tiled ? outer : inner) && result;
      if (!frame.Points().empty()) m_graphics.FillPath(*brush, frame);
    }
  }
  CPath body;
  const CFont font(GetScaledLogFont());
  result = body.AddText(watermark.text, font, start) && result;
  if (!body.Points().empty()) m_graphics.FillPath(*brush, body);
  return result;
}

bool CWatermarkPainter::DrawText() {
  // A font of no size would take the face's default size: no mark.
  if (watermark.text[0] == 0 || watermark.font.lfHeight == 0) return true;
  const SIZE extent = GetTextExtent(MeasureText());
  if (extent.cx <= 0 || extent.cy <= 0) return true;
  if (watermark.repeat) return DrawTiledText(extent);
  // The rotated box decides the place, so that the turned text keeps to the margins, while the
  // transform centres the unrotated box that FillShape draws.
  const POINT position = GetPosition(PlacedBox(extent));
  if (!SetTransform({-(extent.cx / 2), -(extent.cy / 2)}, position, watermark.angle)) return false;
  FillShape(extent, false, false);
  return true;
}

bool CWatermarkPainter::DrawTiledText(SIZE extent) {
  const SIZE cell = PlacedBox(extent);
  const LONG v = Rounded(GetOutlineWidth() / 2);
  const LONG aw = m_area.right - m_area.left;
  const LONG ah = m_area.bottom - m_area.top;
  bool result = true;
  for (const POINT& at : GetTilePositions(cell)) {
    // Turns the cell's top-left corner into a centre relative to the middle of the area, y up.
    // With an 800 by 1000 area, a 200 by 40 cell and no outline, the first copy lies at (-300,
    // 480).
    const POINT position{cell.cx / 2 + v + at.x - aw / 2, ah / 2 - at.y - v - cell.cy / 2};
    if (!SetTransform({-(extent.cx / 2), -(extent.cy / 2)}, position, watermark.angle)) result = false;
    FillShape(extent, true, false);
  }
  return result;
}

bool CWatermarkPainter::LoadBitmap(CBitmap& bitmap) const {
  if (!bitmap.Load() || !bitmap.IsLoaded()) return false;
  // Clamped before the cast, since a negative density would wrap to a large unsigned one.
  // Lightening comes before greying, as in GetColor.
  bitmap.SetDensity(static_cast<uint16_t>(std::clamp<int>(watermark.density, 0, 100)));
  if (!colorOutput) bitmap.ToGray();
  return true;
}

bool CWatermarkPainter::DrawBitmap() {
  if (watermark.bitmapPath[0] == 0) return true;
  CBitmap bitmap(watermark.bitmapPath);
  if (!LoadBitmap(bitmap) || watermark.scale <= 0) return false;
  const SIZE size = GetBitmapSize(bitmap, watermark.scale);
  if (watermark.repeat) return DrawTiledBitmap(bitmap, size);
  const bool placed = SetTransform({-(size.cx / 2), -(size.cy / 2)}, GetPosition(size), 0);
  m_graphics.DrawImage(bitmap, {0, 0, size.cx, size.cy});
  return placed;
}

bool CWatermarkPainter::DrawTiledBitmap(CBitmap& bitmap, SIZE size) {
  const std::vector<POINT> cells = GetTilePositions(size);
  if (cells.empty()) return false;
  const double n = static_cast<double>(cells.size());
  const double w = bitmap.Width(), h = std::abs(bitmap.Height());
  const double s = watermark.scale;
  const float side = static_cast<float>(w * 0.0039 * 200 * s / 100) * static_cast<float>(h * 0.0039 * 200 * s / 100);
  const double e = std::min<double>(static_cast<float>(side * n), kTiledPixelLimit);
  // Resampling changes only the pixels each copy carries; its drawn size and spacing were fixed
  // beforehand. This factor makes all copies together hold 15 times the bitmap's pixels, whatever
  // their number, and fit makes them hold exactly the limit.
  const double g0 = std::sqrt(15 / n);
  const double p = w * g0 * h * g0 * n;
  const double fit = std::sqrt(kTiledPixelLimit / w / h / n);
  double factor = g0;
  // Over the limit, fit applies: 2000 by 1000 pixels in 60 copies would carry 30 million, so the
  // factor is about 0.34. For 100 by 100 pixels in 60 copies at scale 100, e is about 365040
  // against a p of 150000, and the full 600000 stay under the limit, so the bitmap keeps its size.
  if (p > kTiledPixelLimit)
    factor = fit;
  else if (e > p)
    factor = w * h * n > kTiledPixelLimit ? (e == kTiledPixelLimit ? fit : g0) : 1.0;
  bitmap.Scale(factor);
  const LONG aw = m_area.right - m_area.left;
  const LONG ah = m_area.bottom - m_area.top;
  bool result = true;
  for (const POINT& at : cells) {
    if (!SetTransform({-(size.cx / 2), -(size.cy / 2)}, {size.cx / 2 + at.x - aw / 2, ah / 2 - at.y - size.cy / 2}, 0))
      result = false;
    m_graphics.DrawImage(bitmap, {0, 0, size.cx, size.cy});
  }
  return result;
}

bool CWatermarkPainter::GetWatermarkSize(RECT* size) {
  if (!size) return false;
  if (watermark.type == kWatermarkBitmap) {
    CBitmap bitmap(watermark.bitmapPath);
    if (!LoadBitmap(bitmap)) return false;
    const SIZE scaled = GetBitmapSize(bitmap, watermark.scale);
    *size = {0, 0, scaled.cx, scaled.cy};
    return true;
  }
  const SIZE box = PlacedBox(GetTextExtent(MeasureText()));
  *size = {0, 0, box.cx, box.cy};
  return true;
}

bool CWatermarkPainter::GetWatermarkBounds(RECT* bounds) {
  // Bounds are given only for a single mark moved by an offset; a repeated or unmoved one answers
  // false.
  if (!bounds || (watermark.horizontalOffset == 0 && watermark.verticalOffset == 0) || watermark.repeat) return false;
  RECT size{};
  if (!GetWatermarkSize(&size)) return false;
  const double w = size.right, h = size.bottom;
  const POINT position = GetPosition({size.right, size.bottom});
  // Converts the centre with y up into a top-left corner with y down: page height 1000, position
  // 470 and box height 40 give 10. The bounds then grow by half the outline on each side.
  const double top = m_pageHeight / 2 - position.y - h / 2;
  const double left = m_pageWidth / 2 + position.x - w / 2;
  const int e = Rounded(GetOutlineWidth() * 0.5);
  *bounds = {static_cast<LONG>(left - e), static_cast<LONG>(top - e), static_cast<LONG>(w + left + e),
             static_cast<LONG>(h + top + e)};
  return true;
}

bool CWatermarkPainter::DrawPreview() {
  // At scale 1 nothing is drawn and the answer is false.
  if (previewScale == 1.0f) return false;
  if (watermark.type == kWatermarkBitmap) {
    if (watermark.bitmapPath[0] == 0) return true;
    CBitmap bitmap(watermark.bitmapPath);
    if (!LoadBitmap(bitmap)) return true;
    const SIZE size = GetBitmapSize(bitmap, watermark.scale);
    SetTransform({-(size.cx / 2), -(size.cy / 2)}, {0, 0}, 0);
    m_graphics.DrawImage(bitmap, {0, 0, size.cx, size.cy});
    return true;
  }
  if (watermark.text[0] == 0) return true;
  // The position step follows the preview scaling in SetTransform, so the shadow's offset is the
  // full-size outline width. With y up, (o, -o) moves it right and down.
  const auto o = static_cast<LONG>(GetOutlineWidth() / previewScale);
  const SIZE extent = GetTextExtent(MeasureText());
  SetTransform({-(extent.cx / 2), -(extent.cy / 2)}, {o, -o}, watermark.angle);
  // FillShape takes its colour from the settings through GetColor, so density and greying still
  // apply. The shadow is drawn first to lie under the mark, and watermark.color is left at
  // kPreviewColor on return.
  watermark.color = kShadowColor;
  FillShape(extent, false, true);
  SetTransform({-(extent.cx / 2), -(extent.cy / 2)}, {0, 0}, watermark.angle);
  watermark.color = kPreviewColor;
  FillShape(extent, false, true);
  return true;
}

}  // namespace Qvpf
