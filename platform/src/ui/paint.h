// Painting of windows: where BeginPaint draws, and the shapes every control
// draws with (3-D edges, text in the control's font, check marks, arrows).
#pragma once

#include <string>

#include <win/wingdiapi.h>
#include <win/winuser.h>

namespace qvplat::ui {

// While a picture of `window` is taken, BeginPaint, GetDC and GetWindowDC of
// it answer `dc`, which the capture has moved and clipped to the client
// area (or, with `whole_window`, to the window rectangle).
class PaintTarget {
 public:
  PaintTarget(HWND window, HDC dc, bool whole_window);
  ~PaintTarget();
  PaintTarget(const PaintTarget&) = delete;
  PaintTarget& operator=(const PaintTarget&) = delete;

 private:
  HWND previous_window_;
  HDC previous_dc_;
  bool previous_whole_;
};
// The capture's DC for the window, or null outside a capture of it.
HDC PaintTargetFor(HWND window, bool whole_window);

void FillSolid(HDC dc, const RECT& rect, COLORREF color);
// A 1-pixel outline.
void FrameSolid(HDC dc, const RECT& rect, COLORREF color);
// The classic 2-pixel sunken or raised edge; answers the rectangle inside it.
RECT DrawEdge3d(HDC dc, RECT rect, bool sunken);
// Text in the window's font and `color`, with DrawTextW's format; the
// background is left alone.
void DrawControlText(HDC dc, HWND window, const std::u16string& text, RECT rect, UINT format, COLORREF color);
// The size of one line of text in the window's font.
SIZE MeasureControlText(HWND window, const std::u16string& text);
// The height of a line in the window's font.
int LineHeight(HWND window);
void DrawCheckMark(HDC dc, const RECT& box, COLORREF color);
// A filled triangle pointing up, down, left or right, centred in `rect`.
enum class Arrow { kUp, kDown, kLeft, kRight };
void DrawArrow(HDC dc, const RECT& rect, Arrow direction, COLORREF color);
// A scroll bar with its arrows and thumb for the range and position.
void DrawScrollBar(HDC dc, const RECT& rect, bool vertical, int min, int max, UINT page, int pos, bool enabled);
// The brush and colours the parent chooses through WM_CTLCOLOR*.
HBRUSH ControlColors(HWND control, HDC dc, UINT message);
// Text as it shows: '&' access-key marks removed ("&&" stays one '&').
std::u16string WithoutPrefixes(std::u16string_view text);

}  // namespace qvplat::ui
