// The list view in its report form: columns (sized to their texts on
// request), items with sub-item texts and a small icon each, selection and
// focus states with LVN_ITEMCHANGING/LVN_ITEMCHANGED, check boxes as state
// images, grid lines, hit tests, clicks and keys, and a tooltip of its own
// whose texts the parent gives (TTN_GETDISPINFOW, the list as the tool).
#include <algorithm>
#include <vector>

#include <win/commctrl.h>

#include "base/case_fold.h"
#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Runs a list view in report form: ListViewProc maps messages onto one ListViewState per window,
// which holds the columns, rows, image lists and tooltip. Selection, focus and check marks are
// bits in a row's state; clicks, keys and state messages change them through ChangeState, which
// asks the parent first and tells it afterwards. Painting and hit tests take their measures from
// the same helpers, RowHeight, ColumnWidth and SmallIconWidth, so layout changes belong there, or
// clicks will miss what is drawn.
struct Column {
  std::u16string text;
  int width = 60;
  int format = LVCFMT_LEFT;
};

struct Row {
  // One empty text from the start, so texts[0] can be read without a check. Further sub-items
  // exist only once SetItem has stored one, so readers compare the column with size() first.
  std::vector<std::u16string> texts{1};
  LPARAM param = 0;
  // The LVIS_ bits, with the number of the state image under LVIS_STATEIMAGEMASK: for check boxes,
  // 1 is unchecked and 2 is checked.
  UINT state = 0;
  // At -1 no icon is drawn, though its space is still kept free.
  int image = -1;
};

class ListViewState : public ControlState {
 public:
  // Both go through Click, so they set the focus, change the states and send NM_CLICK as a mouse
  // click does.
  bool UserSelect(HWND list, int index) override { return Click(list, index, MK_LBUTTON); }
  bool UserSelectMore(HWND list, int index) override { return Click(list, index, MK_LBUTTON | MK_CONTROL); }
  // A click on the item with the keys held (MK_CONTROL, MK_SHIFT).
  bool Click(HWND list, int index, WPARAM keys);
  // Compares the first column's whole text, case included.
  int FindItem(HWND, const std::u16string& text) override {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].texts[0] == text) return static_cast<int>(i);
    return -1;
  }

  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD extended = 0;
  // The list only borrows these: LVM_SETIMAGELIST hands the old handle back, and nothing here
  // destroys one.
  HIMAGELIST images[3] = {};  // LVSIL_NORMAL, LVSIL_SMALL, LVSIL_STATE
  HWND tooltip = nullptr;
  int top = 0;
  int mark = -1;  // where a Shift+click's range starts
};

constexpr int kCheckBoxWidth = 17;
// Painting insets a text by 4 pixels on the left and 2 on the right, 6 together; FittingWidth adds
// this amount twice.
constexpr int kTextMargin = 6;

bool Has(const ListViewState& state, int index) { return index >= 0 && index < static_cast<int>(state.rows.size()); }

// Changes the item's state bits under `mask`, asking first; answers false
// when the parent refuses.
bool ChangeState(HWND list, ListViewState& state, int index, UINT bits, UINT mask) {
  // The index must be valid; callers check it before they come here.
  Row& row = state.rows[index];
  // Bits outside the mask survive: a row both selected and focused (2 | 1 = 3), with bits 0 and
  // mask LVIS_SELECTED, keeps 1, the focus.
  const UINT next = (row.state & ~mask) | (bits & mask);
  // No change means no notifications, so callers can run over all rows and the parent hears only
  // of those that differ.
  if (next == row.state) return true;
  NMLISTVIEW change{{}, index, 0, next, row.state, LVIF_STATE, {0, 0}, row.param};
  if (NotifyParent(list, &change.hdr, LVN_ITEMCHANGING)) return false;
  row.state = next;
  // The old state comes from the first notification's record, as row.state has been overwritten by
  // now.
  NMLISTVIEW changed{{}, index, 0, next, change.uOldState, LVIF_STATE, {0, 0}, row.param};
  NotifyParent(list, &changed.hdr, LVN_ITEMCHANGED);
  return true;
}

