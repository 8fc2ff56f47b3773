// The debugger's output channel. No debugger attaches here: with the
// environment variable QV_DEBUG_OUTPUT set (to anything but "" or "0") the
// text goes to the standard error stream, as UTF-8, where a developer running
// the host or a test sees it as a debugger would show it; otherwise nowhere.
#pragma once

#include "types.h"

void OutputDebugStringW(LPCWSTR text);
