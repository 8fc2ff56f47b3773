// The spooler's information calls, made as callers make them: the size
// first, then the information into a buffer of that size.
#pragma once

#include <vector>

#include <win/windows.h>

namespace qvhost {

// `read(buffer, size, &needed)` is one spooler call. An empty buffer when
// the first call already succeeds (there is nothing to answer); false with
// the spooler's error in GetLastError when a call fails. What is asked for
// can grow between the two calls (a job printed meanwhile): the call is
// made again with the size it asks for, until the answer fits.
template <typename Read>
bool ReadSized(std::vector<BYTE>& buffer, Read read) {
  // Each try has room for what the spooler asked for at the try before; a
  // list that grows faster than it is read, try after try, is a fault.
  constexpr int kTries = 64;
  DWORD needed = 0;
  buffer.clear();
  for (int i = 0; i < kTries; ++i) {
    if (read(buffer.empty() ? nullptr : buffer.data(), DWORD(buffer.size()), &needed)) return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return false;
    buffer.resize(needed);
  }
  return false;
}

}  // namespace qvhost
