// Failures reported through the thread's last error.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// Sets the thread's last error and answers the call's failure value.
template <class Result>
Result FailWith(DWORD error, Result failed) {
  SetLastError(error);
  return failed;
}

// FALSE for a call given an argument it cannot take.
inline BOOL RefuseInvalidParameter() { return FailWith(ERROR_INVALID_PARAMETER, FALSE); }

}  // namespace Qvpf
