// The spooler's information calls, made as callers make them: the size
// first, then the information into a buffer of that size.
#pragma once

#include <vector>

#include <win/windows.h>

namespace qvhost {

// `read(buffer, size, &needed)` is one spooler call. An empty buffer when
// the first call already succeeds (there is nothing to answer); false with
// the spooler's error in GetLastError when either call fails.
template <typename Read>
bool ReadSized(std::vector<BYTE>& buffer, Read read) {
  DWORD needed = 0;
  if (read(nullptr, 0, &needed)) {
    buffer.clear();
    return true;
  }
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  buffer.resize(needed);
  return read(buffer.data(), needed, &needed);
}

}  // namespace qvhost
