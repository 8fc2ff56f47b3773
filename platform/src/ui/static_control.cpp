// The "Static" class: labels, rectangles, frames, etched lines and pictures.
#include "ui/controls.h"
#include "ui/icon.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Draws a label, rectangle, frame, etched line or picture, as the style's type bits choose.
// StaticProc keeps the picture handle and its type in StaticState, and FitToImage resizes the
// control when a picture is set. PaintStatic handles solid shapes, owner drawing and etched lines
// first, each with its own exit, then fills the background and draws the picture or text.
// ImageSize serves both fitting and painting, so the two agree on the size.
class StaticState : public ControlState {
 public:
  HANDLE image = nullptr;
  UINT image_type = IMAGE_BITMAP;
};

// A picture at the top left, or centred: a bitmap as it is, an icon
// blended over the background at its own size.
std::optional<SIZE> ImageSize(const StaticState& state) {
  if (state.image_type == IMAGE_ICON) return IconSize(static_cast<HICON>(state.image));
  BITMAP info{};
  // A null handle or one that is not a bitmap gives no size, and both callers then do nothing.
  if (!state.image || GetObjectType(state.image) != OBJ_BITMAP || !GetObjectW(state.image, sizeof(info), &info))
    return std::nullopt;
  // A negative height, as in a top-down bitmap, is turned positive: -32 gives 32.
  return SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

void PaintImage(HDC dc, const StaticState& state, const RECT& client, bool centered) {
  const auto image = ImageSize(state);
  if (!image) return;
  const SIZE size = *image;
  const bool icon = state.image_type == IMAGE_ICON;
  LONG x = client.left;
  LONG y = client.top;
  if (centered) {
    // A picture larger than the control gets a negative offset and loses both sides equally: 32
    // pixels in a width of 20 start at -6.
    x += (client.right - client.left - size.cx) / 2;
    y += (client.bottom - client.top - size.cy) / 2;
  }
  if (icon) {
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
    DrawIconEx(dc, x, y, static_cast<HICON>(state.image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, state.image);
  BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
  // The bitmap is taken out of the DC before the DC is deleted, so that it is free to be selected
  // elsewhere.
  SelectObject(source, old);
  DeleteDC(source);
}

// A picture control takes the size of its picture unless it centres it or
// keeps its own size.
void FitToImage(HWND control, const StaticState& state) {
  if (StyleOf(control) & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) return;
  const auto size = ImageSize(state);
  if (size) SetWindowPos(control, nullptr, 0, 0, size->cx, size->cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Builds the DrawTextW format. SS_CENTERIMAGE is an extra bit that centres one line vertically,
// while the type bits choose alignment and wrapping; unlisted types are drawn left-aligned and
// wrapped.
UINT TextFormat(DWORD style) {
  UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
  if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return format | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT: return format | DT_RIGHT | DT_WORDBREAK;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return format | DT_LEFT | DT_SINGLELINE;
  }
  return format | DT_LEFT | DT_WORDBREAK;
}

void PaintStatic(HWND control) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(control, &paint);
  auto w = PeekWindow(control);
  const auto& state = EnsureState<StaticState>(control);
  RECT client{};
  GetClientRect(control, &client);
  const DWORD style = w->style;
  const DWORD kind = style & SS_TYPEMASK;
  struct Solid {
    DWORD kind;
    int color;
    bool frame;
  };
  constexpr Solid solids[] = {
      {SS_BLACKRECT, COLOR_WINDOWFRAME, false}, {SS_GRAYRECT, COLOR_3DSHADOW, false},
      {SS_WHITERECT, COLOR_WINDOW, false},      {SS_BLACKFRAME, COLOR_WINDOWFRAME, true},
      {SS_GRAYFRAME, COLOR_3DSHADOW, true},     {SS_WHITEFRAME, COLOR_WINDOW, true},
  };
  // A solid shape needs no colours from the parent, so it is finished here. This exit, like the
  // others below, must call EndPaint to match BeginPaint.
  for (const Solid& s : solids) {
    if (s.kind != kind) continue;
    if (s.frame)
      FrameSolid(dc, client, GetSysColor(s.color));
    else
      FillSolid(dc, client, GetSysColor(s.color));
    EndPaint(control, &paint);
    return;
  }
  if (kind == SS_OWNERDRAW) {
    DRAWITEMSTRUCT item{ODT_STATIC, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, 0, control, dc, client, 0};
    // The parent draws the whole item, using the DC and rectangle in the structure, so both must
    // stay valid until SendMessageW returns.
    SendMessageW(GetParent(control), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    EndPaint(control, &paint);
    return;
  }
  // Must come before the text is drawn: the parent may set the text colour in this DC, and
  // GetTextColor reads it back below.
  HBRUSH background = ControlColors(control, dc, WM_CTLCOLORSTATIC);
  if (kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT || kind == SS_ETCHEDFRAME) {
    RECT r = client;
    const UINT sides = kind == SS_ETCHEDHORZ ? BF_TOP : kind == SS_ETCHEDVERT ? BF_LEFT : BF_RECT;
    DrawEdge(dc, &r, EDGE_ETCHED, sides);
    EndPaint(control, &paint);
    return;
  }
  FillRect(dc, &client, background);
  if (kind == SS_BITMAP || kind == SS_ICON) {
    PaintImage(dc, state, client, (style & SS_CENTERIMAGE) != 0);
  } else {
    const COLORREF ink = IsWindowEnabled(control) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    DrawControlText(dc, control, w->text, client, TextFormat(style), ink);
  }
  // Drawn last, so that the picture or text does not cover the edge.
  if (style & SS_SUNKEN) DrawEdge3d(dc, client, true);
  EndPaint(control, &paint);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto font = HandleFontMessage(control, message, wparam, lparam)) return *font;
  auto& state = EnsureState<StaticState>(control);
  switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE:
    case STM_SETICON: {
      // The previous handle goes back to the caller and is not deleted here, so its owner can free
      // it.
      HANDLE old = state.image;
      // STM_SETICON carries the handle in wparam; STM_SETIMAGE carries the type there and the
      // handle in lparam.
      state.image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wparam : lparam);
      state.image_type = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wparam);
      FitToImage(control, state);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON: return reinterpret_cast<LRESULT>(state.image);
    case WM_LBUTTONDOWN:
      // Without SS_NOTIFY a click is swallowed and the parent hears nothing.
      if (StyleOf(control) & SS_NOTIFY) NotifyParent(control, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(control) & SS_NOTIFY) NotifyParent(control, STN_DBLCLK);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintStatic(control); return 0;
  }
  return DefWindowProcW(control, message, wparam, lparam);
}

}  // namespace qvplat::ui
