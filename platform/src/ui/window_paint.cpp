// Painting: paint DCs, the default window procedure with its frame and
// background, and user32's drawing helpers (DrawTextW, DrawEdge, ...).
#include <algorithm>
#include <map>
#include <vector>

#include <win/wingdiapi.h>
#include <win/winuser.h>

#include "base/string_out.h"
#include "ui/cursor.h"
#include "ui/paint.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// These three describe the capture in progress on this thread: the window being drawn, the DC that
// collects it, and whether that DC covers the whole window or just the client area. PaintTarget
// sets them, and PaintTargetFor hands out the DC on an exact match.
thread_local HWND target_window = nullptr;
thread_local HDC target_dc = nullptr;
thread_local bool target_whole = false;

// DCs made by GetDC and BeginPaint outside a capture, with their bitmaps.
std::map<HDC, HBITMAP>& ScratchDcs() {
  // One map per thread, so a DC has to be released on the thread that obtained it; elsewhere
  // ReleaseDC would not find it and would free nothing.
  static thread_local std::map<HDC, HBITMAP> dcs;
  return dcs;
}

// With no window and `whole` false, the rectangle stays 1 by 1, which is enough for callers that
// just measure text or need a compatible DC.
HDC MakeScratchDc(HWND window, bool whole) {
  RECT r{0, 0, 1, 1};
  if (whole) {
    GetWindowRect(window, &r);
    // Moves the rectangle to the origin so that right and bottom become width and height:
    // 100,50,300,200 turns into 0,0,200,150.
    OffsetRect(&r, -r.left, -r.top);
  } else if (window) {
    GetClientRect(window, &r);
  }
  HDC screen = CreateCompatibleDC(nullptr);
  // The screen's depth: a bitmap compatible with the new memory DC would be
  // monochrome, and so would everything made compatible with this DC.
  HBITMAP bitmap = CreateBitmap(std::max<LONG>(r.right, 1), std::max<LONG>(r.bottom, 1), 1, 32, nullptr);
  SelectObject(screen, bitmap);
  SelectObject(screen, GetStockObject(SYSTEM_FONT));
  // The entry records ownership of the bitmap and is how ReleaseDC tells a scratch DC from a
  // capture's DC.
  ScratchDcs()[screen] = bitmap;
  return screen;
}

// A window class may give its background as a system colour index plus one instead of a real brush
// handle, so small values are translated. COLOR_WINDOW + 1 is 6 and becomes GetSysColorBrush(5). A
// null result means the class has no background.
HBRUSH BackgroundBrush(HWND window) {
  auto w = PeekWindow(window);
  if (!w) return nullptr;
  HBRUSH brush = w->window_class->background;
  const auto value = reinterpret_cast<ULONG_PTR>(brush);
  if (value && value <= 31) return GetSysColorBrush(static_cast<int>(value - 1));
  return brush;
}

// Paints from the outside in. `whole` starts as the window at origin 0,0 and shrinks after each
// layer, so the order of the steps decides where the caption, edges and scroll bars land.
void PaintFrame(HWND window, HDC dc) {
  auto w = PeekWindow(window);
  if (!w) return;
  RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be tested; a plain
  // bordered window would otherwise get a title bar. It also means that a captioned window takes
  // the `thick` branch below.
  const bool caption = (w->style & WS_CAPTION) == WS_CAPTION;
  const bool thick = (w->style & (WS_THICKFRAME | WS_DLGFRAME)) || (w->ex_style & WS_EX_DLGMODALFRAME);
  if (thick) {
    FillSolid(dc, whole, GetSysColor(COLOR_3DFACE));
    FrameSolid(dc, whole, GetSysColor(COLOR_WINDOWFRAME));
    const int frame = (w->style & WS_THICKFRAME) ? 4 : GetSystemMetrics(SM_CXDLGFRAME);
    InflateRect(&whole, -frame, -frame);
  } else if (w->style & WS_BORDER) {
    FrameSolid(dc, whole, GetSysColor(COLOR_WINDOWFRAME));
    InflateRect(&whole, -1, -1);
  }
  if (caption) {
    RECT bar{whole.left, whole.top, whole.right, whole.top + GetSystemMetrics(SM_CYCAPTION)};
    FillSolid(dc, bar, GetSysColor(COLOR_ACTIVECAPTION));
    // Indents the text only; the bar was already filled at full width.
    bar.left += 6;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &bar, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The font must be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(font);
    whole.top += GetSystemMetrics(SM_CYCAPTION);
  }
  if (w->ex_style & WS_EX_CLIENTEDGE) whole = DrawEdge3d(dc, whole, true);
  if (w->ex_style & WS_EX_STATICEDGE) {
    FrameSolid(dc, whole, GetSysColor(COLOR_3DSHADOW));
    InflateRect(&whole, -1, -1);
  }
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_VSCROLL) {
    const SCROLLINFO& v = w->bars[SB_VERT];
    // When both bars are shown, each stops short by one bar thickness and leaves the corner free.
    // With a 200 by 100 interior and a thickness of 16, the vertical bar covers 184..200 by 0..84
    // and the horizontal one 0..184 by 84..100.
    const LONG bottom = whole.bottom - ((w->style & WS_HSCROLL) ? bar : 0);
    DrawScrollBar(dc, RECT{whole.right - bar, whole.top, whole.right, bottom}, true, v.nMin, v.nMax, v.nPage, v.nPos,
                  !(w->style & WS_DISABLED));
  }
  if (w->style & WS_HSCROLL) {
    const SCROLLINFO& h = w->bars[SB_HORZ];
    const LONG right = whole.right - ((w->style & WS_VSCROLL) ? bar : 0);
    DrawScrollBar(dc, RECT{whole.left, whole.bottom - bar, right, whole.bottom}, false, h.nMin, h.nMax, h.nPage, h.nPos,
                  !(w->style & WS_DISABLED));
  }
}