// Sets the state of one item, or of every item for -1; a single-selection
// list loses its other selection first.
void SetState(HWND list, ListViewState& state, int index, UINT bits, UINT mask) {
  if (index == -1) {
    for (int i = 0; i < static_cast<int>(state.rows.size()); ++i) ChangeState(list, state, i, bits, mask);
    return;
  }
  if (!Has(state, index)) return;
  if ((mask & LVIS_SELECTED) && (bits & LVIS_SELECTED) && (StyleOf(list) & LVS_SINGLESEL))
    for (int i = 0; i < static_cast<int>(state.rows.size()); ++i)
      if (i != index) ChangeState(list, state, i, 0, LVIS_SELECTED);
  // At most one row should have the focus, so the others give it up before this one takes it, in
  // multiple-selection lists too.
  if ((mask & LVIS_FOCUSED) && (bits & LVIS_FOCUSED))
    for (int i = 0; i < static_cast<int>(state.rows.size()); ++i)
      if (i != index) ChangeState(list, state, i, 0, LVIS_FOCUSED);
  ChangeState(list, state, index, bits, mask);
}

// A plain click selects the item alone; without LVS_SINGLESEL, Ctrl
// toggles the item and keeps the others, Shift selects the rows from the
// selection mark to the item. The item takes the focus either way.
bool ListViewState::Click(HWND list, int index, WPARAM keys) {
  if (!Has(*this, index)) return false;
  SetFocus(list);
  const bool several = !(StyleOf(list) & LVS_SINGLESEL);
  const bool toggle = several && (keys & MK_CONTROL);
  // Has also turns down a mark that is still -1 or lies past the end after rows were deleted; the
  // click then counts as one without Shift.
  const bool range = several && (keys & MK_SHIFT) && Has(*this, mark);
  const int from = range ? std::min(mark, index) : index, to = range ? std::max(mark, index) : index;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    if (i == index) continue;
    // With the mark at 2 and a Shift+click on 5, rows 2 to 4 are selected here and 5 after the
    // loop, while the rest are cleared.
    const UINT selected = i >= from && i <= to ? LVIS_SELECTED : 0;
    // With Ctrl the mask leaves out LVIS_SELECTED, so the other rows lose only the focus and keep
    // their selection.
    ChangeState(list, *this, i, selected, toggle ? LVIS_FOCUSED : LVIS_SELECTED | LVIS_FOCUSED);
  }
  // Ctrl flips the row's own selection bit; otherwise the row ends up selected whatever it was
  // before.
  const UINT selected = toggle ? (rows[index].state & LVIS_SELECTED) ^ LVIS_SELECTED : LVIS_SELECTED;
  ChangeState(list, *this, index, selected | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // A range leaves the mark in place, so a second Shift+click spans anew from the same row: mark
  // 2, then a click on 0, selects 0 to 2.
  if (!range) mark = index;
  NMITEMACTIVATE click{};
  click.iItem = index;
  click.uKeyFlags = (keys & MK_CONTROL ? LVKF_CONTROL : 0) | (keys & MK_SHIFT ? LVKF_SHIFT : 0);
  // Sent after the state changes, so the parent finds the new selection when it handles the click.
  NotifyParent(list, &click.hdr, NM_CLICK);
  return true;
}

// The header is drawn with this height as well, which is why the hit tests can treat it as one
// more row.
int RowHeight(HWND list) { return LineHeight(list) + 4; }

bool ShowsHeader(HWND list, const ListViewState& state) {
  return !(StyleOf(list) & LVS_NOCOLUMNHEADER) && !state.columns.empty();
}

// The width of the small icons before the first column's text; 0 without.
int SmallIconWidth(const ListViewState& state) {
  int cx = 0, cy = 0;
  // The size is asked for first, and only a list that gives one takes up space: 16-pixel icons
  // need 18.
  return state.images[LVSIL_SMALL] && ImageList_GetIconSize(state.images[LVSIL_SMALL], &cx, &cy) ? cx + 2 : 0;
}

// What the first column shows before its text: the check box, the icon.
int LeadWidth(const ListViewState& state) {
  return ((state.extended & LVS_EX_CHECKBOXES) ? kCheckBoxWidth : 0) + SmallIconWidth(state);
}

