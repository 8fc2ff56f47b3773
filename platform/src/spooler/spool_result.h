// How the spooler's BOOL functions answer: FALSE with the error as the
// thread's last error.
#pragma once

#include "base/fail.h"

namespace qvplat {

inline BOOL AnswerWith(DWORD error) { return error == ERROR_SUCCESS ? TRUE : FailWith(error); }

}  // namespace qvplat
