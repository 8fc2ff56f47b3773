// The tab control: a row of tabs, or rows of them with TCS_MULTILINE, one
// selected; a click asks the parent with TCN_SELCHANGING before it moves
// the selection and says TCN_SELCHANGE.
#include <algorithm>
#include <vector>

#include <win/commctrl.h>

#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Keeps a list of tabs with one selected index, lays them out in rows and turns clicks into
// selection changes the parent can refuse. TabControlProc fetches the window's TabState and
// changes it directly for program messages, while a click goes through UserSelect, which notifies
// the parent. Nothing of the layout is stored: TabRows works it out from the texts, style and
// client width on each call, and TabRect, painting, hit testing and TCM_ADJUSTRECT all build on
// it, so they agree. The selection is -1 while there are no tabs.
struct Tab {
  std::u16string text;
  LPARAM param = 0;
  int image = -1;
};

class TabState : public ControlState {
 public:
  bool UserSelect(HWND tabs, int index) override;
  // The match is exact, and the first of several equal texts wins. The index returned is the one
  // UserSelect takes.
  int FindItem(HWND, const std::u16string& text) override {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text == text) return static_cast<int>(i);
    return -1;
  }

  std::vector<Tab> items;
  int selection = -1;
};

int TabHeight(HWND tabs) { return LineHeight(tabs) + 8; }

LONG TabWidth(HWND tabs, const Tab& tab) { return MeasureControlText(tabs, tab.text).cx + 12; }

// The tabs of each row, first to last. One row unless the control wraps
// its tabs (TCS_MULTILINE) and they do not fit its width.
std::vector<std::vector<int>> TabRows(HWND tabs, const TabState& state) {
  // Starts with one empty row, so even a control without tabs counts as one row high and
  // rows.back() is valid at once.
  std::vector<std::vector<int>> rows(1);
  const bool wraps = (GetWindowLongW(tabs, GWL_STYLE) & TCS_MULTILINE) != 0;
  RECT client{};
  GetClientRect(tabs, &client);
  // Leaves 2 pixels free at either side; TabRect starts its first tab at 2 to match.
  const LONG room = client.right - 4;
  LONG x = 0;
  for (int i = 0; i < static_cast<int>(state.items.size()); ++i) {
    const LONG width = TabWidth(tabs, state.items[i]);
    // A tab that would pass the edge opens a new row: with room for 196, tabs of 80, 80 and 80
    // give two and one, as 160 + 80 is too much. A tab wider than the room stays alone in its row,
    // since an empty row is never left behind.
    if (wraps && !rows.back().empty() && x + width > room) {
      rows.emplace_back();
      x = 0;
    }
    rows.back().push_back(i);
    x += width;
  }
  return rows;
}

int RowCount(HWND tabs, const TabState& state) { return static_cast<int>(TabRows(tabs, state).size()); }

// Where a tab lies: rows from the top, the row of the selected tab last,
// next to the page, as a person expects the tab in front to touch it; each
// row of several stretched to the full width.
RECT TabRect(HWND tabs, const TabState& state, int index) {
  const auto rows = TabRows(tabs, state);
  const int count = static_cast<int>(rows.size());
  int selected_row = 0;
  int row = 0;
  for (int r = 0; r < count; ++r) {
    // Without a selection no row matches and the first row counts as the selected one.
    if (std::find(rows[r].begin(), rows[r].end(), state.selection) != rows[r].end()) selected_row = r;
    if (std::find(rows[r].begin(), rows[r].end(), index) != rows[r].end()) row = r;
  }
  // Turns the rows round so that the selected one ends last and the others keep their cyclic
  // order. With three rows and row 0 selected, row 0 goes to (0 - 0 - 1 + 6) % 3 = 2, row 1 to 0
  // and row 2 to 1. The added 2 * count keeps the left side of % from going negative.
  const int shown_row = (row - selected_row - 1 + 2 * count) % count;
  RECT client{};
  GetClientRect(tabs, &client);
  LONG used = 0;
  for (int i : rows[row]) used += TabWidth(tabs, state.items[i]);
  const bool stretch = count > 1 && !(GetWindowLongW(tabs, GWL_STYLE) & TCS_RAGGEDRIGHT);
  // Shares the room left over equally: 300 to fill and 240 used by four tabs adds 15 to each. The
  // division drops a remainder, so a few pixels may stay free at the right.
  const LONG extra = stretch ? (client.right - 4 - used) / static_cast<LONG>(rows[row].size()) : 0;
  LONG x = 2;
  for (int i : rows[row]) {
    const LONG width = TabWidth(tabs, state.items[i]) + extra;
    if (i == index) {
      const LONG top = 2 + shown_row * TabHeight(tabs);
      // The bottom edge falls on a multiple of the row height, so the last row ends exactly where
      // the page's frame begins.
      return RECT{x, top, x + width, top + TabHeight(tabs) - 2};
    }
    x += width;
  }
  // Reached when the index is in no row; the empty rectangle contains no point.
  return RECT{};
}

bool TabState::UserSelect(HWND tabs, int index) {
  // The result tells only whether such a tab exists: it is true as well when the tab is already
  // selected or the parent refuses.
  if (index < 0 || index >= static_cast<int>(items.size())) return false;
  if (index == selection) return true;
  NMHDR header{};
  if (NotifyParent(tabs, &header, TCN_SELCHANGING)) return true;  // the parent keeps the page
  // Stored before TCN_SELCHANGE, so that a parent asking TCM_GETCURSEL in its handler gets the new
  // tab.
  selection = index;
  NMHDR changed{};
  NotifyParent(tabs, &changed, TCN_SELCHANGE);
  return true;
}

