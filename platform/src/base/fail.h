// The one way an API entry point reports failure: record the reason for
// GetLastError (WSAGetLastError reads the same slot) and answer the value the
// API documents for failure, in a single return statement.
#pragma once

#include <win/errhandlingapi.h>

namespace qvplat {

template <typename Result>
Result Fail(DWORD error, Result failed) {
  SetLastError(error);
  return failed;
}

// The same for the many functions that answer a BOOL.
inline BOOL FailWith(DWORD error) { return Fail(error, FALSE); }

}  // namespace qvplat
