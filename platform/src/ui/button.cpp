// The "Button" class: push buttons, check boxes, radio buttons, three-state
// boxes and group boxes, with their automatic styles.
#include <algorithm>

#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Keeps one ButtonState per window and lets the type bits of the window style decide how that
// state is drawn and changed. ButtonProc is the entry point: mouse and space-bar messages set
// `pushed`, and a release that counts ends in Click, which updates the check of the automatic
// kinds and then tells the parent. PaintButton reads the same state and hands the drawing to one
// painter by kind. The kind is read from the style on each message, so BM_SETSTYLE can turn one
// kind into another while the state stays.
class ButtonState : public ControlState {
 public:
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  HANDLE image = nullptr;
};

DWORD ButtonKind(HWND button) { return StyleOf(button) & BS_TYPEMASK; }

bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsCheckable(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE || IsRadio(kind);
}

// Brings the value into the range the kind allows before storing it: BST_INDETERMINATE (2) stays 2
// on a three-state box but becomes BST_CHECKED on a plain check box or radio button. On push
// buttons and group boxes the call changes nothing.
void SetCheckState(HWND button, UINT check) {
  auto& state = EnsureState<ButtonState>(button);
  const DWORD kind = ButtonKind(button);
  if (!IsCheckable(kind)) return;
  const bool three_state = kind == BS_3STATE || kind == BS_AUTO3STATE;
  state.check = check == BST_INDETERMINATE && three_state ? BST_INDETERMINATE : (check ? BST_CHECKED : BST_UNCHECKED);
  // A checked radio button is the one a Tab reaches in its group.
  if (IsRadio(kind)) SetStyle(button, state.check ? StyleOf(button) | WS_TABSTOP : StyleOf(button));
}

// The other automatic radio buttons of the button's group lose their check.
void UncheckGroup(HWND button) {
  auto w = PeekWindow(button);
  auto parent = w ? PeekWindow(w->parent) : nullptr;
  if (!parent) return;
  const auto& siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), button);
  // The group runs from the nearest WS_GROUP sibling at or before the button up to the next one.
  // With automatic radio buttons A (WS_GROUP), B, C, D (WS_GROUP) and a click on B, the walk goes
  // back to A, clears A and C, and stops at D.
  auto start = at;
  while (start != siblings.begin() && !(StyleOf(*start) & WS_GROUP)) --start;
  for (auto it = start; it != siblings.end(); ++it) {
    if (it != start && (StyleOf(*it) & WS_GROUP)) break;
    if (*it != button && ButtonKind(*it) == BS_AUTORADIOBUTTON) {
      if (auto* other = StateOf<ButtonState>(*it)) other->check = BST_UNCHECKED;
      // SetCheckState gave the clicked button WS_TABSTOP; taking it from the others leaves Tab a
      // single stop among the group's automatic radio buttons.
      SetStyle(*it, StyleOf(*it) & ~WS_TABSTOP);
    }
  }
}

// Only the automatic kinds change their own check; the rest just report the click, and the parent
// can change the check with BM_SETCHECK. The notification goes last so that a parent asking
// BM_GETCHECK in its BN_CLICKED handler gets the new value.
void Click(HWND button) {
  auto& state = EnsureState<ButtonState>(button);
  switch (ButtonKind(button)) {
    case BS_AUTOCHECKBOX: SetCheckState(button, state.check ? BST_UNCHECKED : BST_CHECKED); break;
    // Steps 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    case BS_AUTO3STATE: SetCheckState(button, (state.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheckState(button, BST_CHECKED);
      UncheckGroup(button);
      break;
  }
  NotifyParent(button, BN_CLICKED);
}

LRESULT DialogCode(HWND button) {
  switch (ButtonKind(button)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
  }
  return DLGC_BUTTON;
}

UINT TextFormat(DWORD style, UINT horizontal) {
  UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask as well as a case. With
  // neither bit set the caller's default applies: centred for push buttons, left for check boxes
  // and radio buttons.
  switch (style & BS_CENTER) {
    case BS_LEFT: return format | DT_LEFT;
    case BS_RIGHT: return format | DT_RIGHT;
    case BS_CENTER: return format | DT_CENTER;
  }
  return format | horizontal;
}

