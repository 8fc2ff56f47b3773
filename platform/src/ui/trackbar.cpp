// The trackbar: a thumb on a range, moved by lines and pages with
// WM_HSCROLL or WM_VSCROLL to the parent after each move.
#include <algorithm>

#include <win/commctrl.h>

#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Keeps a position within a range and tells the parent when the keys move it. TrackbarProc fetches
// the window's TrackbarState; the TBM_ messages read or set it without a word to the parent, while
// key presses are translated to scroll codes and go through Move, which stores the new position
// and then sends the scroll messages. PaintTrackbar draws ticks and thumb from the same state,
// mapping the range onto the channel's width.
class TrackbarState : public ControlState {
 public:
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
  int tick_frequency = 1;
  bool focused = false;
};

void Move(HWND bar, TrackbarState& state, WORD code) {
  struct Step {
    WORD code;
    long long to;
  };
  // The targets are worked out in long long, so that a step from a position near the limits of int
  // can't overflow before it is clamped.
  const Step steps[] = {{TB_LINEUP, static_cast<long long>(state.pos) - state.line},
                        {TB_LINEDOWN, static_cast<long long>(state.pos) + state.line},
                        {TB_PAGEUP, static_cast<long long>(state.pos) - state.page},
                        {TB_PAGEDOWN, static_cast<long long>(state.pos) + state.page},
                        {TB_TOP, state.min},
                        {TB_BOTTOM, state.max}};
  for (const Step& s : steps) {
    if (s.code != code) continue;
    // Stored before the messages go out, so the parent can read the new position with TBM_GETPOS.
    // The messages are sent even when the clamp left the thumb where it was.
    state.pos = static_cast<int>(std::clamp<long long>(s.to, state.min, state.max));
    const UINT scroll = (StyleOf(bar) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessageW(GetParent(bar), scroll, code, reinterpret_cast<LPARAM>(bar));
    // Each key press is a whole move of its own, so the end of tracking follows at once.
    SendMessageW(GetParent(bar), scroll, TB_ENDTRACK, reinterpret_cast<LPARAM>(bar));
  }
}

void PaintTrackbar(HWND bar) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(bar, &paint);
  const auto& state = EnsureState<TrackbarState>(bar);
  RECT client{};
  GetClientRect(bar, &client);
  HBRUSH background = ControlColors(bar, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, background);
  const LONG margin = 8;
  const LONG mid = client.top + 10;
  // The margin of 8 leaves room for the thumb, which reaches 5 to 6 pixels past the channel at
  // either end of the range.
  const RECT channel{client.left + margin, mid - 2, client.right - margin, mid + 2};
  DrawEdge3d(dc, channel, true);
  // At least 1, as it divides below and a range may hold a single value.
  const long long span = std::max(state.max - state.min, 1);
  const LONG width = channel.right - channel.left;
  // The step is at least 1, so a tick frequency of 0 can't keep the loop at its first value for
  // ever.
  if (StyleOf(bar) & TBS_AUTOTICKS)
    for (long long v = state.min; v <= state.max; v += std::max(state.tick_frequency, 1)) {
      const LONG x = channel.left + static_cast<LONG>(width * (v - state.min) / span);
      FillSolid(dc, RECT{x, mid + 8, x + 1, mid + 11}, GetSysColor(COLOR_BTNTEXT));
    }
  // In a channel 200 wide with the range 0 to 100, position 25 lies 50 pixels from the left end.
  const LONG x = channel.left + static_cast<LONG>(width * (state.pos - state.min) / span);
  const RECT thumb{x - 5, mid - 8, x + 6, mid + 8};
  FillSolid(dc, thumb, GetSysColor(state.focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
  DrawEdge3d(dc, thumb, false);
  EndPaint(bar, &paint);
}

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& state = EnsureState<TrackbarState>(bar);
  // The ends of the range can be set one at a time, so min may pass max for a while. std::clamp
  // needs ordered bounds, hence the upper one is raised to min: with min 200 and max still 100,
  // the position becomes 200.
  auto clamp_pos = [&] { state.pos = std::clamp(state.pos, state.min, std::max(state.min, state.max)); };
  switch (message) {
    case TBM_GETPOS: return state.pos;
    case TBM_SETPOS:
      state.pos = static_cast<int>(lparam);
      clamp_pos();
      return 0;
    case TBM_SETRANGE:
      // Both ends travel as signed 16-bit halves; without the cast to SHORT a low word of 0xFFF6
      // would read as 65526 instead of -10.
      state.min = static_cast<SHORT>(LOWORD(lparam));
      state.max = static_cast<SHORT>(HIWORD(lparam));
      clamp_pos();
      return 0;
    case TBM_SETRANGEMIN:
      state.min = static_cast<int>(lparam);
      clamp_pos();
      return 0;
    case TBM_SETRANGEMAX:
      state.max = static_cast<int>(lparam);
      clamp_pos();
      return 0;
    case TBM_GETRANGEMIN: return state.min;
    case TBM_GETRANGEMAX: return state.max;
    case TBM_SETTICFREQ: state.tick_frequency = static_cast<int>(wparam); return 0;
    case TBM_SETPAGESIZE: {
      const int old = state.page;
      state.page = static_cast<int>(lparam);
      return old;
    }
    case TBM_GETPAGESIZE: return state.page;
    case TBM_SETLINESIZE: {
      const int old = state.line;
      state.line = static_cast<int>(lparam);
      return old;
    }
    case TBM_GETLINESIZE: return state.line;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      struct Key {
        WPARAM key;
        WORD code;
      };
      constexpr Key keys[] = {{VK_LEFT, TB_LINEUP},   {VK_UP, TB_LINEUP},    {VK_RIGHT, TB_LINEDOWN},
                              {VK_DOWN, TB_LINEDOWN}, {VK_PRIOR, TB_PAGEUP}, {VK_NEXT, TB_PAGEDOWN},
                              {VK_HOME, TB_TOP},      {VK_END, TB_BOTTOM}};
      // Other keys match no entry and change nothing. Left and Up share one code, as do Right and
      // Down, so the keys work alike in both directions of the bar.
      for (const Key& k : keys)
        if (k.key == wparam) Move(bar, state, k.code);
      return 0;
    }
    case WM_LBUTTONDOWN: SetFocus(bar); return 0;
    case WM_SETFOCUS: state.focused = true; return 0;
    case WM_KILLFOCUS: state.focused = false; return 0;
    // Claims the background as erased, since painting fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintTrackbar(bar); return 0;
  }
  return DefWindowProcW(bar, message, wparam, lparam);
}

}  // namespace qvplat::ui
