// The "ComboBox" class: simple, drop-down and drop-down-list boxes, and
// "ComboLBox", the list a drop-down box opens below itself. The items are
// kept by the combo box; an editable box types into a child "Edit" window
// of its own (id 1001), whose notifications it passes on as its own. An
// owner-drawn box asks its parent for the item heights (WM_MEASUREITEM)
// and has the parent draw the selection field (ODS_COMBOBOXEDIT) and the
// list's rows (WM_DRAWITEM).
#include <algorithm>

#include <win/commctrl.h>

#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/item_list.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Runs a combo box as up to three windows: the box, a child edit for the editable kinds and a
// popup list for the kinds that drop. ComboBoxState, attached to the box, holds the items and the
// selection; the list window keeps its owner and first row and reads the rest from there. Select
// changes the selection and the shown text without telling the parent; its callers and SetDropped
// send the notifications. The parts are made on WM_CREATE, and FitToField lays them out again
// after a change of size, font or field height.
constexpr int kEditId = 1001;
constexpr int kDefaultMinVisible = 30;
constexpr size_t kComboLargestLimit = 0x7FFFFFFE;
constexpr WPARAM kKeyF4 = VK_F1 + 3;

class ComboBoxState : public ControlState {
 public:
  bool UserSelect(HWND combo, int index) override;
  int FindItem(HWND, const std::u16string& text) override { return items.Find(-1, text, true); }

  ItemList items;
  int selection = -1;
  bool dropped = false;
  bool focused = false;
  size_t limit = kComboLargestLimit;
  HWND edit = nullptr;  // editable boxes
  HWND list = nullptr;  // drop-down boxes
  // The box itself is setting the edit's text: no edit notifications.
  bool quiet_edit = false;
  int field_height = 0;  // the selection field's item height; 0: the font's
  int item_height = 0;   // the list's rows; 0: the font's
  int dropped_width = 0;
  int min_visible = kDefaultMinVisible;
};

// The dropped list: which combo box it shows and its first row shown.
class ComboListState : public ControlState {
 public:
  HWND combo = nullptr;
  int top = 0;
};

