// The process's one table of handles.
#include "base/handle_table.h"

#include <mutex>
#include <unordered_map>

#include <win/winbase.h>

namespace qvplat {

namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<UINT_PTR, std::shared_ptr<KernelObject>> objects;
  // Handle values are never reused, so a stale handle finds nothing. They
  // are multiples of 4 as on Windows and never INVALID_HANDLE_VALUE.
  UINT_PTR next = 0x1000;
};

Table& Handles() {
  static Table* table = new Table;  // outlives static destructors that close handles
  return *table;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  Table& t = Handles();
  std::lock_guard<std::mutex> guard(t.lock);
  const UINT_PTR value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
  Table& t = Handles();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<UINT_PTR>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> closing;  // destroyed outside the lock
  Table& t = Handles();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(reinterpret_cast<UINT_PTR>(handle));
  if (it == t.objects.end()) return false;
  closing = std::move(it->second);
  t.objects.erase(it);
  return true;
}

}  // namespace qvplat

BOOL CloseHandle(HANDLE object) {
  if (!qvplat::RemoveHandle(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
