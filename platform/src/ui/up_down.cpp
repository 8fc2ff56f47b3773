// The up-down control: a position in a range, moved by its arrows after
// UDN_DELTAPOS lets it, shown in its buddy window.
#include <algorithm>
#include <string>

#include <win/commctrl.h>

#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Keeps a position inside a range, moves it one unit at a time by mouse or arrow key, and shows it
// as text in a buddy window. UpDownProc fetches the control's state for each message and hands
// arrow input to Step, which reads the buddy first so that typed text counts, asks the parent,
// then writes the result back and sends the scroll messages. Attach ties the buddy; without one
// the two text helpers return early. Positions are held to the range wherever they are set, and
// the range itself may run in either direction.
class UpDownState : public ControlState {
 public:
  int low = 100;  // the control's default range runs down from 100 to 0
  int high = 0;
  int pos = 0;
  HWND buddy = nullptr;
  int pressed = 0;  // +1 upper arrow, -1 lower arrow
};

// Works for a range in either direction: with low 100 and high 0, a position of 150 becomes 100.
// std::clamp needs its bounds in ascending order, hence the min and max.
int Clamp(const UpDownState& state, int pos) {
  return std::clamp(pos, std::min(state.low, state.high), std::max(state.low, state.high));
}

void ShowInBuddy(HWND control, const UpDownState& state) {
  if (!state.buddy || !(StyleOf(control) & UDS_SETBUDDYINT)) return;
  const std::string digits = std::to_string(state.pos);
  const bool grouped = !(StyleOf(control) & UDS_NOTHOUSANDS);
  const size_t sign = state.pos < 0 ? 1 : 0;
  std::u16string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    const size_t left = digits.size() - i;
    // Comparing with the sign's place keeps a comma from following the minus: -123456 has six
    // characters left at index 1, yet comes out as -123,456.
    if (grouped && i > sign && left % 3 == 0) text.push_back(u',');
    text.push_back(static_cast<char16_t>(digits[i]));
  }
  SetWindowTextW(state.buddy, text.c_str());
}

// The position the buddy shows, when it shows a number.
void ReadBuddy(HWND control, UpDownState& state) {
  if (!state.buddy || !(StyleOf(control) & UDS_SETBUDDYINT)) return;
  WCHAR text[32] = {};
  GetWindowTextW(state.buddy, text, 32);
  std::string digits;
  // Commas are skipped, which undoes the grouping of ShowInBuddy, and a minus counts at the front
  // alone. Another character ends the read with the position untouched, so "1,250" gives 1250
  // while "12a" changes nothing.
  for (const WCHAR* c = text; *c; ++c)
    if ((*c >= u'0' && *c <= u'9') || (*c == u'-' && digits.empty()))
      digits.push_back(static_cast<char>(*c));
    else if (*c != u',')
      return;
  if (digits.empty() || digits == "-") return;
  state.pos = Clamp(state, static_cast<int>(std::clamp(std::stoll(digits), -0x7FFFFFFFLL, 0x7FFFFFFFLL)));
}

// One step of an arrow: +1 moves towards the range's second end.
void Step(HWND control, UpDownState& state, int direction) {
  ReadBuddy(control, state);
  // On a descending range the sign flips: with 100 as the first end and 0 as the second, direction
  // +1 takes 40 to 39.
  const int delta = state.high >= state.low ? direction : -direction;
  NMUPDOWN change{{}, state.pos, delta};
  // A nonzero reply cancels the step. Otherwise iDelta is read back from the structure, because
  // the parent may have changed it.
  if (NotifyParent(control, &change.hdr, UDN_DELTAPOS)) return;
  long long next = static_cast<long long>(state.pos) + change.iDelta;
  const int lo = std::min(state.low, state.high);
  const int hi = std::max(state.low, state.high);
  // An overshoot of any size lands exactly on an end: in 0 to 10, stepping up from 10 gives 0 with
  // UDS_WRAP and stays at 10 without it.
  if (next > hi) next = (StyleOf(control) & UDS_WRAP) ? lo : hi;
  if (next < lo) next = (StyleOf(control) & UDS_WRAP) ? hi : lo;
  state.pos = static_cast<int>(next);
  ShowInBuddy(control, state);
  const UINT scroll = (StyleOf(control) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  // The position is cut to 16 bits in this message; a parent with a wider range must ask for it
  // with UDM_GETPOS32.
  SendMessageW(GetParent(control), scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(state.pos)),
               reinterpret_cast<LPARAM>(control));
  SendMessageW(GetParent(control), scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(state.pos)),
               reinterpret_cast<LPARAM>(control));
}

