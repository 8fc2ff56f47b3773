// Names one statement of the compiled description.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// Wherever a parent is asked for, a null DDNodeRef pointer means the
// outermost statements, and a reference with index 0 names nothing.
struct DDNodeRef {
  void* reserved = nullptr;  // left null and never read
  DWORD index = 0;           // entry of the node table
};

}  // namespace Qvpf
