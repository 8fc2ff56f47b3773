// The "ListBox" class: single, multiple and extended selection, sorted and
// owner-drawn lists, with a vertical scroll bar that shows when the items
// outgrow the box.
#include <algorithm>

#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/item_list.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Runs the list box window: ListBoxProc turns messages into changes of one ListBoxState per
// window. The selection lies in the items' own flags, while caret is the current item and top the
// first one drawn. Clicks and arrow keys go through the free function UserSelect, which notifies
// the parent; the LB_ messages change the same state without notifying. Messages that change the
// number of items end in UpdateScrollBar, which brings top and the scroll bar back in line with
// the items.
class ListBoxState : public ControlState {
 public:
  bool UserSelect(HWND box, int index) override;
  int FindItem(HWND, const std::u16string& text) override { return items.Find(-1, text, true); }

  ItemList items;
  int caret = -1;  // the current item; the selection of a single-selection box
  int top = 0;
  // Zero means not measured yet: ItemHeight fills it in on its next call.
  int item_height = 0;
  bool focused = false;
  // Remembers whether WS_VSCROLL was asked for at creation, since UpdateScrollBar flips that style
  // bit later and the bit alone no longer tells.
  bool wants_scroll_bar = false;
};

bool MultiSelect(HWND box) { return (StyleOf(box) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

int ItemHeight(HWND box, ListBoxState& state) {
  // The floor of 1 keeps VisibleCount and IndexAt from dividing by zero.
  if (!state.item_height) state.item_height = std::max(LineHeight(box), 1);
  return state.item_height;
}

int VisibleCount(HWND box, ListBoxState& state) {
  RECT client{};
  GetClientRect(box, &client);
  // Counts whole rows, and at least one so that a page step still moves in a tiny box: 100 pixels
  // at 16 a row give 6.
  return std::max<int>(1, (client.bottom - client.top) / ItemHeight(box, state));
}

// Shows the scroll bar only while the items do not all fit.
void UpdateScrollBar(HWND box, ListBoxState& state) {
  auto w = PeekWindow(box);
  if (!w || !state.wants_scroll_bar) return;
  const int visible = VisibleCount(box, state);
  // LBS_DISABLENOSCROLL keeps the bar even when the items fit.
  const bool needed = state.items.Count() > visible || (w->style & LBS_DISABLENOSCROLL);
  if (needed != ((w->style & WS_VSCROLL) != 0)) {
    // Reached only when the bit is the opposite of what is needed, so one flip serves both showing
    // and hiding.
    w->style ^= WS_VSCROLL;
  }
  // Keeps the last page full: 20 items with 6 visible let top go up to 14, and a list that fits
  // goes back to 0. The visible count is taken again because the style may just have changed.
  state.top = std::clamp(state.top, 0, std::max(0, state.items.Count() - VisibleCount(box, state)));
  // The range is in item indexes and the page in rows, so the bar's position is top itself, and
  // Scroll can take a thumb position back unchanged.
  w->bars[SB_VERT] = SCROLLINFO{sizeof(SCROLLINFO),
                                SIF_ALL,
                                0,
                                std::max(0, state.items.Count() - 1),
                                static_cast<UINT>(VisibleCount(box, state)),
                                state.top,
                                state.top};
}

// An index of -1 equals no item, so it clears the whole selection and leaves no current item.
void SelectOnly(ListBoxState& state, int index) {
  for (int i = 0; i < state.items.Count(); ++i) state.items.At(i).selected = i == index;
  state.caret = index;
}

// Scrolls no further than needed: with top 0 and 6 visible rows, index 8 gives top 8 - 6 + 1 = 3,
// which shows items 3 to 8.
void EnsureVisible(HWND box, ListBoxState& state, int index) {
  const int visible = VisibleCount(box, state);
  if (index < state.top) state.top = index;
  if (index >= state.top + visible) state.top = index - visible + 1;
  UpdateScrollBar(box, state);
}

// Shared by clicks and arrow keys. An index of -1 from IndexAt or a box with LBS_NOSEL ends here
// without a notification. LBN_SELCHANGE goes out last, so a parent that queries the box in its
// handler finds the new selection.
void UserSelect(HWND box, ListBoxState& state, int index) {
  if (!state.items.Has(index) || (StyleOf(box) & LBS_NOSEL)) return;
  if (StyleOf(box) & LBS_MULTIPLESEL) {
    state.items.At(index).selected = !state.items.At(index).selected;
    state.caret = index;
  } else {
    SelectOnly(state, index);
  }
  EnsureVisible(box, state, index);
  if (StyleOf(box) & LBS_NOTIFY) NotifyParent(box, LBN_SELCHANGE);
}

// Counts whole rows down from top; a point below the last item gives -1.
int IndexAt(HWND box, ListBoxState& state, LPARAM point) {
  const int index = state.top + GET_Y_LPARAM(point) / ItemHeight(box, state);
  return state.items.Has(index) ? index : -1;
}

void Scroll(HWND box, ListBoxState& state, WORD code, int thumb) {
  const int visible = VisibleCount(box, state);
  switch (code) {
    case SB_LINEUP: --state.top; break;
    case SB_LINEDOWN: ++state.top; break;
    case SB_PAGEUP: state.top -= visible; break;
    case SB_PAGEDOWN: state.top += visible; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: state.top = thumb; break;
    case SB_TOP: state.top = 0; break;
    // One past the last item; the clamp below turns it into the start of the last page, 20 into 14
    // with 6 visible rows.
    case SB_BOTTOM: state.top = state.items.Count(); break;
  }
  state.top = std::clamp(state.top, 0, std::max(0, state.items.Count() - visible));
  UpdateScrollBar(box, state);
}

void PaintListBox(HWND box) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(box, &paint);
  auto& state = EnsureState<ListBoxState>(box);
  // Comes before the text colour is read, because the parent may set that colour in the DC while
  // it answers.
  HBRUSH background = ControlColors(box, dc, WM_CTLCOLORLISTBOX);
  const COLORREF ink = IsWindowEnabled(box) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT client{};
  GetClientRect(box, &client);
  FillRect(dc, &client, background);
  const int height = ItemHeight(box, state);
  const DWORD style = StyleOf(box);
  const bool owner_drawn = style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
  for (int i = state.top; i < state.items.Count(); ++i) {
    const RECT r{client.left, client.top + (i - state.top) * height, client.right,
                 client.top + (i - state.top + 1) * height};
    // Rows only go further down, so the first one below the client area ends the loop; a partly
    // visible row is still drawn.
    if (r.top >= client.bottom) break;
    const ListItem& item = state.items.At(i);
    if (owner_drawn) {
      UINT item_state = (item.selected ? ODS_SELECTED : 0) | (state.focused && i == state.caret ? ODS_FOCUS : 0) |
                        (IsWindowEnabled(box) ? 0 : ODS_DISABLED);
      // The parent draws the whole row from this: the box adds no highlight, text or focus frame
      // of its own to an owner-drawn item.
      DRAWITEMSTRUCT draw{
          ODT_LISTBOX, static_cast<UINT>(ControlId(box)), static_cast<UINT>(i), ODA_DRAWENTIRE, item_state, box, dc, r,
          item.data};
      // The parent draws in the box's font, as the box itself would.
      HGDIOBJ previous = SelectObject(dc, FontOf(box));
      SendMessageW(GetParent(box), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
      SelectObject(dc, previous);
      continue;
    }
    // Filled before the text, which would otherwise be painted over.
    if (item.selected) FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    DrawControlText(dc, box, item.text, RECT{r.left + 2, r.top, r.right, r.bottom},
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, item.selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
    if (state.focused && i == state.caret) DrawFocusRect(dc, &r);
  }
  EndPaint(box, &paint);
}

// A click on the item, once it is scrolled into view.
bool ListBoxState::UserSelect(HWND box, int index) {
  if (!items.Has(index)) return false;
  EnsureVisible(box, *this, index);
  // Aims at the middle of the row so that IndexAt finds the same item again: with height 16, top 3
  // and index 5, y is 2 * 16 + 8 = 40, and 3 + 40 / 16 is 5. It needs the top that EnsureVisible
  // has just set.
  const int y = (index - top) * ItemHeight(box, *this) + ItemHeight(box, *this) / 2;
  SendMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, static_cast<WORD>(y)));
  SendMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(2, static_cast<WORD>(y)));
  return true;
}