void PaintPush(HWND button, HDC dc, const ButtonState& state, const RECT& client, const std::u16string& text) {
  const DWORD style = StyleOf(button);
  ControlColors(button, dc, WM_CTLCOLORBTN);
  FillSolid(dc, client, GetSysColor(COLOR_3DFACE));
  RECT r = client;
  if (ButtonKind(button) == BS_DEFPUSHBUTTON) {
    FrameSolid(dc, r, GetSysColor(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  r = DrawEdge3d(dc, r, state.pushed);
  if (state.pushed) OffsetRect(&r, 1, 1);
  const COLORREF ink = GetSysColor(IsWindowEnabled(button) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  DrawControlText(dc, button, text, r, TextFormat(style, DT_CENTER), ink);
  if (state.focused) {
    InflateRect(&r, -2, -2);
    DrawFocusRect(dc, &r);
  }
}

void PaintCheck(HWND button, HDC dc, const ButtonState& state, const RECT& client, const std::u16string& text) {
  const DWORD style = StyleOf(button);
  HBRUSH background = ControlColors(button, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, background);
  const int size = GetSystemMetrics(SM_CXMENUCHECK);
  const LONG top = client.top + (client.bottom - client.top - size) / 2;
  const bool box_right = (style & BS_LEFTTEXT) != 0;
  const LONG left = box_right ? client.right - size : client.left;
  const RECT box{left, top, left + size, top + size};
  const bool enabled = IsWindowEnabled(button);
  if (IsRadio(ButtonKind(button))) {
    HBRUSH white = CreateSolidBrush(GetSysColor(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    HPEN outline = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    HGDIOBJ old_brush = SelectObject(dc, white);
    HGDIOBJ old_pen = SelectObject(dc, outline);
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (state.check) {
      HBRUSH dot = CreateSolidBrush(GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
      SelectObject(dc, dot);
      SelectObject(dc, GetStockObject(NULL_PEN));
      // For a size of 13 the inset is 4. The 1 added at the right and bottom below makes up for
      // the null pen, with which GDI draws a shape one pixel smaller.
      const int inset = size * 4 / 13;  // the dot's distance from the circle's edge
      Ellipse(dc, box.left + inset, box.top + inset, box.right - inset + 1, box.bottom - inset + 1);
      // GDI does not delete a brush that is selected into a device context, so `white` goes back
      // in before `dot` is deleted.
      SelectObject(dc, white);
      DeleteObject(dot);
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
    DeleteObject(white);
    DeleteObject(outline);
  } else {
    FillSolid(dc, box, GetSysColor(state.check == BST_INDETERMINATE || !enabled ? COLOR_3DFACE : COLOR_WINDOW));
    DrawEdge3d(dc, box, true);
    if (state.check)
      DrawCheckMark(dc, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2},
                    GetSysColor(state.check == BST_CHECKED && enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  }
  RECT label = client;
  if (box_right)
    label.right = box.left - 4;
  else
    label.left = box.right + 4;
  DrawControlText(dc, button, text, label, TextFormat(style, DT_LEFT),
                  GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  if (state.focused) {
    SIZE extent = MeasureControlText(button, text);
    RECT focus{label.left - 1, (client.top + client.bottom - extent.cy) / 2 - 1,
               std::min(label.left + extent.cx + 1, label.right), (client.top + client.bottom + extent.cy) / 2 + 1};
    DrawFocusRect(dc, &focus);
  }
}

void PaintGroup(HWND button, HDC dc, const RECT& client, const std::u16string& text) {
  HBRUSH background = ControlColors(button, dc, WM_CTLCOLORSTATIC);
  const int line = LineHeight(button);
  // The frame starts half a line down so that the caption sits across its top edge; the second
  // frame, one pixel right and down in the highlight colour, makes the line look etched.
  RECT frame{client.left, client.top + line / 2, client.right, client.bottom};
  FrameSolid(dc, frame, GetSysColor(COLOR_3DSHADOW));
  OffsetRect(&frame, 1, 1);
  FrameSolid(dc, frame, GetSysColor(COLOR_3DHIGHLIGHT));
  // Without a caption the top edge stays unbroken; with one, the fill below wipes the piece of the
  // edge behind the text.
  if (text.empty()) return;
  const SIZE extent = MeasureControlText(button, text);
  const RECT label{client.left + 8, client.top, client.left + 8 + extent.cx + 4, client.top + line};
  FillRect(dc, &label, background);
  DrawControlText(dc, button, text, RECT{label.left + 2, label.top, label.right, label.bottom},
                  DT_SINGLELINE | DT_LEFT | DT_TOP,
                  GetSysColor(IsWindowEnabled(button) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
}

void PaintOwnerDrawn(HWND button, HDC dc, const ButtonState& state, const RECT& client) {
  UINT item_state = 0;
  if (state.pushed) item_state |= ODS_SELECTED;
  if (state.focused) item_state |= ODS_FOCUS;
  if (!IsWindowEnabled(button)) item_state |= ODS_DISABLED;
  DRAWITEMSTRUCT item{
      ODT_BUTTON, static_cast<UINT>(ControlId(button)), 0, ODA_DRAWENTIRE, item_state, button, dc, client, 0};
  SendMessageW(GetParent(button), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

bool ReleasedOver(HWND button, LPARAM at) {
  RECT client{};
  GetClientRect(button, &client);
  // The coordinates are signed: under mouse capture a release left of or above the button arrives
  // as a negative number and must fail the test.
  const int x = GET_X_LPARAM(at);
  const int y = GET_Y_LPARAM(at);
  // BM_CLICK presses at the origin, which counts even on an empty button.
  return x >= 0 && y >= 0 && x < std::max<LONG>(client.right, 1) && y < std::max<LONG>(client.bottom, 1);
}

void PaintButton(HWND button) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(button, &paint);
  auto w = PeekWindow(button);
  const ButtonState& state = EnsureState<ButtonState>(button);
  RECT client{};
  GetClientRect(button, &client);
  const DWORD kind = ButtonKind(button);
  if (kind == BS_OWNERDRAW)
    PaintOwnerDrawn(button, dc, state, client);
  else if (kind == BS_GROUPBOX)
    PaintGroup(button, dc, client, w->text);
  else if (IsCheckable(kind))
    PaintCheck(button, dc, state, client, w->text);
  else
    PaintPush(button, dc, state, client, w->text);
  EndPaint(button, &paint);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto font = HandleFontMessage(button, message, wparam, lparam)) return *font;
  auto& state = EnsureState<ButtonState>(button);
  const DWORD kind = ButtonKind(button);
  switch (message) {
    case WM_GETDLGCODE: return DialogCode(button);
    case BM_GETCHECK: return IsCheckable(kind) ? state.check : BST_UNCHECKED;
    case BM_SETCHECK: SetCheckState(button, static_cast<UINT>(wparam)); return 0;
    // The check takes the low two bits (0 to 2), which leaves BST_PUSHED and BST_FOCUS free to be
    // added; SetCheckState keeps it in that range.
    case BM_GETSTATE: return state.check | (state.pushed ? BST_PUSHED : 0) | (state.focused ? BST_FOCUS : 0);
    case BM_SETSTATE: state.pushed = wparam != 0; return 0;
    // Replaces just the type bits, so other style bits sent along in wparam are dropped.
    case BM_SETSTYLE: SetStyle(button, (StyleOf(button) & ~BS_TYPEMASK) | (wparam & BS_TYPEMASK)); return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(state.image);
    case BM_SETIMAGE: {
      HANDLE old = state.image;
      state.image = reinterpret_cast<HANDLE>(lparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_CLICK:
      if (!IsWindowEnabled(button)) return 0;
      // Goes through the same messages as a real click, so focus, capture and the check change in
      // the same way; a group box ignores the press and therefore does not click.
      SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(button, WM_LBUTTONUP, 0, 0);
      return 0;
    case WM_LBUTTONDBLCLK:
      // Other kinds treat the second press of a quick pair as an ordinary press, so two fast
      // clicks on an automatic check box toggle it twice.
      if (kind == BS_OWNERDRAW || IsRadio(kind) || (StyleOf(button) & BS_NOTIFY)) {
        NotifyParent(button, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (kind == BS_GROUPBOX) return 0;
      SetFocus(button);
      state.pushed = true;
      SetCapture(button);
      return 0;
    case WM_LBUTTONUP:
      if (!state.pushed) return 0;
      // Cleared before Click runs, so the parent's handler sees the button released, and nothing
      // here touches `state` once the parent has been called.
      state.pushed = false;
      ReleaseCapture();
      // A press that ends off the button is taken back.
      if (ReleasedOver(button, lparam)) Click(button);
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_SPACE && kind != BS_GROUPBOX) state.pushed = true;
      return 0;
    case WM_KEYUP:
      if (wparam != VK_SPACE || !state.pushed) return 0;
      state.pushed = false;
      Click(button);
      return 0;
    case WM_CHAR: return 0;
    case WM_SETFOCUS:
      state.focused = true;
      if (StyleOf(button) & BS_NOTIFY) NotifyParent(button, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      // Losing the focus cancels a press, so a space bar released later does not click.
      state.pushed = false;
      if (StyleOf(button) & BS_NOTIFY) NotifyParent(button, BN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintButton(button); return 0;
  }
  return DefWindowProcW(button, message, wparam, lparam);
}

}  // namespace qvplat::ui
