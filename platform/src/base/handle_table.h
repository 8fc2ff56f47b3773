// The process's one table of handles: files, find searches and every other
// kind of object a handle names. CloseHandle removes any of them; an object
// stays alive while a call that looked it up still uses it.
#pragma once

#include <memory>

#include <win/types.h>

namespace qvplat {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// Null for an unknown handle or one of another kind.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
template <typename T>
std::shared_ptr<T> FindHandleOf(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindHandle(handle));
}
// False for an unknown handle.
bool RemoveHandle(HANDLE handle);

}  // namespace qvplat
