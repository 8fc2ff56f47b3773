// Values of the Windows byte layouts read from and written into byte
// buffers, at any alignment and in the machine's byte order.
#pragma once

#include <cstring>
#include <type_traits>

#include <win/windows.h>

namespace Qvpf {

template <class T>
T LoadUnaligned(const void* at) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class T>
void StoreUnaligned(void* at, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(at, &value, sizeof value);
}

inline DWORD LoadDword(const void* at) { return LoadUnaligned<DWORD>(at); }
inline WORD LoadWord(const void* at) { return LoadUnaligned<WORD>(at); }
inline void StoreDword(void* at, DWORD value) { StoreUnaligned(at, value); }

}  // namespace Qvpf