// A null buddy just unties the old one. The corner is worked out in the client coordinates of the
// buddy's parent and then places both windows, so the control has to share that parent.
void Attach(HWND control, UpDownState& state, HWND buddy) {
  state.buddy = buddy;
  if (!buddy) return;
  const DWORD style = StyleOf(control);
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // The arrows sit on the buddy's edge, which gives up their width.
    RECT b{};
    GetWindowRect(buddy, &b);
    POINT corner{b.left, b.top};
    ScreenToClient(GetParent(buddy), &corner);
    RECT self{};
    GetWindowRect(control, &self);
    const LONG width = self.right - self.left;
    const LONG height = b.bottom - b.top;
    // A buddy 100 wide beside arrows 16 wide shrinks to 84; one narrower than the arrows ends at
    // 0, not below.
    const LONG buddy_width = std::max<LONG>(b.right - b.left - width, 0);
    if (style & UDS_ALIGNRIGHT) {
      SetWindowPos(buddy, nullptr, 0, 0, buddy_width, height, SWP_NOMOVE | SWP_NOZORDER);
      SetWindowPos(control, nullptr, corner.x + buddy_width, corner.y, width, height, SWP_NOZORDER);
    } else {
      SetWindowPos(buddy, nullptr, corner.x + width, corner.y, buddy_width, height, SWP_NOZORDER);
      SetWindowPos(control, nullptr, corner.x, corner.y, width, height, SWP_NOZORDER);
    }
  }
  ShowInBuddy(control, state);
}

void PaintUpDown(HWND control) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(control, &paint);
  const auto& state = EnsureState<UpDownState>(control);
  RECT client{};
  GetClientRect(control, &client);
  const bool horizontal = StyleOf(control) & UDS_HORZ;
  RECT first = client;
  RECT second = client;
  if (horizontal)
    first.right = second.left = (client.left + client.right) / 2;
  else
    first.bottom = second.top = (client.top + client.bottom) / 2;
  const COLORREF ink = GetSysColor(IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  FillSolid(dc, first, GetSysColor(COLOR_3DFACE));
  FillSolid(dc, second, GetSysColor(COLOR_3DFACE));
  // The first half is the upper or the left arrow, and left is the -1 direction, so the value to
  // compare with depends on the orientation.
  DrawEdge3d(dc, first, state.pressed == (horizontal ? -1 : 1));
  DrawEdge3d(dc, second, state.pressed == (horizontal ? 1 : -1));
  DrawArrow(dc, first, horizontal ? Arrow::kLeft : Arrow::kUp, ink);
  DrawArrow(dc, second, horizontal ? Arrow::kRight : Arrow::kDown, ink);
  EndPaint(control, &paint);
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& state = EnsureState<UpDownState>(control);
  switch (message) {
    case WM_CREATE:
      // The window is already linked below its earlier siblings when WM_CREATE arrives, so the
      // previous one is normally the control created just before it.
      if (StyleOf(control) & UDS_AUTOBUDDY) Attach(control, state, GetWindow(control, GW_HWNDPREV));
      return 0;
    case UDM_SETRANGE:
      // The first end travels in the high word and the second in the low word. The cast through
      // SHORT keeps the sign, so 0xFFFF means -1.
      state.low = static_cast<SHORT>(HIWORD(lparam));
      state.high = static_cast<SHORT>(LOWORD(lparam));
      state.pos = Clamp(state, state.pos);
      return 0;
    case UDM_SETRANGE32:
      state.low = static_cast<int>(wparam);
      state.high = static_cast<int>(lparam);
      state.pos = Clamp(state, state.pos);
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(state.high), static_cast<WORD>(state.low));
    case UDM_GETRANGE32:
      if (wparam) *reinterpret_cast<int*>(wparam) = state.low;
      if (lparam) *reinterpret_cast<int*>(lparam) = state.high;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = state.pos;
      state.pos = Clamp(state, message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lparam)) : static_cast<int>(lparam));
      ShowInBuddy(control, state);
      return old;
    }
    // When the buddy's text is no number, the last known position is answered, still with a high
    // word of 0.
    case UDM_GETPOS: ReadBuddy(control, state); return MAKELONG(static_cast<WORD>(state.pos), 0);
    case UDM_GETPOS32:
      ReadBuddy(control, state);
      if (lparam) *reinterpret_cast<BOOL*>(lparam) = FALSE;
      return state.pos;
    case UDM_SETBUDDY: {
      HWND old = state.buddy;
      Attach(control, state, reinterpret_cast<HWND>(wparam));
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(state.buddy);
    case WM_LBUTTONDOWN: {
      RECT client{};
      GetClientRect(control, &client);
      const bool horizontal = StyleOf(control) & UDS_HORZ;
      // Client y grows downwards, so the +1 arrow is the smaller half of a vertical control but
      // the larger half of a horizontal one.
      const bool up = horizontal ? GET_X_LPARAM(lparam) >= client.right / 2 : GET_Y_LPARAM(lparam) < client.bottom / 2;
      state.pressed = up ? 1 : -1;
      Step(control, state, up ? 1 : -1);
      return 0;
    }
    case WM_LBUTTONUP: state.pressed = 0; return 0;
    case WM_KEYDOWN:
      if (wparam == VK_UP || wparam == VK_DOWN) Step(control, state, wparam == VK_UP ? 1 : -1);
      return 0;
    // PaintUpDown fills both halves itself, so there is nothing to erase first.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintUpDown(control); return 0;
  }
  return DefWindowProcW(control, message, wparam, lparam);
}

}  // namespace qvplat::ui
