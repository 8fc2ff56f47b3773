// Scroll bars: the "ScrollBar" control and the bars of windows with
// WS_HSCROLL or WS_VSCROLL. A bar only reports what a person does
// (WM_HSCROLL, WM_VSCROLL); the owner moves the position.
#include <algorithm>

#include "base/fail.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Keeps range, page and position for scroll-bar controls and for the bars of ordinary windows
// behind one set of functions. InfoOf picks the SCROLLINFO to work on, from ScrollBarState for
// SB_CTL and from the window's own bars otherwise. ScrollBarProc forwards SBM_ messages to the
// same public functions a program calls, and the setters meet in SetScrollInfo, which clamps the
// position. Keys only notify the parent, which has to set the new position itself.
class ScrollBarState : public ControlState {
 public:
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
};

// The scroll information of a window's bar or of a scroll-bar control.
SCROLLINFO* InfoOf(HWND window, int bar) {
  auto w = FindWindow(window);
  if (!w) return nullptr;
  if (bar == SB_CTL) {
    // SB_CTL on a window of another class is refused, so EnsureState is not asked for a
    // ScrollBarState there.
    if (w->window_class->name != u"ScrollBar") return nullptr;
    return &EnsureState<ScrollBarState>(window).info;
  }
  if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
  return &w->bars[bar];
}

int ClampPos(const SCROLLINFO& info, int pos) {
  // The position marks the top of the page, so it stops early: range 0..99 with page 10 ends at
  // 90. Without a page it can reach nMax.
  const int top = info.nPage ? info.nMax - static_cast<int>(info.nPage) + 1 : info.nMax;
  return std::clamp(pos, info.nMin, std::max(info.nMin, top));
}

void PaintScrollBar(HWND bar) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(bar, &paint);
  const SCROLLINFO& info = EnsureState<ScrollBarState>(bar).info;
  RECT client{};
  GetClientRect(bar, &client);
  DrawScrollBar(dc, client, (StyleOf(bar) & SBS_VERT) != 0, info.nMin, info.nMax, info.nPage, info.nPos,
                IsWindowEnabled(bar));
  EndPaint(bar, &paint);
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
  EnsureState<ScrollBarState>(bar);
  switch (message) {
    case SBM_SETPOS: return SetScrollPos(bar, SB_CTL, static_cast<int>(wparam), static_cast<BOOL>(lparam));
    case SBM_GETPOS: return GetScrollPos(bar, SB_CTL);
    case SBM_SETRANGE: return SetScrollRange(bar, SB_CTL, static_cast<int>(wparam), static_cast<int>(lparam), FALSE);
    case SBM_GETRANGE:
      return GetScrollRange(bar, SB_CTL, reinterpret_cast<LPINT>(wparam), reinterpret_cast<LPINT>(lparam));
    case SBM_SETSCROLLINFO:
      return SetScrollInfo(bar, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lparam), static_cast<BOOL>(wparam));
    case SBM_GETSCROLLINFO: return GetScrollInfo(bar, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lparam));
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      struct Key {
        WPARAM key;
        WORD code;
      };
      // Both arrow pairs map to the same line codes, whatever the bar's direction; only the
      // message differs by style.
      constexpr Key keys[] = {{VK_UP, SB_LINEUP},      {VK_LEFT, SB_LINEUP},  {VK_DOWN, SB_LINEDOWN},
                              {VK_RIGHT, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP}, {VK_NEXT, SB_PAGEDOWN},
                              {VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM}};
      for (const Key& k : keys)
        if (k.key == wparam) {
          const UINT notify = (StyleOf(bar) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
          // The bar's handle in lparam tells the parent that a control is scrolling and not one of
          // its own window bars. SB_ENDSCROLL follows at once, as one key message is a complete
          // scroll.
          SendMessageW(GetParent(bar), notify, k.code, reinterpret_cast<LPARAM>(bar));
          SendMessageW(GetParent(bar), notify, SB_ENDSCROLL, reinterpret_cast<LPARAM>(bar));
        }
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintScrollBar(bar); return 0;
  }
  return DefWindowProcW(bar, message, wparam, lparam);
}

}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* in, BOOL) {
  SCROLLINFO* info = InfoOf(window, bar);
  if (!info || !in) return 0;
  // The range is set before the page and the position, because both are limited by it. A maximum
  // below the minimum is raised to the minimum.
  if (in->fMask & SIF_RANGE) info->nMin = in->nMin, info->nMax = std::max(in->nMin, in->nMax);
  // A page holds at most the whole range: 0..99 allows 100.
  if (in->fMask & SIF_PAGE) info->nPage = std::min<UINT>(in->nPage, static_cast<UINT>(info->nMax - info->nMin + 1));
  if (in->fMask & SIF_POS) info->nPos = in->nPos;
  // Runs even without SIF_POS, since a new range or page can push the old position out of bounds.
  info->nPos = ClampPos(*info, info->nPos);
  return info->nPos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO out) {
  const SCROLLINFO* info = InfoOf(window, bar);
  if (!info || !out) return FALSE;
  if (out->fMask & SIF_RANGE) out->nMin = info->nMin, out->nMax = info->nMax;
  if (out->fMask & SIF_PAGE) out->nPage = info->nPage;
  if (out->fMask & SIF_POS) out->nPos = info->nPos;
  // No separate drag position is kept, so the tracking position is the current one.
  if (out->fMask & SIF_TRACKPOS) out->nTrackPos = info->nPos;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  const SCROLLINFO* info = InfoOf(window, bar);
  if (!info) return 0;
  // Copied before the call, because info points at the live data that SetScrollInfo changes.
  const int old = info->nPos;
  const SCROLLINFO in{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(window, bar, &in, redraw);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  const SCROLLINFO* info = InfoOf(window, bar);
  return info ? info->nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw) {
  if (!InfoOf(window, bar)) return FALSE;
  const SCROLLINFO in{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
  SetScrollInfo(window, bar, &in, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, LPINT min, LPINT max) {
  const SCROLLINFO* info = InfoOf(window, bar);
  if (!info) return FALSE;
  if (min) *min = info->nMin;
  if (max) *max = info->nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  auto w = FindWindow(window);
  if (!w) return FALSE;
  if (bar == SB_CTL) return ShowWindow(window, show ? SW_SHOW : SW_HIDE), TRUE;
  // A bar value other than SB_HORZ and SB_VERT selects both style bits.
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
  if (show)
    w->style |= bits;
  else
    w->style &= ~bits;
  return TRUE;
}
