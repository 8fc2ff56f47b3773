// Windows of the user interface: the table of windows with their parent,
// owning instance and caption.
#pragma once

#include "types.h"
#include "winbase.h"

#ifndef ERROR_INVALID_WINDOW_HANDLE
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#endif
#ifndef ERROR_INVALID_INDEX
#define ERROR_INVALID_INDEX 1413L
#endif

#define GWLP_HINSTANCE (-6)
#define GWLP_ID (-12)

BOOL IsWindow(HWND window);
// Null for a top-level window, and with ERROR_INVALID_WINDOW_HANDLE for one
// that does not exist.
HWND GetParent(HWND window);
// The caption cut to size - 1 characters plus NUL; answers the characters
// copied without the NUL (0 for an empty caption or an unknown window).
int GetWindowTextW(HWND window, LPWSTR text, int size);
int GetWindowTextLengthW(HWND window);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
// GWLP_HINSTANCE: the instance that owns the window; GWLP_ID: its id (0 here).
// Other indices answer 0 with ERROR_INVALID_INDEX.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
// Destroys the window and its children.
BOOL DestroyWindow(HWND window);
