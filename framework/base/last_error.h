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

}  // namespace Qvpf
