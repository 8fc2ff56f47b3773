// The "ComboBox" class: simple, drop-down and drop-down-list boxes. The
// list is kept by the combo box itself; a person's pick goes through the
// drop-down with its notifications.
#include <algorithm>

#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/item_list.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

class ComboBoxState : public ControlState {
 public:
  bool UserSelect(HWND combo, int index) override;
  int FindItem(HWND, const std::u16string& text) override { return items.Find(-1, text, true); }

  ItemList items;
  int selection = -1;
  bool dropped = false;
  bool focused = false;
  size_t limit = 0x7FFFFFFE;
  int item_height = 0;
};

DWORD ComboKind(HWND combo) { return StyleOf(combo) & 3; }
bool Editable(HWND combo) { return ComboKind(combo) != CBS_DROPDOWNLIST; }

std::u16string& ComboText(HWND combo) { return PeekWindow(combo)->text; }

void Select(HWND combo, ComboBoxState& state, int index) {
  state.selection = state.items.Has(index) ? index : -1;
  ComboText(combo) = state.selection >= 0 ? state.items.At(state.selection).text : std::u16string();
}

void SetDropped(HWND combo, ComboBoxState& state, bool dropped) {
  if (ComboKind(combo) == CBS_SIMPLE || state.dropped == dropped) return;
  if (dropped) NotifyParent(combo, CBN_DROPDOWN);
  state.dropped = dropped;
  if (!dropped) NotifyParent(combo, CBN_CLOSEUP);
}

bool ComboBoxState::UserSelect(HWND combo, int index) {
  if (!items.Has(index)) return false;
  SetFocus(combo);
  if (ComboKind(combo) == CBS_SIMPLE) {
    Select(combo, *this, index);
    NotifyParent(combo, CBN_SELCHANGE);
    return true;
  }
  SetDropped(combo, *this, true);
  const bool changed = index != selection;
  Select(combo, *this, index);
  NotifyParent(combo, CBN_SELENDOK);
  SetDropped(combo, *this, false);
  if (changed) NotifyParent(combo, CBN_SELCHANGE);
  return true;
}

void TypeChar(HWND combo, ComboBoxState& state, WCHAR c) {
  if (!Editable(combo)) {
    // A letter picks the next item that starts with it.
    const int found = state.items.Find(state.selection, std::u16string(1, c), false);
    if (found >= 0 && found != state.selection) {
      Select(combo, state, found);
      NotifyParent(combo, CBN_SELCHANGE);
    }
    return;
  }
  std::u16string& text = ComboText(combo);
  if (c == VK_BACK) {
    if (text.empty()) return;
    text.pop_back();
  } else if (c >= 0x20) {
    if (text.size() >= state.limit) return;
    text.push_back(c);
  } else {
    return;
  }
  state.selection = -1;
  NotifyParent(combo, CBN_EDITUPDATE);
  NotifyParent(combo, CBN_EDITCHANGE);
}

void KeyDown(HWND combo, ComboBoxState& state, WPARAM key) {
  const int step = key == VK_DOWN ? 1 : key == VK_UP ? -1 : 0;
  if (!step || !state.items.Count()) return;
  const int next = std::clamp(state.selection + step, 0, state.items.Count() - 1);
  if (next == state.selection) return;
  Select(combo, state, next);
  NotifyParent(combo, CBN_SELCHANGE);
}

int FieldHeight(HWND combo) { return LineHeight(combo) + 8; }

