// The layout check of a window as a picture shows it.
#include "host/coreui/sheet_lint.h"
#include "host/coreui/sheet_windows.h"

#include <cstring>
#include <string>

#include <win/commctrl.h>
#include <win/wingdiapi.h>

#include "framework/base/text_convert.h"

namespace qvhost {

namespace {

using Findings = std::vector<std::string>;

std::u16string TextOf(HWND window) {
  WCHAR text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

bool IsGroupBox(HWND window) { return WindowClassName(window) == u"Button" && (StyleOf(window) & 0x0F) == BS_GROUPBOX; }

// Windows that lie over others by design: pages over their tab control,
// group boxes around their controls.
bool MayOverlap(HWND window) {
  const std::u16string kind = WindowClassName(window);
  return IsGroupBox(window) || kind == u"#32770" || kind == WC_TABCONTROLW;
}

std::string Quoted(const std::u16string& text) { return "\"" + Qvpf::WideToUtf8(text) + "\""; }

std::string Name(HWND window) {
  std::string name = "item " + std::to_string(GetDlgCtrlID(window));
  const std::u16string text = TextOf(window);
  if (!text.empty()) name += " " + Quoted(text);
  return name;
}

RECT RectInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The font a control draws with: its own, else the platform's default.
HGDIOBJ FontOf(HWND window) {
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
  return font ? font : GetStockObject(DEFAULT_GUI_FONT);
}

// The width a text needs on one line in the control's font, '&' marks left
// out.
LONG TextWidth(HWND window, const std::u16string& text) {
  std::u16string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  SIZE size{};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

// The box a caption wrapped at words takes in the control's font.
RECT WrappedExtent(HWND window, const std::u16string& text, LONG width) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, FontOf(window));
  RECT rect{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_WORDBREAK);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return rect;
}

RECT ClientOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client;
}

// The room a one-line caption has; 0 for a control whose caption wraps or
// that shows no caption.
LONG CaptionRoom(HWND window) {
  const std::u16string kind = WindowClassName(window);
  const DWORD style = StyleOf(window);
  const LONG width = ClientOf(window).right;
  if (kind == u"Static") {
    const DWORD type = style & SS_TYPEMASK;
    return type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE ? width : 0;
  }
  if (kind != u"Button" || (style & BS_MULTILINE)) return 0;
  const DWORD type = style & 0x0F;
  if (type == BS_OWNERDRAW) return 0;
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return width - 4;
  if (type == BS_GROUPBOX) return width - 8;
  return width - GetSystemMetrics(SM_CXMENUCHECK) - 3;  // the check box or radio circle and its gap
}

std::u16string ListText(HWND window, UINT length_message, UINT text_message, int index) {
  const LRESULT length = SendMessageW(window, length_message, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(window, text_message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The texts of a combo box's or list box's items; none for items drawn by
// the owner without texts.
std::vector<std::u16string> ItemTexts(HWND window, bool combo) {
  const DWORD style = StyleOf(window);
  const bool owner = combo ? (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0
                           : (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  if (owner && !(style & (combo ? CBS_HASSTRINGS : LBS_HASSTRINGS))) return {};
  std::vector<std::u16string> texts;
  const int count = static_cast<int>(SendMessageW(window, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    texts.push_back(combo ? ListText(window, CB_GETLBTEXTLEN, CB_GETLBTEXT, i)
                          : ListText(window, LB_GETTEXTLEN, LB_GETTEXT, i));
  return texts;
}

std::u16string TreeText(HWND tree, HTREEITEM item) {
  WCHAR text[256] = {};
  TVITEMW asked{};
  asked.mask = TVIF_TEXT;
  asked.hItem = item;
  asked.pszText = text;
  asked.cchTextMax = 256;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&asked));
  return text;
}

// The rows of a tree a person can scroll to: every item whose parents are
// expanded.
std::vector<HTREEITEM> TreeRows(HWND tree) {
  std::vector<HTREEITEM> rows;
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (; item; item = reinterpret_cast<HTREEITEM>(
                   SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item))))
    rows.push_back(item);
  return rows;
}

LONG TreeRowHeight(HWND tree, HTREEITEM item) {
  RECT rect{};
  std::memcpy(&rect, &item, sizeof item);  // the item asked for rides in the rectangle
  return SendMessageW(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rect)) ? rect.bottom - rect.top : 0;
}

// Whether rows of that height fill more than the box shows with no scroll
// bar to reach the rest.
bool RowsHidden(HWND window, size_t rows, LONG row_height) {
  return (StyleOf(window) & WS_VSCROLL) == 0 && static_cast<LONG>(rows) * row_height > ClientOf(window).bottom;
}

void CheckTabs(HWND tabs, Findings& findings) {
  const RECT client = ClientOf(tabs);
  const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    RECT rect{};
    SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect));
    const std::string name = "tab " + std::to_string(i + 1) + " " + Quoted(text);
    RECT shown{};
    if (!IntersectRect(&shown, &rect, &client) || !EqualRect(&shown, &rect))
      findings.push_back(name + ": cannot be seen or clicked");
    else if (TextWidth(tabs, text) > rect.right - rect.left - 4)
      findings.push_back(name + ": caption cut");
  }
}

