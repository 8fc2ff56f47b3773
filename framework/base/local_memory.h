// Ownership of the blocks that Windows calls hand back for the caller to
// release with LocalFree.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

}  // namespace Qvpf
