// The shapes the controls draw with.
#include <algorithm>

#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {

// Draws the pieces controls are made of, from filled rectangles and edges up to a whole scroll
// bar, which is composed from the simpler shapes here. Drawing goes to the caller's DC; functions
// that select objects or change text settings put the old ones back, and pens and brushes created
// here are deleted here. The two measuring functions borrow the screen DC with the window's font,
// so they can be called outside painting and match what DrawControlText draws.
void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The rectangle is a copy that BF_ADJUST shrinks by the edge, so the return value is the interior
// left for content.
RECT DrawEdge3d(HDC dc, RECT rect, bool sunken) {
  DrawEdge(dc, &rect, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  return rect;
}

// The rectangle is taken by value, so a format that makes DrawTextW change it, such as
// DT_CALCRECT, has no effect on the caller's.
void DrawControlText(HDC dc, HWND window, const std::u16string& text, RECT rect, UINT format, COLORREF color) {
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old_color = SetTextColor(dc, color);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  SetTextColor(dc, old_color);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
}

SIZE MeasureControlText(HWND window, const std::u16string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

int LineHeight(HWND window) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight;
}

// In a 20 by 20 box at the origin the stroke runs (4,10), (8,14), (16,5).
void DrawCheckMark(HDC dc, const RECT& box, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 2, color);
  HGDIOBJ old = SelectObject(dc, pen);
  const LONG w = box.right - box.left;
  const LONG h = box.bottom - box.top;
  const POINT mark[] = {{box.left + w / 5, box.top + h / 2},
                        {box.left + w * 2 / 5, box.top + h * 7 / 10},
                        {box.left + w * 4 / 5, box.top + h / 4}};
  Polyline(dc, mark, 3);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawArrow(HDC dc, const RECT& rect, Arrow direction, COLORREF color) {
  const LONG cx = (rect.left + rect.right) / 2;
  const LONG cy = (rect.top + rect.bottom) / 2;
  // A quarter of the shorter side, but at least 2 so that a tiny arrow keeps a shape. A 16 by 16
  // rectangle gives 4, and an up arrow of (4,10), (12,10), (8,6).
  const LONG s = std::max<LONG>(2, std::min(rect.right - rect.left, rect.bottom - rect.top) / 4);
  POINT points[3];
  switch (direction) {
    case Arrow::kUp:
      points[0] = {cx - s, cy + s / 2}, points[1] = {cx + s, cy + s / 2}, points[2] = {cx, cy - s / 2};
      break;
    case Arrow::kDown:
      points[0] = {cx - s, cy - s / 2}, points[1] = {cx + s, cy - s / 2}, points[2] = {cx, cy + s / 2};
      break;
    case Arrow::kLeft:
      points[0] = {cx + s / 2, cy - s}, points[1] = {cx + s / 2, cy + s}, points[2] = {cx - s / 2, cy};
      break;
    case Arrow::kRight:
      points[0] = {cx - s / 2, cy - s}, points[1] = {cx - s / 2, cy + s}, points[2] = {cx + s / 2, cy};
      break;
  }
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, pen);
  Polygon(dc, points, 3);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void DrawScrollBar(HDC dc, const RECT& rect, bool vertical, int min, int max, UINT page, int pos, bool enabled) {
  FillSolid(dc, rect, GetSysColor(COLOR_SCROLLBAR));
  const LONG length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
  const LONG thickness = vertical ? rect.right - rect.left : rect.bottom - rect.top;
  // Both arrows always fit: a bar 10 long and 16 thick gets two arrows of 5.
  const LONG arrow = std::min(thickness, length / 2);
  RECT first = rect;
  RECT second = rect;
  if (vertical) {
    first.bottom = rect.top + arrow;
    second.top = rect.bottom - arrow;
  } else {
    first.right = rect.left + arrow;
    second.left = rect.right - arrow;
  }
  const COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (const RECT* r : {&first, &second}) {
    FillSolid(dc, *r, GetSysColor(COLOR_3DFACE));
    DrawEdge3d(dc, *r, false);
  }
  DrawArrow(dc, first, vertical ? Arrow::kUp : Arrow::kLeft, ink);
  DrawArrow(dc, second, vertical ? Arrow::kDown : Arrow::kRight, ink);
  const LONG track = length - 2 * arrow;
  // Widened before subtracting, since the full int range would overflow an int.
  const long long range = static_cast<long long>(max) - min + 1;
  // Besides hiding the thumb, this keeps the clamp's lower bound of 8 within the track and the
  // divisor above zero.
  if (!enabled || track <= 8 || range <= 0) return;
  // The thumb's share of the track is the page's share of the range: range 100, page 10 and track
  // 200 give 20. Without a page it is as long as the bar is thick.
  const LONG thumb = page ? std::clamp<LONG>(static_cast<LONG>(track * static_cast<long long>(page) / range), 8, track)
                          : std::min<LONG>(thickness, track);
  // The number of steps the position can take, at least 1 for the division below. With range 100
  // and page 10 it is 90, so position 45 above min puts a thumb of 20 on a track of 200 at offset
  // 90.
  const long long span = std::max<long long>(range - std::max<long long>(page, 1), 1);
  const LONG offset = static_cast<LONG>((track - thumb) * std::clamp<long long>(pos - min, 0, span) / span);
  RECT t = rect;
  if (vertical) {
    t.top = rect.top + arrow + offset;
    t.bottom = t.top + thumb;
  } else {
    t.left = rect.left + arrow + offset;
    t.right = t.left + thumb;
  }
  FillSolid(dc, t, GetSysColor(COLOR_3DFACE));
  DrawEdge3d(dc, t, false);
}

// The parent is asked for the brush first and may also set the DC's colours; a control without a
// parent asks itself. A null answer falls back to the default handling.
HBRUSH ControlColors(HWND control, HDC dc, UINT message) {
  auto w = PeekWindow(control);
  const HWND parent = w && w->parent ? w->parent : control;
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  if (!brush)
    brush = reinterpret_cast<HBRUSH>(
        DefWindowProcW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  return brush;
}

}  // namespace qvplat::ui
