// The mouse cursor of a screen nobody looks at: its shape and position are
// kept so that the product reads back what it set.
#include "ui/cursor.h"

#include <array>
#include <atomic>

#include <win/testing.h>

#include "ui/automation.h"
#include "ui/window.h"

namespace qvplat::ui {
namespace {

// Holds one cursor shape and position for all windows in atomics, which the cursor functions read
// and write. DefaultSetCursor chooses the shape, and HoverMouse exercises that path by moving the
// position and sending the mouse messages. Handles are addresses within this table, so it must
// keep static storage.
constexpr std::array<ULONG_PTR, 4> kStandardCursors = {32512, 32513, 32514, 32649};

// The standard cursors' handles: the addresses of their ids in the table.
HCURSOR StandardCursor(ULONG_PTR id) {
  // Iterates by reference: a copy's address would not be a lasting handle.
  for (const ULONG_PTR& known : kStandardCursors)
    if (known == id) return reinterpret_cast<HCURSOR>(const_cast<ULONG_PTR*>(&known));
  return nullptr;
}

std::atomic<HCURSOR> shown{nullptr};
std::atomic<LONG> cursor_x{0};
std::atomic<LONG> cursor_y{0};

}  // namespace

LRESULT DefaultSetCursor(HWND window, WPARAM wparam, LPARAM lparam) {
  auto w = PeekWindow(window);
  if (!w) return FALSE;
  if (w->parent && (w->style & WS_CHILD) && SendMessageW(w->parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
  if (static_cast<SHORT>(LOWORD(lparam)) == HTCLIENT && w->window_class->cursor) SetCursor(w->window_class->cursor);
  // FALSE even after setting the shape, so a child whose parent got here still applies its own
  // cursor.
  return FALSE;
}

}  // namespace qvplat::ui

using namespace qvplat::ui;

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  const auto id = reinterpret_cast<ULONG_PTR>(name);
  // Values above 0xFFFF are name pointers, not integer ids.
  if (instance || id > 0xFFFF) return nullptr;
  return StandardCursor(id);
}

HCURSOR SetCursor(HCURSOR cursor) { return shown.exchange(cursor); }
HCURSOR GetCursor() { return shown.load(); }

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = POINT{cursor_x.load(), cursor_y.load()};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  cursor_x = x;
  cursor_y = y;
  return TRUE;
}

namespace qvtest::ui {

bool HoverMouse(HWND control) {
  if (!IsWindow(control) || !IsWindowVisible(control)) return false;
  RECT client{};
  GetClientRect(control, &client);
  POINT at{client.right / 2, client.bottom / 2};
  ClientToScreen(control, &at);
  SetCursorPos(at.x, at.y);
  // The target may differ from the control, so the point is converted again to its coordinates.
  HWND target = qvplat::ui::MouseTarget(control);
  if (!target) return true;
  POINT local = at;
  ScreenToClient(target, &local);
  SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  SendMessageW(target, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)));
  PumpMessages();
  return true;
}

}  // namespace qvtest::ui