// Without columns the list acts as one column as wide as the client area. Otherwise the column
// must exist, since it is not checked here.
int ColumnWidth(HWND list, const ListViewState& state, size_t column) {
  if (!state.columns.empty()) return state.columns[column].width;
  RECT client{};
  GetClientRect(list, &client);
  return client.right - client.left;
}

// The widest text of a column (with its header's for `with_header`).
int FittingWidth(HWND list, const ListViewState& state, size_t column, bool with_header) {
  int widest = with_header ? MeasureControlText(list, state.columns[column].text).cx : 0;
  // Rows may hold fewer texts than there are columns, and those without one do not count.
  for (const Row& row : state.rows)
    if (column < row.texts.size()) widest = std::max<int>(widest, MeasureControlText(list, row.texts[column]).cx);
  widest += 2 * kTextMargin + (column == 0 ? LeadWidth(state) : 0);
  // Only the last column, and only when fitted with its header, goes on to fill the list.
  if (!with_header || column + 1 != state.columns.size()) return widest;
  // The last column takes what the others leave of the list.
  RECT client{};
  GetClientRect(list, &client);
  int others = 0;
  for (size_t c = 0; c + 1 < state.columns.size(); ++c) others += state.columns[c].width;
  // With a client width of 300 and other columns of 80 and 100, a fitted width of 62 grows to 120;
  // a wider text wins over the space left.
  return std::max<int>(widest, client.right - client.left - others);
}

LRESULT HitTest(HWND list, const ListViewState& state, LVHITTESTINFO* info, bool sub_items) {
  if (!info) return -1;
  // Set before the tests, so the early returns leave no old indexes in the caller's record.
  info->iItem = info->iSubItem = -1;
  RECT client{};
  GetClientRect(list, &client);
  const int height = RowHeight(list);
  const int rows_top = ShowsHeader(list, state) ? height : 0;
  if (!PtInRect(&client, info->pt)) {
    info->flags = info->pt.y < 0 ? LVHT_ABOVE : info->pt.y >= client.bottom ? LVHT_BELOW : LVHT_NOWHERE;
    return -1;
  }
  // A point on the header gives -1, which Has turns down below. With 20-pixel rows, a header and
  // top 3, y 50 gives 3 + 30 / 20 = row 4.
  const int row = info->pt.y < rows_top ? -1 : state.top + (info->pt.y - rows_top) / height;
  int column = -1;
  // Runs at least once, so a list without columns still finds its single column 0. A column of
  // width 0 cannot be hit.
  for (int c = 0, x = 0; c < static_cast<int>(std::max<size_t>(state.columns.size(), 1)); ++c) {
    const int width = ColumnWidth(list, state, static_cast<size_t>(c));
    if (info->pt.x >= x && info->pt.x < x + width) column = c;
    x += width;
  }
  if (!Has(state, row) || column < 0) {
    info->flags = LVHT_NOWHERE;
    return -1;
  }
  const int checks = (state.extended & LVS_EX_CHECKBOXES) ? kCheckBoxWidth : 0;
  // Only the first column has parts before its text, tested left to right in the order they are
  // painted: the check box, then the icon.
  info->flags = column != 0                                   ? LVHT_ONITEMLABEL
                : info->pt.x < checks                         ? LVHT_ONITEMSTATEICON
                : info->pt.x < checks + SmallIconWidth(state) ? LVHT_ONITEMICON
                                                              : LVHT_ONITEMLABEL;
  info->iItem = row;
  if (sub_items) info->iSubItem = column;
  return row;
}

