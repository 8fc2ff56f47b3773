// The classic colour scheme, the metrics of the screen (given for 96 dots
// per inch, the sizes a person sees grown with the screen's resolution) and
// the rectangle helpers.
#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include <win/wingdiapi.h>
#include <win/winuser.h>

#include "base/fail.h"

namespace {

// Answers queries for colours, metrics and system parameters from constant tables, and does the
// arithmetic on rectangles. GetSystemMetrics passes the scaled entries through Scaled, which asks
// ScreenDpi each time; SystemParametersInfoW builds its answer from those two and UiFont. The only
// state kept is the set of brushes, made on first request. The colours are looked up by position,
// so each must stay at its COLOR_* index, and entry 25 holds its place for those after it.
constexpr std::array<COLORREF, 31> kColors = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25, unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// A metric is found by its index field, not by its place, so the order of the table is free.
// Entries that are not scaled, such as borders and the screen size, are returned as they stand.
struct Metric {
  int index;
  int value;  // at 96 dots per inch
  bool scaled;
};
constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, 1024, false}, {SM_CYSCREEN, 768, false},  {SM_CXVSCROLL, 17, true}, {SM_CYHSCROLL, 17, true},
    {SM_CYCAPTION, 23, true},   {SM_CXBORDER, 1, false},    {SM_CYBORDER, 1, false},  {SM_CXDLGFRAME, 3, false},
    {SM_CYDLGFRAME, 3, false},  {SM_CXICON, 32, true},      {SM_CYICON, 32, true},    {SM_CXCURSOR, 32, true},
    {SM_CYCURSOR, 32, true},    {SM_CYMENU, 20, true},      {SM_CYVSCROLL, 17, true}, {SM_CXHSCROLL, 17, true},
    {SM_CXEDGE, 2, false},      {SM_CYEDGE, 2, false},      {SM_CXSMICON, 16, true},  {SM_CYSMICON, 16, true},
    {SM_CXMENUCHECK, 13, true}, {SM_CYMENUCHECK, 13, true},
};

// Reads the resolution from a temporary memory DC, deleted before returning. Falls back to 96 when
// there is no DC or it reports zero or less, so Scaled then leaves sizes unchanged.
int ScreenDpi() {
  HDC screen = CreateCompatibleDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) DeleteDC(screen);
  return dpi > 0 ? dpi : 96;
}

// MulDiv rounds to the nearest whole number: 17 at 120 dots per inch is 21.25 and gives 21, at 144
// it is 25.5 and gives 26.
int Scaled(int value) { return MulDiv(value, ScreenDpi(), 96); }

// The message, menu and caption font: 9-point "Segoe UI" as Windows names
// it (fontconfig finds the nearest face).
LOGFONTW UiFont(LONG weight) {
  LOGFONTW font{};
  // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels. The minus sign asks for that
  // height of the characters themselves, without the internal leading; at 144 it becomes -18.
  font.lfHeight = -Scaled(12);
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  const std::u16string_view face = u"Segoe UI";
  // Copies no terminator; the zeroed structure supplies it after the eight characters.
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return font;
}

}  // namespace

DWORD GetSysColor(int index) {
  // An index out of range gives 0, which is also black, so a caller can't tell the two apart by
  // the result.
  if (index < 0 || index >= static_cast<int>(kColors.size())) return 0;
  return kColors[index];
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= static_cast<int>(kColors.size())) return nullptr;
  static std::array<HBRUSH, kColors.size()> brushes{};
  static std::once_flag made;
  // Every caller gets the same handle for an index, so a brush from here must not be deleted by
  // whoever asked for it. call_once keeps two threads from filling the table at the same time.
  std::call_once(made, [] {
    for (size_t i = 0; i < kColors.size(); ++i) brushes[i] = CreateSolidBrush(kColors[i]);
  });
  return brushes[index];
}

int GetSystemMetrics(int index) {
  for (const Metric& m : kMetrics)
    if (m.index == index) return m.scaled ? Scaled(m.value) : m.value;
  // An index that is not in the table gives 0 and reports no error.
  return 0;
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID data, UINT) {
  if (!data) return qvplat::FailWith(ERROR_INVALID_PARAMETER);
  if (action == SPI_GETNONCLIENTMETRICS) {
    auto* metrics = static_cast<NONCLIENTMETRICSW*>(data);
    // Two sizes are accepted: the full structure and the older one that ends before
    // iPaddedBorderWidth. Clearing by the caller's own size keeps the write inside the shorter
    // form, and the fields set below all lie in the part both share.
    if (metrics->cbSize != sizeof(NONCLIENTMETRICSW) &&
        metrics->cbSize != offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth))
      return qvplat::FailWith(ERROR_INVALID_PARAMETER);
    // Kept aside because the clearing wipes cbSize too.
    const UINT size = metrics->cbSize;
    std::memset(metrics, 0, size);
    metrics->cbSize = size;
    metrics->iBorderWidth = 1;
    metrics->iScrollWidth = metrics->iScrollHeight = GetSystemMetrics(SM_CXVSCROLL);
    // One less than the metric, which counts the border line as well: 23 gives 22 at 96 dots per
    // inch.
    metrics->iCaptionWidth = metrics->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
    metrics->lfCaptionFont = UiFont(FW_NORMAL);
    metrics->iSmCaptionWidth = metrics->iSmCaptionHeight = Scaled(17);
    metrics->lfSmCaptionFont = UiFont(FW_NORMAL);
    metrics->iMenuWidth = metrics->iMenuHeight = Scaled(19);
    metrics->lfMenuFont = UiFont(FW_NORMAL);
    metrics->lfStatusFont = UiFont(FW_NORMAL);
    metrics->lfMessageFont = UiFont(FW_NORMAL);
    return TRUE;
  }
  // The screen less a strip of 40 pixels at the bottom: 1024 by 728 with the table's values.
  if (action == SPI_GETWORKAREA) {
    *static_cast<RECT*>(data) = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) - 40};
    return TRUE;
  }
  return qvplat::FailWith(ERROR_INVALID_PARAMETER);
}

UINT GetDoubleClickTime() { return 500; }
BOOL MessageBeep(UINT) { return TRUE; }

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dest, const RECT* source) {
  if (!dest || !source) return FALSE;
  *dest = *source;
  return TRUE;
}

// Moves each side outwards, so the width grows by twice dx; negative amounts shrink the rectangle,
// as the tab control does to get from its window to its page.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
  // A null rectangle counts as empty, and so does one whose sides meet or cross.
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  // The left and top edges belong to the rectangle, the right and bottom do not, so a point on the
  // line shared by two neighbours falls in just one of them.
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom
             ? TRUE
             : FALSE;
}

BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // Worked out in full before dest is written, so dest may be one of the two sources.
  const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
               std::min(a->bottom, b->bottom)};
  // Rectangles that only touch do not intersect: spans 0 to 10 and 10 to 20 give 10 to 10, which
  // is empty. dest is then zeroed, and the "&& FALSE" turns the success of that into the answer
  // FALSE.
  if (IsRectEmpty(&r)) return SetRectEmpty(dest) && FALSE;
  *dest = r;
  return TRUE;
}

BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  // An empty rectangle adds nothing, so its corners must not widen the result; the other one is
  // copied instead. When both are empty the answer is FALSE.
  if (IsRectEmpty(a)) return CopyRect(dest, b) && !IsRectEmpty(b);
  if (IsRectEmpty(b)) return CopyRect(dest, a);
  *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
               std::max(a->bottom, b->bottom)};
  return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  // A null on either side is unequal, even when both are null.
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE
                                                                                                            : FALSE;
}