// The items of a list or combo box: each fits the room a row has, and a
// list that holds more rows than it shows scrolls.
void CheckItems(HWND window, const std::u16string& kind, Findings& findings) {
  const bool combo = kind == u"ComboBox";
  LONG room = ClientOf(window).right - 8;
  if (combo) room -= GetSystemMetrics(SM_CXVSCROLL);
  const std::vector<std::u16string> texts = ItemTexts(window, combo);
  for (const std::u16string& text : texts)
    if (TextWidth(window, text) > room) findings.push_back(Name(window) + ": item " + Quoted(text) + " cut");
  if (!combo && RowsHidden(window, texts.size(), static_cast<LONG>(SendMessageW(window, LB_GETITEMHEIGHT, 0, 0))))
    findings.push_back(Name(window) + ": more rows than it shows and no scroll bar");
}

std::u16string ListViewText(HWND list, int item, int column) {
  WCHAR text[256] = {};
  LVITEMW asked{};
  asked.iSubItem = column;
  asked.pszText = text;
  asked.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&asked));
  return text;
}

// Each cell of a report list fits its column, a margin either side (an
// icon or check box before the first column's text is not counted).
void CheckListView(HWND list, Findings& findings) {
  constexpr LONG kCellMargins = 12;
  const int items = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int column = 0;; ++column) {
    const auto width = static_cast<LONG>(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
    if (width <= 0) break;
    for (int item = 0; item < items; ++item) {
      const std::u16string text = ListViewText(list, item, column);
      if (TextWidth(list, text) > width - kCellMargins)
        findings.push_back(Name(list) + ": item " + Quoted(text) + " cut");
    }
  }
}

void CheckTree(HWND tree, Findings& findings) {
  const std::vector<HTREEITEM> rows = TreeRows(tree);
  if (!rows.empty() && RowsHidden(tree, rows.size(), TreeRowHeight(tree, rows.front())))
    findings.push_back(Name(tree) + ": more rows than it shows and no scroll bar");
}

// What a control shows a person: its caption and the texts of its items.
std::vector<std::u16string> ShownTexts(HWND window, const std::u16string& kind) {
  if (kind == u"ComboBox" || kind == u"ListBox") return ItemTexts(window, kind == u"ComboBox");
  if (kind == WC_TREEVIEWW) {
    std::vector<std::u16string> texts;
    for (HTREEITEM row : TreeRows(window)) texts.push_back(TreeText(window, row));
    return texts;
  }
  if (kind == u"Static" || kind == u"Button") return {TextOf(window)};
  return {};
}

// A tree row reads "Name: value"; the value is what may be a keyword.
std::u16string ValuePart(const std::u16string& text) {
  const size_t colon = text.rfind(u": ");
  return colon == std::u16string::npos ? text : text.substr(colon + 2);
}

void CheckKeywords(HWND window, const std::u16string& kind, const NamedKeywords& keywords, Findings& findings) {
  if (keywords.empty()) return;
  for (const std::u16string& text : ShownTexts(window, kind)) {
    const auto named = keywords.find(ValuePart(text));
    if (named != keywords.end())
      findings.push_back(
          Name(window) + ": shows the keyword " + Quoted(named->first) +
          (named->first == named->second ? ", which has no display name" : " for " + Quoted(named->second)));
  }
}

// A static text that wraps at words: cut when a word is wider than the
// control or the lines need more height than it has.
bool WrappedCaptionCut(HWND window, const std::u16string& text) {
  const DWORD type = StyleOf(window) & SS_TYPEMASK;
  if (WindowClassName(window) != u"Static" || type > SS_RIGHT || text.empty()) return false;
  const RECT client = ClientOf(window);
  const RECT needed = WrappedExtent(window, text, client.right);
  return needed.right > client.right || needed.bottom > client.bottom;
}

void CheckControl(HWND window, const NamedKeywords& keywords, Findings& findings) {
  const std::u16string kind = WindowClassName(window);
  const std::u16string text = TextOf(window);
  const LONG room = CaptionRoom(window);
  if ((room > 0 && !text.empty() && TextWidth(window, text) > room) || WrappedCaptionCut(window, text))
    findings.push_back(Name(window) + ": caption cut");
  if (kind == WC_TABCONTROLW) CheckTabs(window, findings);
  if (kind == u"ComboBox" || kind == u"ListBox") CheckItems(window, kind, findings);
  if (kind == WC_TREEVIEWW) CheckTree(window, findings);
  if (kind == WC_LISTVIEWW) CheckListView(window, findings);
  CheckKeywords(window, kind, keywords, findings);
}

void LintChildren(HWND parent, const NamedKeywords& keywords, Findings& findings) {
  const RECT area = ClientOf(parent);
  std::vector<HWND> shown;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child)) shown.push_back(child);
  for (size_t i = 0; i < shown.size(); ++i) {
    const RECT rect = RectInParent(shown[i]);
    if (rect.left < area.left || rect.top < area.top || rect.right > area.right || rect.bottom > area.bottom)
      findings.push_back(Name(shown[i]) + ": runs past its window");
    for (size_t j = i + 1; j < shown.size(); ++j) {
      if (MayOverlap(shown[i]) || MayOverlap(shown[j])) continue;
      RECT other = RectInParent(shown[j]);
      RECT common{};
      if (IntersectRect(&common, &rect, &other)) findings.push_back(Name(shown[i]) + ": overlaps " + Name(shown[j]));
    }
    CheckControl(shown[i], keywords, findings);
    LintChildren(shown[i], keywords, findings);
  }
}

}  // namespace

std::vector<std::string> LintLayout(HWND window, const NamedKeywords& keywords) {
  Findings findings;
  LintChildren(window, keywords, findings);
  return findings;
}

}  // namespace qvhost
