// What the list-view controls send their list: a message whose lParam is a
// record, and the extended style of a grid with whole-row selection.
#pragma once

#include <win/commctrl.h>
#include <win/windows.h>
#include <win/winuser.h>

namespace Qvpf {

inline constexpr DWORD kListGridAndFullRow = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;

inline LRESULT SendWithRecord(HWND window, UINT message, WPARAM wParam, const void* record) {
  return SendMessageW(window, message, wParam, reinterpret_cast<LPARAM>(record));
}

}  // namespace Qvpf
