// Visibility, enabled state, keyboard focus and activation.
#include <win/winuser.h>

#include "ui/window.h"

using namespace qvplat::ui;

namespace {

// Each thread has its own copy of these three handles, so a call reads and changes them only for
// the thread it runs on.
thread_local HWND focus = nullptr;
thread_local HWND active = nullptr;
thread_local HWND capture = nullptr;

bool ContainsFocus(HWND window) { return focus && (focus == window || IsChild(window, focus)); }

}  // namespace

BOOL ShowWindow(HWND window, int command) {
  auto w = FindWindow(window);
  if (!w) return FALSE;
  const bool was_visible = (w->style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (show != was_visible) {
    // The message goes out before the style bit changes, so its handler still finds the old
    // visibility in the style.
    SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
    // Focus must not stay inside a hidden subtree; it passes to the parent, or to no window when a
    // top-level window is hidden.
    if (!show && ContainsFocus(window)) SetFocus(w->parent ? w->parent : nullptr);
  }
  // This runs even if the window was already visible, so SW_SHOW on a visible top-level window
  // still activates it.
  if (show && !w->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE)
    SetActiveWindow(window);
  return was_visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  auto w = PeekWindow(window);
  if (!w) return FALSE;
  // One hidden ancestor is enough for FALSE, even when the window's own WS_VISIBLE bit is set.
  for (; w; w = PeekWindow(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->parent) break;
  }
  return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  auto w = FindWindow(window);
  if (!w) return FALSE;
  const bool was_disabled = (w->style & WS_DISABLED) != 0;
  // Already in the wanted state: enabling an enabled window compares false with false and returns
  // FALSE without sending WM_ENABLE.
  if (was_disabled == !enable) return was_disabled ? TRUE : FALSE;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (!enable && ContainsFocus(window)) SetFocus(nullptr);
  SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  auto w = PeekWindow(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// WM_KILLFOCUS to the window that loses the focus, then WM_SETFOCUS to the
// one that gains it; a disabled window cannot take it.
HWND SetFocus(HWND window) {
  if (window) {
    auto w = FindWindow(window);
    if (!w) return nullptr;
    if (w->style & WS_DISABLED) return nullptr;
  }
  const HWND old = focus;
  if (old == window) return old;
  // Activation comes first, so WM_ACTIVATE arrives ahead of the focus messages. Clearing the focus
  // leaves the active window alone.
  if (window) {
    const HWND root = GetAncestor(window, GA_ROOT);
    if (root != active) SetActiveWindow(root);
  }
  // Stored before the messages go out, so a WM_KILLFOCUS handler that calls GetFocus already sees
  // the new window.
  focus = window;
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus again; the second test then drops a
  // WM_SETFOCUS that is out of date.
  if (window && focus == window) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  if (focus && !IsWindow(focus)) focus = nullptr;
  return focus;
}

HWND GetActiveWindow() {
  // Destroyed windows are noticed here, on the next query, and forgotten.
  if (active && !IsWindow(active)) active = nullptr;
  return active;
}

HWND SetActiveWindow(HWND window) {
  if (window && !FindWindow(window)) return nullptr;
  const HWND old = GetActiveWindow();
  if (old == window) return old;
  active = window;
  if (old) SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
  if (window) SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND window) {
  if (!FindWindow(window)) return FALSE;
  SetActiveWindow(window);
  return TRUE;
}

HWND GetCapture() { return capture; }

HWND SetCapture(HWND window) {
  const HWND old = capture;
  capture = window;
  return old;
}

BOOL ReleaseCapture() {
  capture = nullptr;
  return TRUE;
}