// The result depends on the font currently selected into `dc`, so measure and draw with the same
// one.
LONG TextWidth(HDC dc, std::u16string_view text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The lines of `text` within `width` (word breaks at spaces, hard breaks at
// line ends); one line without DT_WORDBREAK.
// A single line wider than its place, cut so that it ends in "..." within
// it, as both ellipsis flags cut one.
std::u16string WithEllipsis(HDC dc, std::u16string line, LONG width) {
  if (TextWidth(dc, line) <= width) return line;
  static const std::u16string kEllipsis = u"...";
  while (!line.empty() && TextWidth(dc, line + kEllipsis) > width) line.pop_back();
  // If not even the dots fit, the loop stops at an empty string and the bare "..." is returned,
  // wider than `width`.
  return line + kEllipsis;
}

// The result holds at least one line: empty text gives one empty line, so DrawTextW reports one
// line height for it.
std::vector<std::u16string> BreakLines(HDC dc, const std::u16string& text, LONG width, UINT format) {
  std::vector<std::u16string> lines;
  // Line ends are removed, not turned into spaces: "a\r\nb" becomes "ab".
  if (format & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t c : text)
      if (c != u'\r' && c != u'\n') one.push_back(c);
    lines.push_back(one);
    return lines;
  }
  size_t start = 0;
  // `<=` lets text that ends in a line feed produce a final empty line: "a\n" gives "a" and "". On
  // the last pass `end` is the text size, so `start` moves past it and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.pop_back();
    if (!(format & DT_WORDBREAK)) {
      lines.push_back(paragraph);
    } else {
      std::u16string line;
      size_t i = 0;
      while (i <= paragraph.size()) {
        size_t space = paragraph.find(u' ', i);
        if (space == std::u16string::npos) space = paragraph.size();
        const std::u16string word = paragraph.substr(i, space - i);
        const std::u16string candidate = line.empty() ? word : line + u" " + word;
        // A word moves to the next line when adding it would exceed the width, and the space at
        // the break is dropped. At 10 units per character and a width of 50, "aa bb cc" gives "aa
        // bb" (exactly 50) and "cc". A single word that is too wide is never split and keeps its
        // own line.
        if (!line.empty() && TextWidth(dc, candidate) > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        i = space + 1;
      }
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Removes the mnemonic markers without marking the letter: "&File" becomes "File", "A && B"
// becomes "A & B", and a lone "&" at the end is dropped.
std::u16string WithoutPrefixes(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size())
      ++i;
    else if (text[i] == u'&')
      continue;
    out.push_back(text[i]);
  }
  return out;
}

// Saves the previous target before replacing it, so captures can nest. Objects must be destroyed
// in reverse order on the same thread, or the wrong target is restored.
PaintTarget::PaintTarget(HWND window, HDC dc, bool whole_window)
    : previous_window_(target_window), previous_dc_(target_dc), previous_whole_(target_whole) {
  target_window = window;
  target_dc = dc;
  target_whole = whole_window;
}

PaintTarget::~PaintTarget() {
  target_window = previous_window_;
  target_dc = previous_dc_;
  target_whole = previous_whole_;
}

// A null window never matches, even while no target is set. A child of the captured window does
// not match either, unless it is made the target itself.
HDC PaintTargetFor(HWND window, bool whole_window) {
  return window && window == target_window && whole_window == target_whole ? target_dc : nullptr;
}

}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

// An unknown window gets 0 for every message, as does any message without a case here.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto w = PeekWindow(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT: w->text = std::u16string(WideArg(reinterpret_cast<LPCWSTR>(lparam))); return TRUE;
    case WM_GETTEXT: return static_cast<LRESULT>(CopyCut(w->text, reinterpret_cast<LPWSTR>(lparam), wparam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_NCPAINT:
      // The frame is drawn only during a whole-window capture of this very window; at other times
      // the message does nothing.
      if (HDC dc = PaintTargetFor(window, true)) PaintFrame(window, dc);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // BeginPaint sends WM_ERASEBKGND, so this pair paints the background even though nothing is
      // drawn between the calls.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = BackgroundBrush(window);
      // Returning 0 reports that nothing was erased, and BeginPaint then sets fErase to TRUE.
      if (!brush) return 0;
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wparam), &client, brush);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_3DFACE));
      // System colour brushes are shared, so the receiver must not delete this one.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    // WM_HELP goes to this same window first, so its own procedure can answer; if that ends up
    // here, the case below passes it on to the parent.
    case WM_KEYF1: {
      HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, GetDlgCtrlID(window), window, 0, {}};
      GetCursorPos(&help.MousePos);
      SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_HELP:
      // Each parent's procedure gets a turn, and the climb ends at a window without a parent.
      if (w->parent) return SendMessageW(w->parent, message, wparam, lparam);
      return 0;
    case WM_SETCURSOR: return DefaultSetCursor(window, wparam, lparam);
    case WM_NOTIFYFORMAT: return 2;  // NFR_UNICODE
    case WM_SYSKEYDOWN:
      // The 0x2000 bit of the high word is bit 29 of lparam, set while Alt is down. WM_CLOSE is
      // sent rather than destroying the window here, so the window's procedure can refuse.
      if (wparam == VK_F1 + 3 && (HIWORD(lparam) & 0x2000)) SendMessageW(window, WM_CLOSE, 0, 0);  // Alt+F4
      return 0;
  }
  return 0;
}

