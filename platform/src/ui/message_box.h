// The one message box behind MessageBoxW and the shell's suppressible box.
#pragma once

#include <win/winuser.h>

namespace qvplat::ui {

// MessageBoxW's box; with `checked` it also offers a check box, which only
// a script's answer ticks, and tells whether it was ticked. 0 when the box
// cannot be shown (the type has no such buttons, the owner is no window).
int ShowMessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type, bool* checked);

}  // namespace qvplat::ui
