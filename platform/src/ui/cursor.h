// The default handling of WM_SETCURSOR, for DefWindowProcW.
#pragma once

#include <win/winuser.h>

namespace qvplat::ui {

// The parent decides first; over the client area the class's cursor shows.
LRESULT DefaultSetCursor(HWND window, WPARAM wparam, LPARAM lparam);

}  // namespace qvplat::ui
