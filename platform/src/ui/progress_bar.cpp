// The progress bar: a range, a position and a step, drawn as a filled bar.
#include <algorithm>

#include <win/commctrl.h>

#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Keeps a position inside a range for a bar window and paints the covered share of the client
// area. ProgressBarProc turns PBM_ messages into changes of the window's ProgressState, and
// PaintProgressBar reads that same state. New positions go through MoveTo, so pos lies between low
// and high whenever the bar is painted.
class ProgressState : public ControlState {
 public:
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
};

// Sets the position inside the range and answers the old one.
LRESULT MoveTo(ProgressState& state, long long pos) {
  const int old = state.pos;
  state.pos = static_cast<int>(std::clamp<long long>(pos, state.low, state.high));
  return old;
}

void PaintProgressBar(HWND bar) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(bar, &paint);
  const auto& state = EnsureState<ProgressState>(bar);
  RECT client{};
  GetClientRect(bar, &client);
  FillSolid(dc, client, GetSysColor(COLOR_3DFACE));
  // An empty range such as 5..5 gives a span of 1, so the divisions below never divide by zero.
  const long long span = std::max(state.high - state.low, 1);
  const bool vertical = StyleOf(bar) & PBS_VERTICAL;
  RECT done = client;
  // A vertical bar fills upwards: 200 pixels high with range 0..100 and position 25, top becomes
  // bottom - 50.
  if (vertical)
    done.top = client.bottom - static_cast<LONG>((client.bottom - client.top) * (state.pos - state.low) / span);
  else
    done.right = client.left + static_cast<LONG>((client.right - client.left) * (state.pos - state.low) / span);
  FillSolid(dc, done, GetSysColor(COLOR_HIGHLIGHT));
  EndPaint(bar, &paint);
}

}  // namespace

LRESULT CALLBACK ProgressBarProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& state = EnsureState<ProgressState>(bar);
  switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELONG(static_cast<WORD>(state.low), static_cast<WORD>(state.high));
      state.low = message == PBM_SETRANGE ? LOWORD(lparam) : static_cast<int>(wparam);
      state.high = message == PBM_SETRANGE ? HIWORD(lparam) : static_cast<int>(lparam);
      if (state.high < state.low) std::swap(state.low, state.high);
      // Moving the position to itself clamps it to the new range: 80 becomes 50 when the range
      // shrinks to 0..50.
      MoveTo(state, state.pos);
      return old;
    }
    case PBM_GETRANGE: {
      if (auto* range = reinterpret_cast<PBRANGE*>(lparam)) *range = PBRANGE{state.low, state.high};
      return wparam ? state.low : state.high;
    }
    case PBM_SETPOS: return MoveTo(state, static_cast<int>(wparam));
    case PBM_DELTAPOS: return MoveTo(state, static_cast<long long>(state.pos) + static_cast<int>(wparam));
    case PBM_SETSTEP: {
      const int old = state.step;
      state.step = static_cast<int>(wparam);
      return old;
    }
    case PBM_STEPIT: {
      const int old = state.pos;
      // With range 0..100, position 95 and step 10, the sum 105 becomes 0 + 5. Landing exactly on
      // 100 stays there, and a negative step stops at low.
      long long next = static_cast<long long>(state.pos) + state.step;
      // Stepping past the end starts again from the beginning.
      if (next > state.high) next = state.low + (next - state.high);
      MoveTo(state, next);
      return old;
    }
    case PBM_GETPOS: return state.pos;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintProgressBar(bar); return 0;
  }
  return DefWindowProcW(bar, message, wparam, lparam);
}

}  // namespace qvplat::ui