// Pair this with EndPaint, which frees the scratch DC used outside a capture. The paint rectangle
// is the full client area, as no update region is kept.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!FindWindow(window) || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  GetClientRect(window, &paint->rcPaint);
  HDC dc = PaintTargetFor(window, false);
  if (!dc) dc = MakeScratchDc(window, false);
  paint->hdc = dc;
  // The DC must exist before this call, because the handler draws into it. A nonzero answer means
  // the background is done.
  paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  // ReleaseDC ignores its window argument and leaves a capture's DC alone, so this works in both
  // cases.
  if (paint) ReleaseDC(nullptr, paint->hdc);
  return TRUE;
}

// A null window is allowed and gets a 1 by 1 scratch DC; an unknown handle gets null.
HDC GetDC(HWND window) {
  if (window && !FindWindow(window)) return nullptr;
  if (HDC dc = PaintTargetFor(window, false)) return dc;
  return MakeScratchDc(window, false);
}

HDC GetWindowDC(HWND window) {
  if (window && !FindWindow(window)) return nullptr;
  if (HDC dc = PaintTargetFor(window, true)) return dc;
  return MakeScratchDc(window, true);
}

int ReleaseDC(HWND, HDC hdc) {
  auto& dcs = ScratchDcs();
  auto it = dcs.find(hdc);
  if (it == dcs.end()) return 1;  // a capture's DC stays with the capture
  // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
  DeleteDC(hdc);
  DeleteObject(it->second);
  dcs.erase(it);
  return 1;
}

// Nothing waits for WM_PAINT here: windows paint when a picture is taken.
BOOL InvalidateRect(HWND window, const RECT*, BOOL) { return !window || IsWindow(window) ? TRUE : FALSE; }
BOOL ValidateRect(HWND window, const RECT*) { return !window || IsWindow(window) ? TRUE : FALSE; }
// Null fails here, unlike in the neighbouring functions, which accept it.
BOOL UpdateWindow(HWND window) { return IsWindow(window); }
BOOL RedrawWindow(HWND window, const RECT*, HRGN, UINT) { return !window || IsWindow(window) ? TRUE : FALSE; }

// The update area is reported as empty and the result is FALSE for any window.
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL) {
  if (rect) SetRectEmpty(rect);
  return FALSE && window;
}

