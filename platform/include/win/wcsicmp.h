// The C runtime's comparison of wide texts without regard to case: each
// UTF-16 unit is upper-cased on its own, as the system compares names.
#pragma once

#include "types.h"

// <0, 0 or >0 as `a` sorts before, with or after `b`; both must be
// NUL-terminated.
int _wcsicmp(const WCHAR* a, const WCHAR* b);
