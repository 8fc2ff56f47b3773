// Opaque handles of the layer: a number that names an object in a table. A
// handle value is never given out twice, so a closed handle stays invalid
// instead of naming a later object, and a stray value is simply not found.
#pragma once

#include <mutex>
#include <optional>
#include <unordered_map>

#include <win/types.h>

namespace qvplat {

template <typename T>
class HandleTable {
 public:
  // `tag` keeps the handles of different tables apart (a printer handle is
  // never taken for a key handle).
  explicit HandleTable(ULONG_PTR tag) : next_((tag << 40) + 4) {}

  ULONG_PTR Add(T object) {
    std::lock_guard<std::mutex> guard(lock_);
    const ULONG_PTR handle = next_;
    next_ += 4;
    objects_.emplace(handle, std::move(object));
    return handle;
  }

  std::optional<T> Find(ULONG_PTR handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = objects_.find(handle);
    if (found == objects_.end()) return std::nullopt;
    return found->second;
  }

  // Calls use(object) under the table's lock, with no copy of the object;
  // false, without a call, for a handle that is not open.
  template <typename Use>
  bool Visit(ULONG_PTR handle, Use use) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = objects_.find(handle);
    if (found == objects_.end()) return false;
    use(found->second);
    return true;
  }

  bool Remove(ULONG_PTR handle) {
    std::lock_guard<std::mutex> guard(lock_);
    return objects_.erase(handle) > 0;
  }

 private:
  mutable std::mutex lock_;
  std::unordered_map<ULONG_PTR, T> objects_;
  ULONG_PTR next_;
};

}  // namespace qvplat
