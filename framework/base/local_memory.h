// Ownership of the blocks that Windows calls hand back for the caller to
// release with LocalFree or GlobalFree.
#pragma once

#include <memory>

#include <win/windows.h>

namespace Qvpf {

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

struct GlobalFreer {
  void operator()(void* memory) const { GlobalFree(memory); }
};

// A block of GlobalAlloc memory, freed when it goes out of scope.
template <typename T>
using UniqueGlobal = std::unique_ptr<T, GlobalFreer>;

// A zero-filled GlobalAlloc block of `count` T, for the caller to free with
// GlobalFree; null when memory runs out.
template <typename T>
T* GlobalBlock(size_t count) {
  return static_cast<T*>(GlobalAlloc(GPTR, count * sizeof(T)));
}

}  // namespace Qvpf
