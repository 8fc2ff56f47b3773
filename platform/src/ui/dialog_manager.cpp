// Dialogs: creation from templates, the default dialog procedure, modal
// loops and the dialog-item functions.
#include "ui/dialog_manager.h"

#include <algorithm>
#include <string>

#include <win/resourceapi.h>
#include <win/wingdiapi.h>

#include "base/case_fold.h"
#include "base/fail.h"
#include "base/string_out.h"
#include "ui/message_queue.h"

namespace qvplat::ui {
namespace {

// Both cases of all 26 letters, 52 characters in all; the divisions in BaseUnits depend on that
// count.
constexpr std::u16string_view kAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Gives the stock system font when the template names none, otherwise a newly created font that
// the caller has to delete. CreateDialogFromTemplate records which of the two it got in own_font.
HFONT MakeDialogFont(const DialogTemplate& t) {
  if (!t.has_font) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LOGFONTW font{};
  if (t.point_size == 0x7FFF) {  // the message font
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 0, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }
  HDC screen = GetDC(nullptr);
  // A negative lfHeight asks for the character height without internal leading, which is how point
  // sizes are measured. At 96 dpi, 8 points give MulDiv(8, 96, 72) = 11, so lfHeight is -11.
  font.lfHeight = -MulDiv(t.point_size, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  font.lfWeight = t.weight ? t.weight : FW_NORMAL;
  font.lfItalic = t.italic;
  font.lfCharSet = t.charset;
  CopyCut(t.face, font.lfFaceName, LF_FACESIZE);
  return CreateFontIndirectW(&font);
}

// The horizontal unit is the average letter width, rounded: the extent covers 52 letters, so it is
// divided by 26, then halved with one added. An extent of 338 gives 13, then (13 + 1) / 2 = 7.
SIZE BaseUnits(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, kAlphabet.data(), static_cast<int>(kAlphabet.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // The font has to be out of the device context before the context is released, and before anyone
  // can delete the font.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// Dialog units are quarters of the base width and eighths of the base height. With a base of 8 by
// 16, x = 7 becomes 14 and cy = 14 becomes 28. Width and height are scaled apart from the
// position, so items of equal size stay equal in pixels wherever they stand.
RECT ToPixels(SIZE base, short x, short y, short cx, short cy) {
  const int left = MulDiv(x, base.cx, 4);
  const int top = MulDiv(y, base.cy, 8);
  return RECT{left, top, left + MulDiv(cx, base.cx, 4), top + MulDiv(cy, base.cy, 8)};
}

// A picture control of a template names its icon or bitmap by number.
void LoadItemImage(HWND control, HINSTANCE instance, const DialogItemTemplate& item) {
  if (!item.title.is_ordinal || CompareNoCase(item.class_name, u"Static") != 0) return;
  const LPCWSTR name = MAKEINTRESOURCEW(item.title.ordinal);
  // The type bits hold one value rather than independent flags, so they are masked out and
  // compared whole.
  const DWORD kind = item.style & SS_TYPEMASK;
  if (kind == SS_ICON) SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(instance, name)), 0);
  if (kind == SS_BITMAP)
    SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, LR_SHARED)));
}

// For these messages the dialog procedure's return value is itself the answer, such as a brush for
// the WM_CTLCOLOR range. For others DefDlgProcW takes the answer from DWLP_MSGRESULT.
bool IsSpecialDialogResult(UINT message) {
  return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
         message == 0x0039 /* WM_COMPAREITEM */ || message == 0x002E /* WM_VKEYTOITEM */ ||
         message == 0x002F /* WM_CHARTOITEM */ || message == 0x0037 /* WM_QUERYDRAGICON */;
}