void PaintComboBox(HWND combo) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(combo, &paint);
  auto& state = EnsureState<ComboBoxState>(combo);
  const bool enabled = IsWindowEnabled(combo);
  RECT client{};
  GetClientRect(combo, &client);
  HBRUSH parent_background = ControlColors(combo, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, parent_background);
  HBRUSH field_brush = ControlColors(combo, dc, Editable(combo) ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
  const COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT field{client.left, client.top, client.right, std::min<LONG>(client.bottom, client.top + FieldHeight(combo))};
  FillRect(dc, &field, enabled ? field_brush : GetSysColorBrush(COLOR_3DFACE));
  RECT inner = DrawEdge3d(dc, field, true);
  if (ComboKind(combo) != CBS_SIMPLE) {
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    RECT arrow{inner.right - button, inner.top, inner.right, inner.bottom};
    FillSolid(dc, arrow, GetSysColor(COLOR_3DFACE));
    DrawEdge3d(dc, arrow, state.dropped);
    DrawArrow(dc, arrow, Arrow::kDown, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    inner.right = arrow.left;
  }
  RECT text_rect{inner.left + 2, inner.top, inner.right - 1, inner.bottom};
  const bool highlight = !Editable(combo) && state.focused && enabled;
  if (highlight) {
    FillSolid(dc, RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1}, GetSysColor(COLOR_HIGHLIGHT));
  }
  DrawControlText(dc, combo, ComboText(combo), text_rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                  highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
  if (ComboKind(combo) == CBS_SIMPLE && client.bottom > field.bottom) {
    RECT list{client.left, field.bottom, client.right, client.bottom};
    FillSolid(dc, list, GetSysColor(COLOR_WINDOW));
    RECT rows = DrawEdge3d(dc, list, true);
    const int height = LineHeight(combo);
    for (int i = 0; i < state.items.Count() && rows.top + (i + 1) * height <= rows.bottom; ++i) {
      const RECT r{rows.left, rows.top + i * height, rows.right, rows.top + (i + 1) * height};
      const bool selected = i == state.selection;
      if (selected) FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
      DrawControlText(dc, combo, state.items.At(i).text, RECT{r.left + 2, r.top, r.right, r.bottom},
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    }
  }
  EndPaint(combo, &paint);
}

}  // namespace

// A drop-down box's window is its selection field; the height the creator
// gave is the dropped list's, and the scroll-bar styles are the list's too.
void FitToField(HWND combo) {
  if (ComboKind(combo) == CBS_SIMPLE) return;
  RECT r{};
  GetClientRect(combo, &r);
  SetWindowPos(combo, nullptr, 0, 0, r.right, FieldHeight(combo), SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT CALLBACK ComboBoxProc(HWND combo, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) SetStyle(combo, StyleOf(combo) & ~(WS_VSCROLL | WS_HSCROLL));
  if (auto font = HandleFontMessage(combo, message, wparam, lparam)) {
    if (message == WM_SETFONT) FitToField(combo);
    return *font;
  }
  auto& state = EnsureState<ComboBoxState>(combo);
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  const DWORD style = StyleOf(combo);
  switch (message) {
    case WM_CREATE: FitToField(combo); return 0;
    case CB_ADDSTRING: {
      const int at = state.items.Add(std::u16string(WideArg(reinterpret_cast<LPCWSTR>(lparam))), style & CBS_SORT);
      if (state.selection >= at) ++state.selection;
      return at;
    }
    case CB_INSERTSTRING: {
      const int at = state.items.Insert(index, std::u16string(WideArg(reinterpret_cast<LPCWSTR>(lparam))));
      if (at >= 0 && state.selection >= at) ++state.selection;
      return at < 0 ? CB_ERR : at;
    }
    case CB_DELETESTRING:
      if (!state.items.Remove(index)) return CB_ERR;
      if (state.selection == index)
        Select(combo, state, -1);
      else if (state.selection > index)
        --state.selection;
      return state.items.Count();
    case CB_RESETCONTENT:
      state.items.Clear();
      Select(combo, state, -1);
      return CB_OKAY;
    case CB_GETCOUNT: return state.items.Count();
    case CB_GETCURSEL: return state.selection;
    case CB_SETCURSEL: Select(combo, state, index); return state.selection == index ? index : CB_ERR;
    case CB_GETLBTEXT: return state.items.CopyText(index, reinterpret_cast<LPWSTR>(lparam));
    case CB_GETLBTEXTLEN:
      return state.items.Has(index) ? static_cast<LRESULT>(state.items.At(index).text.size()) : CB_ERR;
    case CB_GETITEMDATA: return state.items.Has(index) ? static_cast<LRESULT>(state.items.At(index).data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!state.items.Has(index)) return CB_ERR;
      state.items.At(index).data = static_cast<ULONG_PTR>(lparam);
      return CB_OKAY;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return state.items.Find(index, WideArg(reinterpret_cast<LPCWSTR>(lparam)), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      const int found = state.items.Find(index, WideArg(reinterpret_cast<LPCWSTR>(lparam)), false);
      if (found < 0) return CB_ERR;
      Select(combo, state, found);
      return found;
    }
    case CB_LIMITTEXT: state.limit = wparam ? wparam : 0x7FFFFFFE; return TRUE;
    case CB_SHOWDROPDOWN: SetDropped(combo, state, wparam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return state.dropped ? TRUE : FALSE;
    case CB_GETITEMHEIGHT: return index == -1 ? FieldHeight(combo) : LineHeight(combo);
    case CB_SETITEMHEIGHT: return CB_OKAY;
    case CB_GETEDITSEL: return 0;
    case CB_SETEDITSEL: return Editable(combo) ? TRUE : CB_ERR;
    case WM_SETTEXT: {
      const std::u16string text(WideArg(reinterpret_cast<LPCWSTR>(lparam)));
      if (Editable(combo)) {
        ComboText(combo) = text;
        state.selection = -1;
        return TRUE;
      }
      const int found = state.items.Find(-1, text, true);
      if (found < 0) return CB_ERR;
      Select(combo, state, found);
      return TRUE;
    }
    case WM_CHAR: TypeChar(combo, state, static_cast<WCHAR>(wparam)); return 0;
    case WM_KEYDOWN:
      if (wparam == VK_F1 + 3)  // F4
        SetDropped(combo, state, !state.dropped);
      else
        KeyDown(combo, state, wparam);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      SetFocus(combo);
      SetDropped(combo, state, !state.dropped);
      return 0;
    case WM_SETFOCUS:
      state.focused = true;
      NotifyParent(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      SetDropped(combo, state, false);
      state.focused = false;
      NotifyParent(combo, CBN_KILLFOCUS);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintComboBox(combo); return 0;
  }
  return DefWindowProcW(combo, message, wparam, lparam);
}

}  // namespace qvplat::ui
