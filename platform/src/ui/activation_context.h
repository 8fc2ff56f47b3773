// The calling thread's active context as the window manager and the common
// dialogs see it.
#pragma once

#include <win/types.h>

namespace qvplat::ui {

// 6 when the innermost active context names the common controls of version
// 6.0.0.0, else 5.
DWORD ActiveCommonControlsVersion();

}  // namespace qvplat::ui
