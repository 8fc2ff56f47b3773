// The mouse cursor of a screen nobody looks at: its shape and position are
// kept so that the product reads back what it set.
#include <array>
#include <atomic>

#include <win/winuser.h>

namespace {

constexpr std::array<ULONG_PTR, 4> kStandardCursors = {32512, 32513, 32514, 32649};

// The standard cursors' handles: the addresses of their ids in the table.
HCURSOR StandardCursor(ULONG_PTR id) {
  for (const ULONG_PTR& known : kStandardCursors)
    if (known == id) return reinterpret_cast<HCURSOR>(const_cast<ULONG_PTR*>(&known));
  return nullptr;
}

std::atomic<HCURSOR> shown{nullptr};
std::atomic<LONG> cursor_x{0};
std::atomic<LONG> cursor_y{0};

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  const auto id = reinterpret_cast<ULONG_PTR>(name);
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
