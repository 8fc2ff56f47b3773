// Reading the little-endian fields of resource data (.res files and version
// blocks) at any alignment; callers check the bounds first.
#pragma once

#include <cstddef>
#include <cstring>

#include <win/windows.h>

namespace qvplat {

inline WORD WordAt(const BYTE* bytes, size_t at) {
  WORD value;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}

inline DWORD DwordAt(const BYTE* bytes, size_t at) {
  DWORD value;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}

// Resource data aligns its fields on 4 bytes.
inline size_t AlignToDword(size_t at) { return (at + 3) & ~static_cast<size_t>(3); }

}  // namespace qvplat
