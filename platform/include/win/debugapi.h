// The debugger's output channel. No debugger attaches here: the text goes to
// the standard error stream, as UTF-8, so a developer running the host or a
// test sees it where a debugger would show it.
#pragma once

#include "types.h"

void OutputDebugStringW(LPCWSTR text);