void MakeTooltip(HWND list, ListViewState& state) {
  state.tooltip =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, u"", WS_POPUP, 0, 0, 0, 0, list, nullptr, nullptr, nullptr);
  if (!state.tooltip) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  // The tool belongs to the parent while its id is the list's own handle, so the request for text
  // caused by LPSTR_TEXTCALLBACKW goes to the parent. TTF_SUBCLASS lets the tooltip watch the
  // list's mouse messages by itself.
  tool.hwnd = GetParent(list);
  tool.uId = reinterpret_cast<UINT_PTR>(list);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(state.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Stores text, data and image but not LVIF_STATE, which callers pass to SetState so that the
// parent is notified. The sub-item must not be negative; callers check that.
void SetItem(Row& row, const LVITEMW& item) {
  if (item.mask & LVIF_TEXT) {
    // Grows the row up to the sub-item, with empty texts in between: setting sub-item 3 in a fresh
    // row makes 4 texts.
    if (row.texts.size() <= static_cast<size_t>(item.iSubItem)) row.texts.resize(item.iSubItem + 1);
    // A pointer of -1 is the callback marker LPSTR_TEXTCALLBACKW and not an address, so it is
    // stored as an empty text and never read.
    row.texts[item.iSubItem] =
        item.pszText == reinterpret_cast<LPWSTR>(-1) ? u"" : std::u16string(WideArg(item.pszText));
  }
  // Data and image belong to the whole item, so a sub-item sets only its text.
  if (item.iSubItem != 0) return;
  if (item.mask & LVIF_PARAM) row.param = item.lParam;
  if (item.mask & LVIF_IMAGE) row.image = item.iImage;
}

LRESULT GetItem(const ListViewState& state, LVITEMW* item) {
  if (!item || !Has(state, item->iItem) || item->iSubItem < 0) return FALSE;
  const Row& row = state.rows[item->iItem];
  if (item->mask & LVIF_TEXT) {
    const size_t sub = static_cast<size_t>(item->iSubItem);
    // A sub-item without a text reads as empty. The size is held at 0 or more first, because a
    // negative one would become huge as size_t.
    CopyCut(sub < row.texts.size() ? row.texts[sub] : std::u16string(), item->pszText,
            static_cast<size_t>(std::max(item->cchTextMax, 0)));
  }
  if (item->mask & LVIF_PARAM) item->lParam = row.param;
  if (item->mask & LVIF_IMAGE) item->iImage = row.image;
  if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  return TRUE;
}

LRESULT Insert(HWND list, ListViewState& state, const LVITEMW* item) {
  if (!item || item->iSubItem != 0) return -1;
  Row row;
  SetItem(row, *item);
  // A negative index goes to the front and one past the end is appended; LVS_SORTASCENDING
  // replaces it with the sorted place, after equal texts.
  int at = std::clamp(item->iItem, 0, static_cast<int>(state.rows.size()));
  if (StyleOf(list) & LVS_SORTASCENDING) {
    at = 0;
    while (at < static_cast<int>(state.rows.size()) && CompareNoCase(state.rows[at].texts[0], row.texts[0]) <= 0) ++at;
  }
  // State image 1 is the empty check box. It is set before the caller's state, which may then
  // replace it.
  if (state.extended & LVS_EX_CHECKBOXES) row.state |= INDEXTOSTATEIMAGEMASK(1);
  state.rows.insert(state.rows.begin() + at, row);
  // The row must already be in the list, as SetState works by index and notifies the parent about
  // it.
  if (item->mask & LVIF_STATE) SetState(list, state, at, item->state, item->stateMask);
  NMLISTVIEW inserted{{}, at, 0, 0, 0, 0, {0, 0}, row.param};
  NotifyParent(list, &inserted.hdr, LVN_INSERTITEM);
  return at;
}

// Looks only after start, so -1 begins at row 0. With both flags given a row must meet both, and
// with neither the next row is the answer.
LRESULT NextItem(const ListViewState& state, int start, UINT flags) {
  for (int i = start + 1; i < static_cast<int>(state.rows.size()); ++i) {
    const UINT s = state.rows[i].state;
    if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
    if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
    return i;
  }
  return -1;
}

// Starts after the given row and does not wrap round. With LVFI_PARAM and a text flag together,
// either match is enough.
LRESULT Find(const ListViewState& state, int start, const LVFINDINFOW* info) {
  if (!info) return -1;
  for (int i = start + 1; i < static_cast<int>(state.rows.size()); ++i) {
    const Row& row = state.rows[i];
    if ((info->flags & LVFI_PARAM) && row.param == info->lParam) return i;
    if (info->flags & (LVFI_STRING | LVFI_PARTIAL)) {
      const std::u16string_view wanted = WideArg(info->psz);
      const std::u16string_view text = row.texts[0];
      const bool match = (info->flags & LVFI_PARTIAL)
                             ? text.size() >= wanted.size() && EqualsNoCase(text.substr(0, wanted.size()), wanted)
                             : EqualsNoCase(text, wanted);
      if (match) return i;
    }
  }
  return -1;
}

void PaintListView(HWND list) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(list, &paint);
  auto& state = EnsureState<ListViewState>(list);
  RECT client{};
  GetClientRect(list, &client);
  FillSolid(dc, client, GetSysColor(COLOR_WINDOW));
  const int height = RowHeight(list);
  LONG y = client.top;
  if (ShowsHeader(list, state)) {
    LONG x = client.left;
    for (const Column& c : state.columns) {
      const RECT cell{x, y, x + c.width, y + height};
      FillSolid(dc, cell, GetSysColor(COLOR_3DFACE));
      DrawEdge3d(dc, cell, false);
      DrawControlText(dc, list, c.text, RECT{cell.left + 4, cell.top, cell.right - 2, cell.bottom},
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, GetSysColor(COLOR_BTNTEXT));
      x += c.width;
    }
    y += height;
  }
  const bool checks = state.extended & LVS_EX_CHECKBOXES;
  const bool full_row = state.extended & LVS_EX_FULLROWSELECT;
  // The rows keep their selection when the focus goes elsewhere; it is only not painted then,
  // unless LVS_SHOWSELALWAYS is set.
  const bool show_selection = GetFocus() == list || (StyleOf(list) & LVS_SHOWSELALWAYS);
  const size_t columns = std::max<size_t>(state.columns.size(), 1);
  const int icon_width = SmallIconWidth(state);
  const LONG rows_top = y;
  for (int i = state.top; i < static_cast<int>(state.rows.size()) && y < client.bottom; ++i, y += height) {
    const Row& row = state.rows[i];
    const bool selected = show_selection && (row.state & LVIS_SELECTED);
    LONG x = client.left;
    for (size_t c = 0; c < columns; ++c) {
      const int width = ColumnWidth(list, state, c);
      RECT cell{x, y, x + width, y + height};
      if (c == 0 && checks) {
        // A 13-pixel square centred in the row: height 20 puts its top (20 - 13) / 2 = 3 pixels
        // down. It ends 15 pixels in, within the 17 of kCheckBoxWidth.
        const RECT box{cell.left + 2, cell.top + (height - 13) / 2, cell.left + 15, cell.top + (height - 13) / 2 + 13};
        FillSolid(dc, box, GetSysColor(COLOR_WINDOW));
        DrawEdge3d(dc, box, true);
        if ((row.state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2))
          DrawCheckMark(dc, RECT{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2},
                        GetSysColor(COLOR_WINDOWTEXT));
        cell.left += kCheckBoxWidth;
      }
      if (c == 0 && icon_width) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(state.images[LVSIL_SMALL], &cx, &cy);
        if (row.image >= 0)
          ImageList_Draw(state.images[LVSIL_SMALL], row.image, dc, cell.left + 1, cell.top + (height - cy) / 2,
                         ILD_NORMAL);
        // Moved on even for a row without an icon, so the texts of the column stay aligned.
        cell.left += icon_width;
      }
      // Without LVS_EX_FULLROWSELECT only the first column is highlighted. The fill starts after
      // the check box and icon, since cell.left has moved past them.
      const bool highlighted = selected && (c == 0 || full_row);
      if (highlighted) FillSolid(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
      // The choice yields a temporary string, which the const reference keeps alive until the end
      // of this pass.
      const std::u16string& text = c < row.texts.size() ? row.texts[c] : std::u16string();
      DrawControlText(dc, list, text, RECT{cell.left + 4, cell.top, cell.right - 2, cell.bottom},
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                      GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      x += width;
    }
  }
  if (state.extended & LVS_EX_GRIDLINES) {
    // A line below every row shown and right of every column.
    const COLORREF grid = GetSysColor(COLOR_3DFACE);
    // Each line takes the last pixel of a row's height: with rows_top and height both 20, they
    // fall at 39, 59 and so on, down to the bottom even past the last row.
    for (LONG line = rows_top + height - 1; line < client.bottom; line += height)
      FillSolid(dc, RECT{client.left, line, client.right, line + 1}, grid);
    LONG x = client.left;
    for (size_t c = 0; c < columns; ++c) {
      x += ColumnWidth(list, state, c);
      FillSolid(dc, RECT{x - 1, rows_top, x, client.bottom}, grid);
    }
  }
  EndPaint(list, &paint);
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  // Font messages are answered before EnsureState is called, so they need no list state.
  if (auto font = HandleFontMessage(list, message, wparam, lparam)) return *font;
  auto& state = EnsureState<ListViewState>(list);
  const int index = static_cast<int>(static_cast<INT_PTR>(wparam));
  switch (message) {
    case LVM_INSERTCOLUMNW: {
      const auto* column = reinterpret_cast<const LVCOLUMNW*>(lparam);
      if (!column || index < 0) return -1;
      Column c;
      if (column->mask & LVCF_TEXT) c.text = std::u16string(WideArg(column->pszText));
      if (column->mask & LVCF_WIDTH) c.width = column->cx;
      if (column->mask & LVCF_FMT) c.format = column->fmt;
      // An index past the end appends the column, and the place really used is returned.
      const int at = std::min(index, static_cast<int>(state.columns.size()));
      state.columns.insert(state.columns.begin() + at, c);
      return at;
    }
    case LVM_DELETECOLUMN:
      if (index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
      state.columns.erase(state.columns.begin() + index);
      return TRUE;
    case LVM_GETCOLUMNWIDTH:
      return index >= 0 && index < static_cast<int>(state.columns.size()) ? state.columns[index].width : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
      // The width is a signed 16-bit value, so the special widths survive the cast: a low word of
      // 0xFFFE becomes -2, LVSCW_AUTOSIZE_USEHEADER. Other negative widths end as 0.
      const auto width = static_cast<SHORT>(LOWORD(lparam));
      state.columns[index].width =
          width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER
              ? FittingWidth(list, state, static_cast<size_t>(index), width == LVSCW_AUTOSIZE_USEHEADER)
              : std::max<int>(width, 0);
      InvalidateRect(list, nullptr, TRUE);
      return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST:
      return HitTest(list, state, reinterpret_cast<LVHITTESTINFO*>(lparam), message == LVM_SUBITEMHITTEST);
    case LVM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(state.tooltip);
    case LVM_INSERTITEMW: return Insert(list, state, reinterpret_cast<const LVITEMW*>(lparam));
    case LVM_SETITEMW: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lparam);
      if (!item || !Has(state, item->iItem) || item->iSubItem < 0) return FALSE;
      SetItem(state.rows[item->iItem], *item);
      if ((item->mask & LVIF_STATE) && item->iSubItem == 0)
        SetState(list, state, item->iItem, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lparam);
      if (!item || !Has(state, index) || item->iSubItem < 0) return FALSE;
      // Works on a copy whose mask is LVIF_TEXT alone, so the caller's own mask neither matters
      // nor changes. The row comes from wparam, not from iItem.
      LVITEMW text = *item;
      text.mask = LVIF_TEXT;
      SetItem(state.rows[index], text);
      return TRUE;
    }
    case LVM_GETITEMW: return GetItem(state, reinterpret_cast<LVITEMW*>(lparam));
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lparam);
      if (!item || !Has(state, index)) return 0;
      const size_t sub = static_cast<size_t>(std::max(item->iSubItem, 0));
      const Row& row = state.rows[index];
      const std::u16string text = sub < row.texts.size() ? row.texts[sub] : std::u16string();
      return static_cast<LRESULT>(CopyCut(text, item->pszText, static_cast<size_t>(std::max(item->cchTextMax, 0))));
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lparam);
      if (!item || (index != -1 && !Has(state, index))) return FALSE;
      SetState(list, state, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: return Has(state, index) ? state.rows[index].state & static_cast<UINT>(lparam) : 0;
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(state.rows.size());
    case LVM_DELETEITEM: {
      if (!Has(state, index)) return FALSE;
      NMLISTVIEW deleted{{}, index, 0, 0, 0, 0, {0, 0}, state.rows[index].param};
      // Sent before the row is erased, so the parent can still read the item while it handles the
      // message.
      NotifyParent(list, &deleted.hdr, LVN_DELETEITEM);
      state.rows.erase(state.rows.begin() + index);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      // Sent once with index -1 for the whole list; there is no LVN_DELETEITEM for the single
      // rows.
      NMLISTVIEW all{{}, -1, 0, 0, 0, 0, {0, 0}, 0};
      NotifyParent(list, &all.hdr, LVN_DELETEALLITEMS);
      state.rows.clear();
      state.top = 0;
      return TRUE;
    }
    case LVM_GETNEXTITEM: return NextItem(state, index, LOWORD(lparam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(state.rows.begin(), state.rows.end(),
                           [](const Row& row) { return (row.state & LVIS_SELECTED) != 0; });
    case LVM_FINDITEMW: return Find(state, index, reinterpret_cast<const LVFINDINFOW*>(lparam));
    case LVM_ENSUREVISIBLE:
      if (!Has(state, index)) return FALSE;
      state.top = std::min(state.top, index);
      return TRUE;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = state.extended;
      // A mask of 0 means that all styles are replaced. Otherwise only the masked ones change:
      // adding LVS_EX_CHECKBOXES under its own mask keeps LVS_EX_GRIDLINES.
      const DWORD mask = wparam ? static_cast<DWORD>(wparam) : 0xFFFFFFFF;
      state.extended = (state.extended & ~mask) | (static_cast<DWORD>(lparam) & mask);
      // When check boxes are switched on, rows without a state image get the unchecked one, set
      // directly and without notifying the parent; rows that have one keep it.
      if ((state.extended & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (Row& row : state.rows)
          if (!(row.state & LVIS_STATEIMAGEMASK)) row.state |= INDEXTOSTATEIMAGEMASK(1);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return state.extended;
    case LVM_SETIMAGELIST: {
      // The array has three places, 0 to LVSIL_STATE. As wparam is unsigned, this one test also
      // turns down negative values.
      if (wparam > LVSIL_STATE) return 0;
      HIMAGELIST old = state.images[wparam];
      state.images[wparam] = reinterpret_cast<HIMAGELIST>(lparam);
      InvalidateRect(list, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST: return wparam > LVSIL_STATE ? 0 : reinterpret_cast<LRESULT>(state.images[wparam]);
    case WM_CREATE: MakeTooltip(list, state); return 0;
    case WM_DESTROY:
      // Cleared after the tooltip is destroyed, so LVM_GETTOOLTIPS cannot return a dead handle.
      if (state.tooltip) DestroyWindow(state.tooltip);
      state.tooltip = nullptr;
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
      NMLVKEYDOWN key{};
      key.wVKey = static_cast<WORD>(wparam);
      NotifyParent(list, &key.hdr, LVN_KEYDOWN);
      // Read after the notification, because the parent may have changed rows or focus in its
      // handler. It is -1 when no row has the focus.
      const int focused = static_cast<int>(NextItem(state, -1, LVNI_FOCUSED));
      const int step = wparam == VK_DOWN ? 1 : wparam == VK_UP ? -1 : 0;
      if (step && !state.rows.empty()) {
        // With no focused row, both arrows end at row 0 after the clamp.
        const int next = std::clamp(focused + step, 0, static_cast<int>(state.rows.size()) - 1);
        SetState(list, state, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      }
      if (wparam == VK_SPACE && (state.extended & LVS_EX_CHECKBOXES) && focused >= 0) {
        const bool checked = (state.rows[focused].state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
        // Goes through ChangeState, so the parent can refuse the new check mark and otherwise
        // hears of it; the mask leaves selection and focus alone.
        ChangeState(list, state, focused, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // The header is one row high, so it takes one off: 20-pixel rows, a header and top 0 make y
      // 50 into 2 - 1 = row 1.
      const int row = state.top + GET_Y_LPARAM(lparam) / RowHeight(list) - (ShowsHeader(list, state) ? 1 : 0);
      if (Has(state, row)) state.Click(list, row, wparam);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      NMITEMACTIVATE activate{};
      // Names the focused row, which the click before has normally set, and not the row under the
      // pointer; -1 when there is none.
      activate.iItem = static_cast<int>(NextItem(state, -1, LVNI_FOCUSED));
      NotifyParent(list, &activate.hdr, NM_DBLCLK);
      return 0;
    }
    // PaintListView fills the whole client area, so erasing it first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: PaintListView(list); return 0;
  }
  return DefWindowProcW(list, message, wparam, lparam);
}

}  // namespace qvplat::ui