// Returns the height of the laid-out text. A negative count means the text is null-terminated.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!hdc || !text || !rect) return 0;
  std::u16string s = count < 0 ? std::u16string(WideArg(text)) : std::u16string(text, static_cast<size_t>(count));
  // Done before measuring, so markers that are not drawn take up no width.
  if (!(format & DT_NOPREFIX)) s = WithoutPrefixes(s);
  TEXTMETRICW metrics{};
  GetTextMetricsW(hdc, &metrics);
  const LONG line_height = metrics.tmHeight + metrics.tmExternalLeading;
  const auto lines = BreakLines(hdc, s, rect->right - rect->left, format);
  const LONG height = line_height * static_cast<LONG>(lines.size());
  if (format & DT_CALCRECT) {
    LONG widest = 0;
    for (const auto& line : lines) widest = std::max(widest, TextWidth(hdc, line));
    // Word-broken text keeps the given width unless one word overflows it. For a rectangle from 10
    // to 110 and a widest line of 80, right becomes 90 without DT_WORDBREAK and stays 110 with it;
    // a widest line of 130 makes it 140 either way.
    if (!(format & DT_WORDBREAK) || widest > rect->right - rect->left) rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  LONG y = rect->top;
  if (format & DT_SINGLELINE) {
    // Vertical placement applies to single lines alone. In a rectangle 0 to 30 high with a line
    // height of 16, centring gives y = 7 and DT_BOTTOM gives 14; DT_BOTTOM wins if both are set.
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - line_height) / 2;
    if (format & DT_BOTTOM) y = rect->bottom - line_height;
  }
  // x and y below are the top left corner of each line, so the caller's alignment is replaced here
  // and put back after the loop.
  const UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
  const bool ellipsis = (format & DT_SINGLELINE) && (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS));
  for (const auto& whole : lines) {
    const std::u16string line = ellipsis ? WithEllipsis(hdc, whole, rect->right - rect->left) : whole;
    const LONG width = TextWidth(hdc, line);
    LONG x = rect->left;
    // A line wider than the rectangle starts left of it, so clipping cuts both ends equally.
    // DT_RIGHT overrides this when both flags are set.
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - width) / 2;
    if (format & DT_RIGHT) x = rect->right - width;
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    ExtTextOutW(hdc, x, y, options, rect, line.c_str(), static_cast<UINT>(line.size()), nullptr);
    y += line_height;
  }
  SetTextAlign(hdc, align);
  return height;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!hdc || !rect) return FALSE;
  // Every second pixel is set, starting at the left edge. Right and bottom lie outside the
  // rectangle, hence the - 1.
  for (LONG x = rect->left; x < rect->right; x += 2) {
    SetPixel(hdc, x, rect->top, RGB(0, 0, 0));
    SetPixel(hdc, x, rect->bottom - 1, RGB(0, 0, 0));
  }
  for (LONG y = rect->top; y < rect->bottom; y += 2) {
    SetPixel(hdc, rect->left, y, RGB(0, 0, 0));
    SetPixel(hdc, rect->right - 1, y, RGB(0, 0, 0));
  }
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!hdc || !rect || !brush) return 0;
  // Four strips one pixel thick, all inside the rectangle, since FillRect leaves out the right and
  // bottom edges.
  const RECT sides[] = {{rect->left, rect->top, rect->right, rect->top + 1},
                        {rect->left, rect->bottom - 1, rect->right, rect->bottom},
                        {rect->left, rect->top, rect->left + 1, rect->bottom},
                        {rect->right - 1, rect->top, rect->right, rect->bottom}};
  for (const RECT& side : sides) FillRect(hdc, &side, brush);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  if (!hdc || !rect) return FALSE;
  // Inverting the same area a second time restores it.
  return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  if (!hdc || !rect) return FALSE;
  // One pixel-wide ring of the edge: the flag bits that select its raised or sunken form, then
  // system colour indices for its sides in each form.
  struct Ring {
    UINT raised;
    UINT sunken;
    int raised_top_left, raised_bottom_right, sunken_top_left, sunken_bottom_right;
  };
  // The outer ring must come first, because the inner one is drawn in whatever rectangle is left.
  const Ring rings[] = {
      {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT},
      {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
  };
  RECT r = *rect;
  for (const Ring& ring : rings) {
    // A ring that is not requested takes no space, so an inner ring alone sits on the outermost
    // pixels.
    if (!(edge & (ring.raised | ring.sunken))) continue;
    const bool raised = edge & ring.raised;
    const COLORREF light = GetSysColor(raised ? ring.raised_top_left : ring.sunken_top_left);
    const COLORREF dark = GetSysColor(raised ? ring.raised_bottom_right : ring.sunken_bottom_right);
    if (flags & BF_TOP) FillSolid(hdc, RECT{r.left, r.top, r.right, r.top + 1}, light);
    if (flags & BF_LEFT) FillSolid(hdc, RECT{r.left, r.top, r.left + 1, r.bottom}, light);
    // Drawn after the top and left sides, so the dark colour takes the corners they share.
    if (flags & BF_BOTTOM) FillSolid(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark);
    if (flags & BF_RIGHT) FillSolid(hdc, RECT{r.right - 1, r.top, r.right, r.bottom}, dark);
    InflateRect(&r, -1, -1);
  }
  // Work happens on a copy, and the caller's rectangle changes only on request. With both rings,
  // 0,0,100,20 comes back as 2,2,98,18.
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}