// The control's own styles decide, so a dialog not shown yet has tab stops too.
bool IsTabStop(HWND window) {
  const DWORD style = StyleOf(window);
  return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

HWND FirstTabStop(HWND dialog) {
  auto w = PeekWindow(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children)
    if (IsTabStop(child)) return child;
  return nullptr;
}

// The default button is not stored anywhere: it is the first child button whose type bits say
// BS_DEFPUSHBUTTON. Changing a button's style therefore changes what DM_GETDEFID answers and what
// Enter presses.
HWND DefaultButton(HWND dialog) {
  auto w = PeekWindow(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children) {
    auto c = PeekWindow(child);
    if (c && c->window_class->name == u"Button" && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return child;
  }
  return nullptr;
}

// A disabled button swallows the press. A missing one does not: the command is still sent with a
// null control handle, so closing a dialog or pressing Escape reports IDCANCEL even without a
// Cancel button.
LRESULT PressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) return 0;
  return SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                      reinterpret_cast<LPARAM>(button));
}

// Reached from DefDlgProcW once the dialog procedure has declined the message. The state may be
// null, so the font cases check it first.
LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* state = StateOf<DialogState>(dialog);
  switch (message) {
    case WM_CLOSE: return PressButton(dialog, IDCANCEL);
    case WM_SETFONT:
      if (state) state->font = reinterpret_cast<HFONT>(wparam);
      return 0;
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case DM_GETDEFID: {
      HWND button = DefaultButton(dialog);
      // The low word carries the id and the high word the marker DC_HASDEFID; IsDialogMessageW
      // unpacks both. Zero means there is no default button.
      return button ? MAKELONG(static_cast<WORD>(ControlId(button)), DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
      // The old default is demoted before the new one is promoted. In the other order
      // DefaultButton could find the new button and demote that instead.
      if (HWND old = DefaultButton(dialog)) SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (HWND button = GetDlgItem(dialog, static_cast<int>(wparam)))
        SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero lparam means wparam is the window to focus; otherwise wparam only tells the
      // direction, nonzero for backwards.
      HWND target = lparam ? reinterpret_cast<HWND>(wparam) : GetNextDlgTabItem(dialog, GetFocus(), wparam != 0);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_SETFOCUS: {
      // Focus given to the dialog itself is passed on to its first tab stop, and stays on the
      // dialog when it has none.
      if (HWND target = FirstTabStop(dialog)) SetFocus(target);
      return 0;
    }
    case WM_KILLFOCUS: return 0;
  }
  return DefWindowProcW(dialog, message, wparam, lparam);
}

// Only the first single ampersand counts, and case is ignored. A doubled one stands for a literal
// ampersand and is skipped as a pair, so "Save && E&xit" matches X and not E. The loop bound keeps
// text[i + 1] in range when the text ends in an ampersand.
bool MatchesMnemonic(const std::u16string& text, WCHAR key) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return std::towupper(text[i + 1]) == std::towupper(key);
  }
  return false;
}