LRESULT AddOrInsert(HWND box, ListBoxState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  const DWORD style = StyleOf(box);
  // An owner-drawn box without LBS_HASSTRINGS gets a plain value in lparam, which must not be read
  // as a text pointer; it is stored as the item's data below.
  const bool has_strings = !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
  std::u16string text = has_strings ? std::u16string(WideArg(reinterpret_cast<LPCWSTR>(lparam))) : u"";
  // LBS_SORT counts for LB_ADDSTRING alone; LB_INSERTSTRING keeps the place the caller names.
  const int index = message == LB_ADDSTRING ? state.items.Add(std::move(text), (style & LBS_SORT) != 0)
                                            : state.items.Insert(static_cast<int>(wparam), std::move(text));
  if (index < 0) return LB_ERR;
  if (!has_strings) state.items.At(index).data = static_cast<ULONG_PTR>(lparam);
  // Keeps the caret on the same item when the new one lands at or before it: caret 2 and a new
  // index 1 give 3.
  if (state.caret >= index && state.caret >= 0 && state.items.Count() > 1) ++state.caret;
  UpdateScrollBar(box, state);
  return index;
}

LRESULT GetSelectedItems(ListBoxState& state, WPARAM capacity, LPARAM out) {
  auto* indices = reinterpret_cast<int*>(out);
  int n = 0;
  for (int i = 0; i < state.items.Count() && n < static_cast<int>(capacity); ++i)
    if (state.items.At(i).selected) {
      if (indices) indices[n] = i;
      ++n;
    }
  return n;
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto font = HandleFontMessage(box, message, wparam, lparam)) {
    // A height of zero makes ItemHeight measure again with the new font, and also drops one set by
    // LB_SETITEMHEIGHT. StateOf is checked because the state may not exist yet.
    if (auto* state = StateOf<ListBoxState>(box); state && message == WM_SETFONT) state->item_height = 0;
    return *font;
  }
  auto& state = EnsureState<ListBoxState>(box);
  // Brings back the sign, so that a caller's -1 arrives as -1 in the messages that give it a
  // meaning.
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  switch (message) {
    case WM_CREATE:
      state.wants_scroll_bar = (StyleOf(box) & WS_VSCROLL) != 0;
      UpdateScrollBar(box, state);
      return 0;
    case WM_SIZE: UpdateScrollBar(box, state); return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: return AddOrInsert(box, state, message, wparam, lparam);
    case LB_DELETESTRING:
      if (!state.items.Remove(index)) return LB_ERR;
      // Follows the shift of the later items: deleting item 2 moves a caret at 5 to 4, and
      // deleting the caret's own item leaves none.
      if (state.caret == index)
        state.caret = -1;
      else if (state.caret > index)
        --state.caret;
      UpdateScrollBar(box, state);
      return state.items.Count();
    case LB_RESETCONTENT:
      state.items.Clear();
      state.caret = -1;
      state.top = 0;
      UpdateScrollBar(box, state);
      return 0;
    case LB_GETCOUNT: return state.items.Count();
    case LB_GETCURSEL:
      if (MultiSelect(box)) return state.caret;
      // The caret may rest on an item that is not selected, for instance after LB_SETCARETINDEX,
      // so the item's flag is checked as well.
      return state.caret >= 0 && state.items.Has(state.caret) && state.items.At(state.caret).selected ? state.caret
                                                                                                      : LB_ERR;
    case LB_SETCURSEL:
      if (MultiSelect(box)) return LB_ERR;
      // Clearing the selection answers LB_ERR too, though it has worked.
      if (index == -1) {
        SelectOnly(state, -1);
        return LB_ERR;
      }
      if (!state.items.Has(index)) return LB_ERR;
      SelectOnly(state, index);
      EnsureVisible(box, state, index);
      return index;
    case LB_SETSEL: {
      if (!MultiSelect(box)) return LB_ERR;
      const int target = static_cast<int>(lparam);
      // Here wparam is the new state and lparam the item, with -1 for the whole list; the caret
      // stays put in that case.
      if (target == -1) {
        for (int i = 0; i < state.items.Count(); ++i) state.items.At(i).selected = wparam != 0;
        return LB_OKAY;
      }
      if (!state.items.Has(target)) return LB_ERR;
      state.items.At(target).selected = wparam != 0;
      state.caret = target;
      return LB_OKAY;
    }
    case LB_GETSEL: return state.items.Has(index) ? (state.items.At(index).selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: return MultiSelect(box) ? GetSelectedItems(state, static_cast<WPARAM>(-1), 0) : LB_ERR;
    case LB_GETSELITEMS: return MultiSelect(box) ? GetSelectedItems(state, wparam, lparam) : LB_ERR;
    case LB_GETTEXT: return state.items.CopyText(index, reinterpret_cast<LPWSTR>(lparam));
    case LB_GETTEXTLEN:
      return state.items.Has(index) ? static_cast<LRESULT>(state.items.At(index).text.size()) : LB_ERR;
    case LB_GETITEMDATA: return state.items.Has(index) ? static_cast<LRESULT>(state.items.At(index).data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!state.items.Has(index)) return LB_ERR;
      state.items.At(index).data = static_cast<ULONG_PTR>(lparam);
      return LB_OKAY;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return state.items.Find(index, WideArg(reinterpret_cast<LPCWSTR>(lparam)), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      const int found = state.items.Find(index, WideArg(reinterpret_cast<LPCWSTR>(lparam)), false);
      if (found < 0 || MultiSelect(box)) return LB_ERR;
      SelectOnly(state, found);
      EnsureVisible(box, state, found);
      return found;
    }
    case LB_GETTOPINDEX: return state.top;
    case LB_SETTOPINDEX:
      // Index 0 is let through so that an empty list can be set to its top.
      if (!state.items.Has(index) && index != 0) return LB_ERR;
      state.top = index;
      UpdateScrollBar(box, state);
      return LB_OKAY;
    case LB_GETCARETINDEX: return state.caret;
    case LB_SETCARETINDEX:
      if (!state.items.Has(index)) return LB_ERR;
      state.caret = index;
      return LB_OKAY;
    case LB_GETITEMHEIGHT: return ItemHeight(box, state);
    case LB_SETITEMHEIGHT:
      if (lparam <= 0 || lparam > 255) return LB_ERR;
      state.item_height = static_cast<int>(lparam);
      UpdateScrollBar(box, state);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      // The rectangle is relative to top, so an item scrolled out above has negative coordinates:
      // index 1 with top 3 and height 16 spans -32 to -16.
      if (!rect || !state.items.Has(index)) return LB_ERR;
      RECT client{};
      GetClientRect(box, &client);
      const int height = ItemHeight(box, state);
      *rect = RECT{0, (index - state.top) * height, client.right, (index - state.top + 1) * height};
      return LB_OKAY;
    }
    case LB_GETLISTBOXINFO: return VisibleCount(box, state);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      SetFocus(box);
      UserSelect(box, state, IndexAt(box, state, lparam));
      return 0;
    case WM_LBUTTONDBLCLK:
      if (IndexAt(box, state, lparam) >= 0 && (StyleOf(box) & LBS_NOTIFY)) NotifyParent(box, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN: {
      const int step = wparam == VK_DOWN ? 1 : wparam == VK_UP ? -1 : 0;
      // Without a caret, -1 + 1 and -1 - 1 both end at item 0 after the clamp. The count check
      // matters because an empty list would give the clamp an upper bound of -1.
      if (step && state.items.Count())
        UserSelect(box, state, std::clamp(state.caret + step, 0, state.items.Count() - 1));
      return 0;
    }
    case WM_VSCROLL: Scroll(box, state, LOWORD(wparam), static_cast<SHORT>(HIWORD(wparam))); return 0;
    case WM_SETFOCUS:
      state.focused = true;
      if (StyleOf(box) & LBS_NOTIFY) NotifyParent(box, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      if (StyleOf(box) & LBS_NOTIFY) NotifyParent(box, LBN_KILLFOCUS);
      return 0;
    // Claims the erasing as done, since PaintListBox fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintListBox(box); return 0;
  }
  return DefWindowProcW(box, message, wparam, lparam);
}

}  // namespace qvplat::ui

DWORD GetListBoxInfo(HWND list_box) { return static_cast<DWORD>(SendMessageW(list_box, LB_GETLISTBOXINFO, 0, 0)); }
