// Per-thread last-error value.
#pragma once

#include "winerror.h"

DWORD GetLastError();
void SetLastError(DWORD code);