// Alt and a letter: the control whose text marks it, or the control after a
// label that marks it; the controls of a shown child dialog (a sheet's
// page) count as the dialog's own.
bool HandleMnemonic(HWND dialog, WCHAR key) {
  auto w = PeekWindow(dialog);
  if (!w) return false;
  for (HWND child : w->children) {
    auto c = PeekWindow(child);
    if (!c || !IsWindowVisible(child)) continue;
    // A nested dialog is searched before its own text is tried; when nothing in it matches, the
    // walk goes on with this child and its later siblings.
    if (StateOf<DialogState>(child) && HandleMnemonic(child, key)) return true;
    if (!MatchesMnemonic(c->text, key)) continue;
    if (c->window_class->name == u"Static") {
      // A label cannot take the focus, so the next sibling in child order gets it. The key counts
      // as handled even when the label is the last child.
      HWND next = GetWindow(child, GW_HWNDNEXT);
      if (next) SetFocus(next);
      return true;
    }
    // A disabled control does not use up the key: a later control with the same letter can still
    // take it.
    if (!IsWindowEnabled(child)) continue;
    SetFocus(child);
    if (c->window_class->name == u"Button") SendMessageW(child, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

// Stands in for a null dialog procedure and declines every message, which leaves them all to
// DialogDefault.
INT_PTR CALLBACK NoDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

DialogState::~DialogState() {
  // A stock font has own_font false and is left alone.
  if (own_font && font) DeleteObject(font);
}

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, LPCWSTR name) {
  HRSRC resource = FindResourceW(instance, name, RT_DIALOG);
  if (!resource) return std::nullopt;
  HGLOBAL data = LoadResource(instance, resource);
  const auto* bytes = static_cast<const BYTE*>(LockResource(data));
  const DWORD size = SizeofResource(instance, resource);
  if (!bytes) return std::nullopt;
  auto parsed = ParseDialogTemplate(std::span<const BYTE>(bytes, size));
  // This is the one failure that sets the error here; the earlier exits keep what the resource
  // functions left.
  if (!parsed) SetLastError(ERROR_INVALID_DATA);
  return parsed;
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param) {
  // The font comes first because every position and size in the template is scaled by its base
  // units, those of the dialog as well as those of the controls.
  HFONT font = MakeDialogFont(t);
  const SIZE base = BaseUnits(font);
  RECT rect = ToPixels(base, t.x, t.y, t.cx, t.cy);
  DWORD ex_style = t.ex_style;
  if (t.style & DS_MODALFRAME) ex_style |= WS_EX_DLGMODALFRAME;
  // The window is created hidden whatever the template says, so that it is not seen before its
  // controls exist and WM_INITDIALOG has run. The original flag in t.style is looked at again at
  // the end.
  const DWORD style = t.style & ~WS_VISIBLE;
  RECT frame{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  // The template gives the size of the client area, and this grows it to the outer window. With a
  // 3-pixel border and a 20-pixel caption, left becomes -3 and top -23; adding these to the origin
  // below puts the client area where the template wants it.
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  POINT origin{rect.left, rect.top};
  if (parent && !(t.style & DS_ABSALIGN)) ClientToScreen(parent, &origin);
  // A child window is placed in its parent's client coordinates, so the conversion to screen
  // coordinates must not apply.
  if (style & WS_CHILD) origin = POINT{rect.left, rect.top};
  if (t.style & DS_CENTER) {
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent) GetWindowRect(parent, &around);
    origin.x = around.left + (around.right - around.left - (frame.right - frame.left)) / 2;
    origin.y = around.top + (around.bottom - around.top - (frame.bottom - frame.top)) / 2;
  }
  std::u16string class_name = t.class_name.text.empty() ? u"#32770" : t.class_name.text;
  HWND dialog =
      CreateWindowExW(ex_style, class_name.c_str(), t.title.c_str(), style, origin.x + frame.left, origin.y + frame.top,
                      frame.right - frame.left, frame.bottom - frame.top, parent, nullptr, instance, nullptr);
  if (!dialog) {
    DeleteObject(font);
    return nullptr;
  }
  // Set after CreateWindowExW returns, so the dialog procedure sees none of the messages sent
  // during creation. The state has to exist before WM_SETFONT goes out, because the default
  // handling stores the font in it.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc ? proc : NoDialogProc));
  auto& state = EnsureState<DialogState>(dialog);
  state.font = font;
  state.own_font = t.has_font && font != GetStockObject(SYSTEM_FONT);
  state.base_units = base;
  if (t.has_font) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const DialogItemTemplate& item : t.items) {
    const RECT r = ToPixels(base, item.x, item.y, item.cx, item.cy);
    const std::u16string& title = item.title.text;
    const void* data = item.creation_data.empty() ? nullptr : item.creation_data.data();
    // WS_EX_NOPARENTNOTIFY keeps the controls from sending WM_PARENTNOTIFY to the dialog. For a
    // child window the menu parameter carries the control id. A numbered title is not text, so the
    // control starts without any and LoadItemImage uses the number.
    HWND control = CreateWindowExW(
        item.ex_style | WS_EX_NOPARENTNOTIFY, item.class_name.c_str(), item.title.is_ordinal ? nullptr : title.c_str(),
        item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
        reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance, const_cast<void*>(data));
    if (!control) {
      // Read before DestroyWindow, which may change the last error. Destroying the dialog also
      // takes down the controls made so far.
      const DWORD error = GetLastError();
      DestroyWindow(dialog);
      return Fail(error, HWND{nullptr});
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    LoadItemImage(control, instance, item);
  }
  HWND first = FirstTabStop(dialog);
  // A nonzero answer asks for the default focus; zero means the dialog procedure has placed it
  // itself. Both windows are tested again because the procedure may have destroyed either one
  // while handling the message.
  if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog) && first &&
      IsWindow(first))
    SetFocus(first);
  if (!IsWindow(dialog)) return nullptr;
  if (t.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

INT_PTR RunModalDialog(HWND dialog, HWND owner) {
  // Remembered so that an owner that was already disabled, for instance by an outer modal dialog,
  // is not enabled when this one ends.
  const bool owner_enabled = owner && IsWindowEnabled(owner);
  if (owner_enabled) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOWNORMAL);
  // The condition turns true once EndDialog has marked the state or the state is gone. It is
  // looked up anew each time, since a handler may destroy the dialog while the loop runs.
  RunModalLoop(dialog, [dialog] {
    auto* state = StateOf<DialogState>(dialog);
    return !state || state->ended;
  });
  auto* state = StateOf<DialogState>(dialog);
  // A dialog destroyed without EndDialog has no state left and counts as cancelled.
  const INT_PTR result = state ? state->result : IDCANCEL;
  // The owner must be enabled before the dialog is destroyed. While it is disabled it cannot be
  // activated, and the system would hand activation to some other window.
  if (owner_enabled) EnableWindow(owner, TRUE);
  DestroyWindow(dialog);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

}  // namespace qvplat::ui

using namespace qvplat;
using namespace qvplat::ui;

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!PeekWindow(dialog)) return 0;
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  // Cleared before each call, so a procedure that handles a message without setting a result
  // answers 0 and not the value of an earlier message.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
  const INT_PTR handled = proc ? proc(dialog, message, wparam, lparam) : FALSE;
  // The procedure may have destroyed the dialog; its window data can then no longer be read, nor
  // the default handling run.
  if (!IsWindow(dialog)) return handled;
  if (handled) return IsSpecialDialogResult(message) ? handled : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
  return DialogDefault(dialog, message, wparam, lparam);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  auto t = LoadDialogTemplate(instance, name);
  if (!t) return nullptr;
  return CreateDialogFromTemplate(instance, *t, parent, proc, param);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND parent, DLGPROC proc,
                                LPARAM param) {
  if (!dialog_template) return Fail(ERROR_INVALID_PARAMETER, HWND{nullptr});
  // The caller's template carries no size: it is read as far as its fields go.
  auto t = ParseDialogTemplate(std::span<const BYTE>(reinterpret_cast<const BYTE*>(dialog_template), 0x10000));
  if (!t) return Fail(ERROR_INVALID_DATA, HWND{nullptr});
  return CreateDialogFromTemplate(instance, *t, parent, proc, param);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  auto t = LoadDialogTemplate(instance, name);
  if (!t) return -1;
  // RunModalDialog does the showing, after it has disabled the owner.
  t->style &= ~WS_VISIBLE;
  HWND dialog = CreateDialogFromTemplate(instance, *t, parent, proc, param);
  if (!dialog) return -1;
  // The top-level window above the parent is what gets disabled; disabling only a child would
  // leave the rest of its frame usable.
  return RunModalDialog(dialog, parent ? GetAncestor(parent, GA_ROOT) : nullptr);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog_template, HWND parent, DLGPROC proc,
                                LPARAM param) {
  if (!dialog_template) return Fail(ERROR_INVALID_PARAMETER, INT_PTR{-1});
  auto t = ParseDialogTemplate(std::span<const BYTE>(reinterpret_cast<const BYTE*>(dialog_template), 0x10000));
  if (!t) return Fail(ERROR_INVALID_DATA, INT_PTR{-1});
  t->style &= ~WS_VISIBLE;
  HWND dialog = CreateDialogFromTemplate(instance, *t, parent, proc, param);
  if (!dialog) return -1;
  return RunModalDialog(dialog, parent ? GetAncestor(parent, GA_ROOT) : nullptr);
}

