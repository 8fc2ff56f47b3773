// The tab control: a row of tabs, one selected; a click asks the parent
// with TCN_SELCHANGING before it moves the selection and says TCN_SELCHANGE.
#include <algorithm>
#include <vector>

#include <win/commctrl.h>

#include "base/string_out.h"
#include "ui/controls.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

struct Tab {
  std::u16string text;
  LPARAM param = 0;
  int image = -1;
};

class TabState : public ControlState {
 public:
  bool UserSelect(HWND tabs, int index) override;
  int FindItem(HWND, const std::u16string& text) override {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].text == text) return static_cast<int>(i);
    return -1;
  }

  std::vector<Tab> items;
  int selection = -1;
};

int TabHeight(HWND tabs) { return LineHeight(tabs) + 8; }

RECT TabRect(HWND tabs, const TabState& state, int index) {
  LONG x = 2;
  for (int i = 0; i < index; ++i) x += MeasureControlText(tabs, state.items[i].text).cx + 12;
  const LONG width = MeasureControlText(tabs, state.items[index].text).cx + 12;
  return RECT{x, 2, x + width, TabHeight(tabs)};
}

bool TabState::UserSelect(HWND tabs, int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return false;
  if (index == selection) return true;
  NMHDR header{};
  if (NotifyParent(tabs, &header, TCN_SELCHANGING)) return true;  // the parent keeps the page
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
  const int height = TabHeight(tabs);
  DrawEdge3d(dc, RECT{client.left, client.top + height, client.right, client.bottom}, false);
  for (int i = 0; i < static_cast<int>(state.items.size()); ++i) {
    RECT r = TabRect(tabs, state, i);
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
  if (item->mask & TCIF_TEXT) CopyCut(tab.text, item->pszText, static_cast<size_t>(std::max(item->cchTextMax, 0)));
  if (item->mask & TCIF_PARAM) item->lParam = tab.param;
  if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
  return TRUE;
}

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
      const int at = std::min(index, count);
      Tab tab;
      SetItem(tab, *item);
      state.items.insert(state.items.begin() + at, tab);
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
    case TCM_ADJUSTRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect) return 0;
      const int height = TabHeight(tabs);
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