// The two low style bits hold the kind: CBS_SIMPLE (1), CBS_DROPDOWN (2) or CBS_DROPDOWNLIST (3).
DWORD ComboKind(HWND combo) { return StyleOf(combo) & 3; }
bool Editable(HWND combo) { return ComboKind(combo) != CBS_DROPDOWNLIST; }
bool OwnerDrawn(HWND combo) { return (StyleOf(combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// An owner-drawn box has strings only with CBS_HASSTRINGS; without it the lparam of an added item
// is a plain value and must not be read as text.
bool HasStrings(HWND combo) { return !OwnerDrawn(combo) || (StyleOf(combo) & CBS_HASSTRINGS); }

// A height of 0 follows the font, one line plus 2 pixels; a height that was measured or set stays
// when the font changes.
int FieldItemHeight(HWND combo, const ComboBoxState& state) {
  return state.field_height > 0 ? state.field_height : LineHeight(combo) + 2;
}
int ListItemHeight(HWND combo, const ComboBoxState& state) {
  return state.item_height > 0 ? state.item_height : LineHeight(combo) + 2;
}
// The field's item with its 3-D edge.
int FieldHeight(HWND combo, const ComboBoxState& state) { return FieldItemHeight(combo, state) + 6; }

// The selection field's item and the arrow button, in client coordinates.
RECT ItemRect(HWND combo, const ComboBoxState& state) {
  RECT client{};
  GetClientRect(combo, &client);
  RECT item{client.left + 3, client.top + 3, client.right - 3, client.top + 3 + FieldItemHeight(combo, state)};
  if (ComboKind(combo) != CBS_SIMPLE) item.right -= GetSystemMetrics(SM_CXVSCROLL);
  return item;
}
RECT ButtonRect(HWND combo, const ComboBoxState& state) {
  if (ComboKind(combo) == CBS_SIMPLE) return RECT{};
  RECT client{};
  GetClientRect(combo, &client);
  return RECT{client.right - 2 - GetSystemMetrics(SM_CXVSCROLL), client.top + 2, client.right - 2,
              client.top + FieldHeight(combo, state) - 2};
}

// An editable box's text lives in the edit window, so that typed text is seen here at once; a
// drop-down list keeps it as its own window text. If the edit window is already gone, the text is
// empty.
std::u16string ComboText(HWND combo, const ComboBoxState& state) {
  if (!state.edit) return PeekWindow(combo)->text;
  auto edit = PeekWindow(state.edit);
  return edit ? edit->text : std::u16string();
}

void SetComboText(HWND combo, ComboBoxState& state, const std::u16string& text) {
  if (!state.edit) {
    PeekWindow(combo)->text = text;
    return;
  }
  // While the flag is up OnEditCommand ignores the edit's notifications. Otherwise an EN_UPDATE
  // caused by this text would set the selection that Select has just stored back to -1 and tell
  // the parent of an edit no person made.
  state.quiet_edit = true;
  SetWindowTextW(state.edit, text.c_str());
  state.quiet_edit = false;
}

// An index with no item, -1 among them, clears both the selection and the text. Sends the parent
// nothing, which lets CB_SETCURSEL stay silent; callers acting for a person send CBN_SELCHANGE
// themselves.
void Select(HWND combo, ComboBoxState& state, int index) {
  state.selection = state.items.Has(index) ? index : -1;
  SetComboText(combo, state, state.selection >= 0 ? state.items.At(state.selection).text : std::u16string());
  // The range 0 to -1 marks the whole text, so the next typed character replaces it.
  if (state.edit) SendMessageW(state.edit, EM_SETSEL, 0, -1);
  InvalidateRect(combo, nullptr, TRUE);
}

// An empty list still shows one blank row, and `min_visible` acts as the upper bound. It must be
// at least 1, as std::clamp needs its low bound not above its high one; CB_SETMINVISIBLE refuses
// the rest.
int VisibleRows(const ComboBoxState& state) { return std::clamp(state.items.Count(), 1, state.min_visible); }

// Places the list below the box, as wide as the dropped width asks (never
// narrower than the box), with its selection in view.
void PlaceList(HWND combo, ComboBoxState& state) {
  RECT box{};
  GetWindowRect(combo, &box);
  const int width = std::max<int>(state.dropped_width, box.right - box.left);
  const int rows = VisibleRows(state);
  // The 2 extra pixels are the border lines above and below the rows.
  SetWindowPos(state.list, HWND_TOP, box.left, box.bottom, width, rows * ListItemHeight(combo, state) + 2,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (auto* list = StateOf<ComboListState>(state.list)) {
    const int last_top = std::max(0, state.items.Count() - rows);
    // Puts the selection on the last row shown, within the list's ends. With 50 items, 30 rows and
    // selection 40 the top is 40 - 30 + 1 = 11, so rows 11 to 40 show; with selection 5 or none it
    // is 0.
    list->top = std::clamp(state.selection - rows + 1, 0, last_top);
    if (state.selection >= 0 && state.selection < list->top) list->top = state.selection;
  }
}

void SetDropped(HWND combo, ComboBoxState& state, bool dropped) {
  // Asking for the state the box is already in does nothing, so the parent gets no second
  // CBN_DROPDOWN or CBN_CLOSEUP.
  if (ComboKind(combo) == CBS_SIMPLE || state.dropped == dropped) return;
  if (dropped) {
    // The parent may still size the list on CBN_DROPDOWN.
    NotifyParent(combo, CBN_DROPDOWN);
    // Set after the notification: a CB_SETDROPPEDWIDTH or CB_SETMINVISIBLE sent from the parent's
    // handler only stores its value, and PlaceList then uses it.
    state.dropped = true;
    if (state.list) PlaceList(combo, state);
  } else {
    state.dropped = false;
    if (state.list) SetWindowPos(state.list, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    NotifyParent(combo, CBN_CLOSEUP);
  }
  InvalidateRect(combo, nullptr, TRUE);
}

// A person's pick of an item in the open list.
void Pick(HWND combo, ComboBoxState& state, int index) {
  // Compared before Select overwrites the selection. The parent hears CBN_SELENDOK, then
  // CBN_CLOSEUP, and CBN_SELCHANGE last and only for a different item; picking the current one
  // just closes the list.
  const bool changed = index != state.selection;
  Select(combo, state, index);
  NotifyParent(combo, CBN_SELENDOK);
  SetDropped(combo, state, false);
  if (changed) NotifyParent(combo, CBN_SELCHANGE);
}

bool ComboBoxState::UserSelect(HWND combo, int index) {
  if (!items.Has(index)) return false;
  SetFocus(combo);
  if (ComboKind(combo) == CBS_SIMPLE) {
    Select(combo, *this, index);
    NotifyParent(combo, CBN_SELCHANGE);
    return true;
  }
  // Opens the list first so that the parent gets the same notifications as from a person's pick,
  // CBN_DROPDOWN to begin with. A simple box has no list to open and reports CBN_SELCHANGE even
  // for the item already selected.
  SetDropped(combo, *this, true);
  Pick(combo, *this, index);
  return true;
}

void TypeChar(HWND combo, ComboBoxState& state, WCHAR c) {
  if (state.edit) {
    SendMessageW(state.edit, WM_CHAR, c, 1);
    return;
  }
  // A letter picks the next item that starts with it.
  const int found = state.items.Find(state.selection, std::u16string(1, c), false);
  if (found >= 0 && found != state.selection) {
    Select(combo, state, found);
    NotifyParent(combo, CBN_SELCHANGE);
  }
}

void KeyDown(HWND combo, ComboBoxState& state, WPARAM key) {
  // F4 toggles the list; Enter and Escape count here only while it is open, else they go on to the
  // edit below.
  if (key == kKeyF4 || ((key == VK_RETURN || key == VK_ESCAPE) && state.dropped)) {
    // Closing with F4 or Enter accepts, closing with Escape cancels; either is sent before
    // SetDropped sends CBN_CLOSEUP.
    if (state.dropped && key != VK_ESCAPE) NotifyParent(combo, CBN_SELENDOK);
    if (state.dropped && key == VK_ESCAPE) NotifyParent(combo, CBN_SELENDCANCEL);
    SetDropped(combo, state, !state.dropped);
    return;
  }
  const int step = key == VK_DOWN ? 1 : key == VK_UP ? -1 : 0;
  if (!step || !state.items.Count()) {
    if (state.edit) SendMessageW(state.edit, WM_KEYDOWN, key, 0);
    return;
  }
  // The count is not zero here, so the range is valid. From no selection (-1) Down gives 0, and Up
  // gives -2, clamped to 0 as well; at either end the key changes nothing.
  const int next = std::clamp(state.selection + step, 0, state.items.Count() - 1);
  if (next == state.selection) return;
  Select(combo, state, next);
  NotifyParent(combo, CBN_SELCHANGE);
}

// The parent draws one item of an owner-drawn box.
void DrawOwnerItem(HWND combo, const ComboBoxState& state, HDC dc, int index, const RECT& rect, UINT item_state) {
  // With nothing selected the index is -1: the parent gets itemID 0xFFFFFFFF and item data 0,
  // which tells it the field is empty.
  DRAWITEMSTRUCT draw{ODT_COMBOBOX,
                      static_cast<UINT>(ControlId(combo)),
                      static_cast<UINT>(index),
                      ODA_DRAWENTIRE,
                      item_state | (IsWindowEnabled(combo) ? 0u : static_cast<UINT>(ODS_DISABLED)),
                      combo,
                      dc,
                      rect,
                      state.items.Has(index) ? state.items.At(index).data : 0};
  // The parent draws in the box's font, as the box itself would.
  HGDIOBJ previous = SelectObject(dc, FontOf(combo));
  SendMessageW(GetParent(combo), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  SelectObject(dc, previous);
}

void PaintComboBox(HWND combo) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(combo, &paint);
  auto& state = EnsureState<ComboBoxState>(combo);
  const bool enabled = IsWindowEnabled(combo);
  RECT client{};
  GetClientRect(combo, &client);
  HBRUSH parent_background = ControlColors(combo, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, parent_background);
  // This call comes after the one for the surroundings, since the text colour read on the next
  // line must be the field's own.
  HBRUSH field_brush = ControlColors(combo, dc, Editable(combo) ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
  const COLORREF ink = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT field{client.left, client.top, client.right,
             std::min<LONG>(client.bottom, client.top + FieldHeight(combo, state))};
  FillRect(dc, &field, enabled ? field_brush : GetSysColorBrush(COLOR_3DFACE));
  DrawEdge3d(dc, field, true);
  if (ComboKind(combo) != CBS_SIMPLE) {
    const RECT arrow = ButtonRect(combo, state);
    FillSolid(dc, arrow, GetSysColor(COLOR_3DFACE));
    DrawEdge3d(dc, arrow, state.dropped);
    DrawArrow(dc, arrow, Arrow::kDown, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
  const RECT item = ItemRect(combo, state);
  // Only a drop-down list shows the selection in its field this way; an editable box leaves it to
  // the edit, and an open list shows its own highlight.
  const bool highlight = !Editable(combo) && state.focused && enabled && !state.dropped;
  if (!state.edit && OwnerDrawn(combo)) {
    DrawOwnerItem(combo, state, dc, state.selection, item,
                  ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0));
  } else if (!state.edit) {
    if (highlight) FillSolid(dc, item, GetSysColor(COLOR_HIGHLIGHT));
    DrawControlText(dc, combo, ComboText(combo, state), RECT{item.left + 1, item.top, item.right - 1, item.bottom},
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
  }
  if (ComboKind(combo) == CBS_SIMPLE && client.bottom > field.bottom) {
    RECT list{client.left, field.bottom, client.right, client.bottom};
    FillSolid(dc, list, GetSysColor(COLOR_WINDOW));
    RECT rows = DrawEdge3d(dc, list, true);
    const int height = ListItemHeight(combo, state);
    // Rows start at the first item, and one that does not fit in full is left out: 40 pixels hold
    // two rows of 18.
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

// A drop-down box's window is its selection field; the height the creator
// gave is the dropped list's, and the scroll-bar styles are the list's too.
void FitToField(HWND combo) {
  auto& state = EnsureState<ComboBoxState>(combo);
  if (ComboKind(combo) != CBS_SIMPLE) {
    RECT r{};
    GetClientRect(combo, &r);
    // The height comes from the font or the set item height and not from the present one, so a
    // size given by the creator or a later WM_SIZE ends at the same field height.
    SetWindowPos(combo, nullptr, 0, 0, r.right, FieldHeight(combo, state), SWP_NOMOVE | SWP_NOZORDER);
  }
  if (state.edit) {
    const RECT item = ItemRect(combo, state);
    MoveWindow(state.edit, item.left, item.top, item.right - item.left, item.bottom - item.top, FALSE);
  }
}

// Owner-drawn boxes learn their heights from the parent: the field's
// (item -1) and the list's (item 0).
void MeasureItems(HWND combo, ComboBoxState& state) {
  for (const int item : {-1, 0}) {
    // The structure goes out filled with the font's height, so a parent that does not answer
    // leaves a usable default.
    MEASUREITEMSTRUCT measure{ODT_COMBOBOX,
                              static_cast<UINT>(ControlId(combo)),
                              static_cast<UINT>(item),
                              0,
                              static_cast<UINT>(LineHeight(combo) + 2),
                              0};
    SendMessageW(GetParent(combo), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    (item == -1 ? state.field_height : state.item_height) = static_cast<int>(measure.itemHeight);
  }
}

void CreateComboParts(HWND combo, ComboBoxState& state) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(combo, GWLP_HINSTANCE));
  // Heights first, as FitToField at the end sizes the box and the edit from them.
  if (OwnerDrawn(combo)) MeasureItems(combo, state);
  if (Editable(combo)) {
    const DWORD style = WS_CHILD | WS_VISIBLE | ((StyleOf(combo) & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
    state.edit = CreateWindowExW(0, u"Edit", u"", style, 0, 0, 0, 0, combo,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), instance, nullptr);
  }
  if (ComboKind(combo) != CBS_SIMPLE) {
    // A popup and not a child, because the list has to reach beyond the box's own area. It is made
    // without WS_VISIBLE and without a size; PlaceList gives it a place and shows it.
    state.list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"ComboLBox", u"", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                                 combo, nullptr, instance, nullptr);
    if (state.list) EnsureState<ComboListState>(state.list).combo = combo;
  }
  FitToField(combo);
}

// The edit field's notifications, passed on as the box's.
void OnEditCommand(HWND combo, ComboBoxState& state, WORD code) {
  if (state.quiet_edit) return;
  switch (code) {
    case EN_UPDATE:
      // Typed text no longer stands for an item, so the selection goes before the parent is told.
      state.selection = -1;
      NotifyParent(combo, CBN_EDITUPDATE);
      return;
    case EN_CHANGE: NotifyParent(combo, CBN_EDITCHANGE); return;
    case EN_SETFOCUS:
      // The focus may come back from the box itself, for example after a click on the arrow; the
      // parent was told already.
      if (state.focused) return;
      state.focused = true;
      NotifyParent(combo, CBN_SETFOCUS);
      return;
    case EN_KILLFOCUS: {
      // The focus that stays within the box or its list is no loss: the list remains open and the
      // parent hears nothing.
      const HWND next = GetFocus();
      if (next == combo || (next && next == state.list)) return;
      SetDropped(combo, state, false);
      state.focused = false;
      NotifyParent(combo, CBN_KILLFOCUS);
      return;
    }
  }
}

LRESULT SetEditSelection(ComboBoxState& state, LPARAM range) {
  if (!state.edit) return CB_ERR;
  // The halves are signed words: 0xFFFF0000 gives from 0 and to -1, which marks the whole text.
  const auto from = static_cast<SHORT>(LOWORD(range));
  const auto to = static_cast<SHORT>(HIWORD(range));
  SendMessageW(state.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(from)), to);
  return TRUE;
}

BOOL FillInfo(HWND combo, COMBOBOXINFO* info) {
  auto* state = StateOf<ComboBoxState>(combo);
  // The caller must fill in cbSize beforehand; another size means a structure with another layout,
  // and nothing is written.
  if (!state || !info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
  info->rcItem = ItemRect(combo, *state);
  info->rcButton = ButtonRect(combo, *state);
  info->stateButton = ComboKind(combo) == CBS_SIMPLE ? STATE_SYSTEM_INVISIBLE
                      : state->dropped               ? STATE_SYSTEM_PRESSED
                                                     : 0;
  info->hwndCombo = combo;
  info->hwndItem = state->edit;
  info->hwndList = state->list;
  return TRUE;
}

LRESULT AddItem(HWND combo, ComboBoxState& state, UINT message, int index, LPARAM lparam) {
  std::u16string text = HasStrings(combo) ? std::u16string(WideArg(reinterpret_cast<LPCWSTR>(lparam))) : u"";
  const int at = message == CB_ADDSTRING ? state.items.Add(std::move(text), StyleOf(combo) & CBS_SORT)
                                         : state.items.Insert(index, std::move(text));
  if (at < 0) return CB_ERR;
  // An owner-drawn box without strings keeps the value as the item's data.
  if (!HasStrings(combo)) state.items.At(at).data = static_cast<ULONG_PTR>(lparam);
  // Keeps the selection on the same item: with selection 2, an insert at 1 moves it to 3. The
  // value -1 is below any position and stays.
  if (state.selection >= at) ++state.selection;
  return at;
}

// ---- the dropped list

int ListRowAt(const ComboListState& list_state, const ComboBoxState& state, LPARAM point) {
  // Counts from the first row shown: with rows 18 high, top 5 and y 40, 39 / 18 = 2 gives item 7.
  // A point below the last item gives -1.
  const int row = list_state.top + (GET_Y_LPARAM(point) - 1) / ListItemHeight(list_state.combo, state);
  return state.items.Has(row) ? row : -1;
}

void PaintComboList(HWND list) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(list, &paint);
  auto& list_state = EnsureState<ComboListState>(list);
  auto* state = StateOf<ComboBoxState>(list_state.combo);
  RECT client{};
  GetClientRect(list, &client);
  FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
  if (state) {
    const HWND combo = list_state.combo;
    const int height = ListItemHeight(combo, *state);
    const int rows = VisibleRows(*state);
    RECT rows_rect = client;
    if (state->items.Count() > rows) {
      const int bar = GetSystemMetrics(SM_CXVSCROLL);
      DrawScrollBar(dc, RECT{client.right - bar, client.top, client.right, client.bottom}, true, 0,
                    state->items.Count() - 1, static_cast<UINT>(rows), list_state.top, true);
      rows_rect.right -= bar;
    }
    for (int i = list_state.top; i < state->items.Count() && i < list_state.top + rows; ++i) {
      const RECT r{rows_rect.left, rows_rect.top + (i - list_state.top) * height, rows_rect.right,
                   rows_rect.top + (i - list_state.top + 1) * height};
      const bool selected = i == state->selection;
      if (OwnerDrawn(combo)) {
        DrawOwnerItem(combo, *state, dc, i, r, selected ? ODS_SELECTED : 0);
        continue;
      }
      if (selected) FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
      DrawControlText(dc, combo, state->items.At(i).text, RECT{r.left + 2, r.top, r.right, r.bottom},
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                      GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
  }
  EndPaint(list, &paint);
}

}  // namespace

HWND DroppedListOwner(HWND list) {
  auto* state = StateOf<ComboListState>(list);
  return state ? state->combo : nullptr;
}

LRESULT CALLBACK ComboLBoxProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  auto& list_state = EnsureState<ComboListState>(list);
  switch (message) {
    case WM_LBUTTONUP:
      if (auto* state = StateOf<ComboBoxState>(list_state.combo)) {
        const int row = ListRowAt(list_state, *state, lparam);
        if (row >= 0) Pick(list_state.combo, *state, row);
      }
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintComboList(list); return 0;
  }
  return DefWindowProcW(list, message, wparam, lparam);
}

LRESULT CALLBACK ComboBoxProc(HWND combo, UINT message, WPARAM wparam, LPARAM lparam) {
  // Win32 sends WM_NCCREATE before it works out the client area, so the styles are gone before
  // bars could take space from the field.
  if (message == WM_NCCREATE) SetStyle(combo, StyleOf(combo) & ~(WS_VSCROLL | WS_HSCROLL));
  if (auto font = HandleFontMessage(combo, message, wparam, lparam)) {
    if (message == WM_SETFONT) {
      // The edit needs the font itself, and the field is fitted again because its default height
      // comes from the line height.
      if (auto* state = StateOf<ComboBoxState>(combo); state && state->edit)
        SendMessageW(state->edit, WM_SETFONT, wparam, lparam);
      FitToField(combo);
    }
    return *font;
  }
  auto& state = EnsureState<ComboBoxState>(combo);
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  switch (message) {
    case WM_CREATE: CreateComboParts(combo, state); return 0;
    case WM_DESTROY:
      // The list is a popup, not a child, so it is destroyed here; the handle is cleared so that
      // later calls guarded by `state.list` leave it alone.
      if (state.list) DestroyWindow(state.list);
      state.list = nullptr;
      return 0;
    case WM_SIZE: FitToField(combo); return 0;
    case WM_COMMAND:
      if (state.edit && reinterpret_cast<HWND>(lparam) == state.edit) OnEditCommand(combo, state, HIWORD(wparam));
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: return AddItem(combo, state, message, index, lparam);
    case CB_DELETESTRING:
      if (!state.items.Remove(index)) return CB_ERR;
      // Deleting item 1 with selection 3 gives 2; deleting the selected item clears selection and
      // text.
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
    case CB_LIMITTEXT:
      if (!state.edit) return CB_ERR;
      state.limit = wparam ? wparam : kComboLargestLimit;
      SendMessageW(state.edit, EM_LIMITTEXT, wparam, 0);
      return TRUE;
    case CB_SHOWDROPDOWN: SetDropped(combo, state, wparam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return state.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect) return CB_ERR;
      if (state.list && state.dropped) return GetWindowRect(state.list, rect) ? TRUE : CB_ERR;
      // For a closed list the answer is worked out as PlaceList would size it, added to the box's
      // own rectangle.
      GetWindowRect(combo, rect);
      rect->right = rect->left + std::max<LONG>(state.dropped_width, rect->right - rect->left);
      rect->bottom += VisibleRows(state) * ListItemHeight(combo, state) + 2;
      return TRUE;
    }
    case CB_GETDROPPEDWIDTH: {
      RECT box{};
      GetWindowRect(combo, &box);
      return std::max<LRESULT>(state.dropped_width, box.right - box.left);
    }
    case CB_SETDROPPEDWIDTH: {
      if (index < 0) return CB_ERR;
      state.dropped_width = index;
      if (state.dropped && state.list) PlaceList(combo, state);
      return SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0);
    }
    case CB_SETMINVISIBLE:
      if (index <= 0) return FALSE;
      state.min_visible = index;
      if (state.dropped && state.list) PlaceList(combo, state);
      return TRUE;
    case CB_GETMINVISIBLE: return state.min_visible;
    case CB_GETCOMBOBOXINFO: return FillInfo(combo, reinterpret_cast<COMBOBOXINFO*>(lparam));
    case CB_GETITEMHEIGHT: return index == -1 ? FieldItemHeight(combo, state) : ListItemHeight(combo, state);
    case CB_SETITEMHEIGHT:
      if (lparam <= 0 || lparam > 255) return CB_ERR;
      (index == -1 ? state.field_height : state.item_height) = static_cast<int>(lparam);
      if (index == -1) FitToField(combo);
      InvalidateRect(combo, nullptr, TRUE);
      return CB_OKAY;
    case CB_GETEDITSEL: return state.edit ? SendMessageW(state.edit, EM_GETSEL, wparam, lparam) : CB_ERR;
    case CB_SETEDITSEL: return SetEditSelection(state, lparam);
    case WM_SETTEXT: {
      const std::u16string text(WideArg(reinterpret_cast<LPCWSTR>(lparam)));
      if (Editable(combo)) {
        SetComboText(combo, state, text);
        // The edit's notifications were held back, so the selection is cleared here and not by
        // EN_UPDATE.
        state.selection = -1;
        return TRUE;
      }
      // A drop-down list can show only its items' texts, so text that matches none is refused.
      const int found = state.items.Find(-1, text, true);
      if (found < 0) return CB_ERR;
      Select(combo, state, found);
      return TRUE;
    }
    case WM_GETTEXT:
      return static_cast<LRESULT>(CopyCut(ComboText(combo, state), reinterpret_cast<LPWSTR>(lparam), wparam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ComboText(combo, state).size());
    case WM_CHAR: TypeChar(combo, state, static_cast<WCHAR>(wparam)); return 0;
    case WM_KEYDOWN: KeyDown(combo, state, wparam); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      const RECT button = ButtonRect(combo, state);
      // An editable box drops its list from the arrow only.
      if (state.edit && !PtInRect(&button, at)) {
        SetFocus(state.edit);
        return 0;
      }
      SetFocus(combo);
      SetDropped(combo, state, !state.dropped);
      return 0;
    }
    case WM_SETFOCUS:
      if (state.edit) {
        // The parent is told by OnEditCommand once the edit has the focus.
        SetFocus(state.edit);
        return 0;
      }
      state.focused = true;
      NotifyParent(combo, CBN_SETFOCUS);
      InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      // The first case is WM_SETFOCUS handing the focus to the edit; in the second the parent was
      // not told of a focus, or has already been told of its loss. Reporting either would give it
      // a false or double CBN_KILLFOCUS.
      if (state.edit && reinterpret_cast<HWND>(wparam) == state.edit) return 0;
      if (state.edit && !state.focused) return 0;
      SetDropped(combo, state, false);
      state.focused = false;
      NotifyParent(combo, CBN_KILLFOCUS);
      InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_ENABLE:
      if (state.edit) EnableWindow(state.edit, wparam ? TRUE : FALSE);
      if (!wparam) SetDropped(combo, state, false);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintComboBox(combo); return 0;
  }
  return DefWindowProcW(combo, message, wparam, lparam);
}

}  // namespace qvplat::ui

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
  // Checks before sending, so that a window of another class or a wrong structure size gives
  // ERROR_INVALID_PARAMETER.
  if (qvplat::ui::StateOf<qvplat::ui::ComboBoxState>(combo) && info && info->cbSize == sizeof(COMBOBOXINFO))
    return static_cast<BOOL>(SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)));
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