// Only marks the dialog as ended and hides it. For a modal dialog, RunModalDialog then sees the
// mark, returns the result and destroys the window; a modeless one stays hidden until its creator
// destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto* state = StateOf<DialogState>(dialog);
  if (!state) return FailWith(ERROR_INVALID_WINDOW_HANDLE);
  state->ended = true;
  state->result = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// Looks through the dialog's own list of children, not deeper, and the first match wins when ids
// repeat.
HWND GetDlgItem(HWND dialog, int id) {
  auto w = FindWindow(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children)
    if (ControlId(child) == id) return child;
  return Fail(ERROR_CONTROL_ID_NOT_FOUND, HWND{nullptr});
}

int GetDlgCtrlID(HWND control) {
  auto w = FindWindow(control);
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextW(control, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size) {
  // Emptied first, so the caller has a valid empty string even when the control does not exist.
  if (text && size > 0) text[0] = u'\0';
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(GetWindowTextW(control, text, size)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // The same bits read either way: 0xFFFFFFFF gives "-1" when signed and "4294967295" when not.
  // The digits are plain ASCII, so widening them one by one below is exact.
  const std::string digits = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemTextW(dialog, id, std::u16string(digits.begin(), digits.end()).c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  // Every early return leaves this at FALSE, which is how a caller tells a failure from a real 0.
  if (translated) *translated = FALSE;
  WCHAR text[64] = {};
  GetDlgItemTextW(dialog, id, text, 64);
  std::u16string_view s(text);
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  bool negative = false;
  if (is_signed && !s.empty() && s.front() == u'-') negative = true, s.remove_prefix(1);
  // Catches empty text, spaces alone and a lone minus sign.
  if (s.empty()) return 0;
  long long value = 0;
  for (WCHAR c : s) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c - u'0');
    // Checking after each digit keeps value far below the limit of long long. The signed bound is
    // one above the largest int so that "-2147483648" passes; the same digits without the minus
    // are turned down after the loop.
    if (value > (is_signed ? 0x80000000LL : 0xFFFFFFFFLL)) return 0;
  }
  if (negative) value = -value;
  if (is_signed && value > 0x7FFFFFFFLL) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageW(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

// Children with ids from first_id to last_id, both included, are set or cleared, and the rest are
// untouched. A check_id outside the range clears the whole group.
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
  auto w = FindWindow(dialog);
  if (!w) return FALSE;
  for (HWND child : w->children) {
    const int id = ControlId(child);
    if (id >= first_id && id <= last_id)
      SendMessageW(child, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wparam, lparam) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  auto* state = StateOf<DialogState>(dialog);
  if (!state || !rect) return FailWith(ERROR_INVALID_WINDOW_HANDLE);
  // The units measured at creation, so the result fits the dialog's controls. With 8 by 16, {4, 8,
  // 54, 22} becomes {8, 16, 108, 44}.
  const SIZE b = state->base_units;
  *rect = RECT{MulDiv(rect->left, b.cx, 4), MulDiv(rect->top, b.cy, 8), MulDiv(rect->right, b.cx, 4),
               MulDiv(rect->bottom, b.cy, 8)};
  return TRUE;
}

// Fixed at 8 by 16, the same as the default of base_units. A dialog with its own font is converted
// by MapDialogRect instead.
LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  auto w = FindWindow(dialog);
  if (!w) return nullptr;
  std::vector<HWND> stops;
  // The starting control joins the list even when it is no tab stop itself, so that the walk has a
  // place to start from.
  for (HWND child : w->children)
    if (IsTabStop(child) || child == control) stops.push_back(child);
  if (stops.empty()) return nullptr;
  auto at = std::find(stops.begin(), stops.end(), control);
  const size_t n = stops.size();
  size_t index = at == stops.end() ? (previous ? n - 1 : 0) : static_cast<size_t>(at - stops.begin());
  for (size_t step = 0; step < n; ++step) {
    // From a control in the list, each step moves first and wraps round: with three stops, next
    // from index 2 is 0 and previous from 0 is 2. When the control is not in the list, step 0
    // tests the end stop itself, the last one for previous and the first one otherwise.
    if (at != stops.end() || step > 0) index = previous ? (index + n - 1) % n : (index + 1) % n;
    if (IsTabStop(stops[index])) return stops[index];
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  auto w = FindWindow(dialog);
  if (!w) return nullptr;
  const auto& children = w->children;
  auto at = std::find(children.begin(), children.end(), control);
  if (at == children.end()) return nullptr;
  // A group runs from the nearest WS_GROUP child at or before the control up to, but not
  // including, the next one. For A (group), B, C, D (group) and control C it is A, B, C, and next
  // from C wraps to A.
  auto group_start = at;
  while (group_start != children.begin() && !(StyleOf(*group_start) & WS_GROUP)) --group_start;
  auto group_end = at + 1;
  while (group_end != children.end() && !(StyleOf(*group_end) & WS_GROUP)) ++group_end;
  std::vector<HWND> group(group_start, group_end);
  const size_t n = group.size();
  size_t index = static_cast<size_t>(std::find(group.begin(), group.end(), control) - group.begin());
  // The last step, n, comes back to the control itself, so the others are tried first.
  for (size_t step = 1; step <= n; ++step) {
    const size_t candidate = previous ? (index + n - step) % n : (index + step) % n;
    if (IsWindowVisible(group[candidate]) && IsWindowEnabled(group[candidate])) return group[candidate];
  }
  return control;
}

// FALSE means the message is not for this dialog and the caller should dispatch it. After TRUE it
// has been used up or dispatched here, so dispatching it again would deliver it twice.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !IsWindow(dialog) || !msg->hwnd || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  const HWND focus = GetFocus();
  // The focused control says which keys it wants for itself; without a focus the code is 0 and the
  // dialog takes them all.
  const LRESULT code = focus ? SendMessageW(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
  if (msg->message == WM_KEYDOWN && !(code & DLGC_WANTALLKEYS)) {
    switch (msg->wParam) {
      case VK_TAB:
        // Leaves only the switch, so the Tab goes on to the control through the dispatch at the
        // end.
        if (code & DLGC_WANTTAB) break;
        if (HWND next = GetNextDlgTabItem(dialog, focus, FALSE)) {
          SetFocus(next);
          // A control that reports DLGC_HASSETSEL, such as an edit control, has its text selected
          // when Tab enters it, so typing replaces it.
          if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return TRUE;
      case VK_RETURN: {
        // A focused push button takes Enter ahead of the default button. Otherwise the default is
        // pressed, or IDOK when DM_GETDEFID reports none.
        if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
          SendMessageW(focus, BM_CLICK, 0, 0);
          return TRUE;
        }
        const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
        PressButton(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
        return TRUE;
      }
      case VK_ESCAPE: PressButton(dialog, IDCANCEL); return TRUE;
    }
  }
  // With Alt the letter is always tried as a mnemonic. A plain letter is tried only when the
  // focused control does not want characters, so typing in an edit control does not press buttons.
  if ((msg->message == WM_SYSCHAR || (msg->message == WM_CHAR && !(code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)))) &&
      HandleMnemonic(dialog, static_cast<WCHAR>(msg->wParam)))
    return TRUE;
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
