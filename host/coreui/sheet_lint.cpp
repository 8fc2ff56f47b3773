// The layout check of a window as a picture shows it.
#include "host/coreui/sheet_lint.h"
#include "host/coreui/sheet_windows.h"

#include <string>

#include <win/commctrl.h>
#include <win/wingdiapi.h>

#include "framework/base/text_convert.h"

namespace qvhost {

namespace {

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

std::string Name(HWND window) {
  std::string name = "item " + std::to_string(GetDlgCtrlID(window));
  const std::u16string text = TextOf(window);
  if (!text.empty()) name += " \"" + Qvpf::WideToUtf8(text) + "\"";
  return name;
}

RECT RectInParent(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The width the caption needs on one line, '&' marks left out.
LONG CaptionWidth(HWND window, const std::u16string& text) {
  std::u16string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size.cx;
}

// The room a one-line caption has; 0 for a control whose caption wraps or
// that shows no caption.
LONG CaptionRoom(HWND window) {
  const std::u16string kind = WindowClassName(window);
  const DWORD style = StyleOf(window);
  RECT client{};
  GetClientRect(window, &client);
  if (kind == u"Static") {
    const DWORD type = style & SS_TYPEMASK;
    return type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE ? client.right : 0;
  }
  if (kind != u"Button" || (style & BS_MULTILINE)) return 0;
  const DWORD type = style & 0x0F;
  if (type == BS_OWNERDRAW) return 0;
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return client.right - 4;
  if (type == BS_GROUPBOX) return client.right - 8;
  return client.right - 16;  // the check box or radio circle and its gap
}

void LintChildren(HWND parent, std::vector<std::string>& findings) {
  RECT area{};
  GetClientRect(parent, &area);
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
    const std::u16string text = TextOf(shown[i]);
    if (const LONG room = CaptionRoom(shown[i]); room > 0 && !text.empty() && CaptionWidth(shown[i], text) > room)
      findings.push_back(Name(shown[i]) + ": caption cut");
    LintChildren(shown[i], findings);
  }
}

}  // namespace

std::vector<std::string> LintLayout(HWND window) {
  std::vector<std::string> findings;
  LintChildren(window, findings);
  return findings;
}

}  // namespace qvhost
