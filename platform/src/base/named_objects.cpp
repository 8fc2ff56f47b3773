// Named mutexes.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <win/winbase.h>

#include "base/handle_table.h"

namespace {

class MutexObject : public qvplat::KernelObject {};

// Names map to the live object; a name whose last handle closed is free again.
struct NameTable {
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<MutexObject>> objects;
};

NameTable& Names() {
  static NameTable* table = new NameTable;  // outlives static destructors that close handles
  return *table;
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR name) {
  if (name == nullptr || *name == 0) {
    SetLastError(ERROR_SUCCESS);
    return qvplat::AddHandle(std::make_shared<MutexObject>());
  }
  NameTable& t = Names();
  std::lock_guard<std::mutex> guard(t.lock);
  std::weak_ptr<MutexObject>& slot = t.objects[std::u16string(name)];
  if (std::shared_ptr<MutexObject> existing = slot.lock()) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return qvplat::AddHandle(existing);
  }
  auto made = std::make_shared<MutexObject>();
  slot = made;
  SetLastError(ERROR_SUCCESS);
  return qvplat::AddHandle(made);
}