void PaintTabControl(HWND tabs) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(tabs, &paint);
  const auto& state = EnsureState<TabState>(tabs);
  RECT client{};
  GetClientRect(tabs, &client);
  FillRect(dc, &client, ControlColors(tabs, dc, WM_CTLCOLORSTATIC));
  const int height = TabHeight(tabs) * RowCount(tabs, state);
  DrawEdge3d(dc, RECT{client.left, client.top + height, client.right, client.bottom}, false);
  for (int i = 0; i < static_cast<int>(state.items.size()); ++i) {
    RECT r = TabRect(tabs, state, i);
    // Tabs behind start 2 pixels lower, which makes the selected one stand out.
    if (i != state.selection) r.top += 2;
    FillSolid(dc, r, GetSysColor(COLOR_3DFACE));
    DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    DrawControlText(dc, tabs, state.items[i].text, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                    GetSysColor(COLOR_BTNTEXT));
  }
  EndPaint(tabs, &paint);
}

LRESULT GetItem(const TabState& state, int index, TCITEMW* item) {
  if (!item || index < 0 || index >= static_cast<int>(state.items.size())) return FALSE;
  const Tab& tab = state.items[index];
  // A negative length is raised to 0 first, as the cast to size_t would turn it into a huge one.
  if (item->mask & TCIF_TEXT) CopyCut(tab.text, item->pszText, static_cast<size_t>(std::max(item->cchTextMax, 0)));
  if (item->mask & TCIF_PARAM) item->lParam = tab.param;
  if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
  return TRUE;
}

// Only the fields named in the mask change; on insertion the others keep the defaults of a new
// Tab, such as image -1.
void SetItem(Tab& tab, const TCITEMW& item) {
  if (item.mask & TCIF_TEXT) tab.text = std::u16string(WideArg(item.pszText));
  if (item.mask & TCIF_PARAM) tab.param = item.lParam;
  if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
}

}  // namespace

LRESULT CALLBACK TabControlProc(HWND tabs, UINT message, WPARAM wparam, LPARAM lparam) {
  if (auto font = HandleFontMessage(tabs, message, wparam, lparam)) return *font;
  auto& state = EnsureState<TabState>(tabs);
  const int index = static_cast<int>(wparam);
  const int count = static_cast<int>(state.items.size());
  switch (message) {
    case TCM_INSERTITEMW: {
      const auto* item = reinterpret_cast<const TCITEMW*>(lparam);
      if (!item || index < 0) return -1;
      // An index past the end appends.
      const int at = std::min(index, count);
      Tab tab;
      SetItem(tab, *item);
      state.items.insert(state.items.begin() + at, tab);
      // The first tab becomes the selected one. Later, a tab put at or before the selection pushes
      // it along, so the same tab stays selected: with selection 1, inserting at 0 makes it 2.
      if (state.selection < 0)
        state.selection = 0;
      else if (state.selection >= at && count > 0)
        ++state.selection;
      return at;
    }
    case TCM_SETITEMW:
      if (index < 0 || index >= count || !lparam) return FALSE;
      SetItem(state.items[index], *reinterpret_cast<const TCITEMW*>(lparam));
      return TRUE;
    case TCM_GETITEMW: return GetItem(state, index, reinterpret_cast<TCITEMW*>(lparam));
    case TCM_DELETEITEM:
      if (index < 0 || index >= count) return FALSE;
      state.items.erase(state.items.begin() + index);
      // Deleting the selected tab selects the first one left, or none; deleting one before it
      // moves the index down by one. The parent is not notified of either.
      if (state.selection == index)
        state.selection = state.items.empty() ? -1 : 0;
      else if (state.selection > index)
        --state.selection;
      return TRUE;
    case TCM_DELETEALLITEMS:
      state.items.clear();
      state.selection = -1;
      return TRUE;
    case TCM_GETITEMCOUNT: return count;
    case TCM_GETCURSEL: return state.selection;
    // Selects without asking or telling the parent, and returns the former index.
    case TCM_SETCURSEL: {
      if (index < 0 || index >= count) return -1;
      const int old = state.selection;
      state.selection = index;
      return old;
    }
    case TCM_GETITEMRECT:
      if (index < 0 || index >= count || !lparam) return FALSE;
      *reinterpret_cast<RECT*>(lparam) = TabRect(tabs, state, index);
      return TRUE;
    case TCM_GETROWCOUNT: return RowCount(tabs, state);
    case TCM_ADJUSTRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect) return 0;
      const int height = TabHeight(tabs) * RowCount(tabs, state);
      // With wparam set, a page rectangle grows to the window around it; otherwise the window
      // shrinks to its page. The two undo each other: with one row of 24, {0, 0, 200, 100} becomes
      // {4, 28, 196, 96} and back.
      if (wparam) {
        rect->top -= height;
        InflateRect(rect, 4, 4);
      } else {
        rect->top += height;
        InflateRect(rect, -4, -4);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      for (int i = 0; i < count; ++i) {
        const RECT r = TabRect(tabs, state, i);
        if (PtInRect(&r, at)) {
          state.UserSelect(tabs, i);
          // Stopping here matters beyond speed: the parent may have added or deleted tabs while it
          // was notified, and count is the number from before.
          break;
        }
      }
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintTabControl(tabs); return 0;
  }
  return DefWindowProcW(tabs, message, wparam, lparam);
}

}  // namespace qvplat::ui
