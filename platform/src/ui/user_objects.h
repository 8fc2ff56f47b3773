// Objects of the window layer that callers name by handles it hands out
// (image lists, icons): a handle is looked up, never trusted, and stays
// valid until its object is taken away.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace qvplat::ui {

template <typename Handle, typename Object>
class UserObjects {
 public:
  // Handles count up from `first`, apart from those of other kinds.
  explicit UserObjects(std::uintptr_t first) : next_(first) {}

  Handle Add(std::unique_ptr<Object> object) {
    std::lock_guard guard(lock_);
    const auto handle = reinterpret_cast<Handle>(next_);
    next_ += 4;
    table_[handle] = std::move(object);
    return handle;
  }
  // Null for a handle that names no object.
  Object* Find(Handle handle) {
    std::lock_guard guard(lock_);
    const auto it = table_.find(handle);
    return it == table_.end() ? nullptr : it->second.get();
  }
  // The object, no longer named by the handle; null for an unknown one.
  std::unique_ptr<Object> Take(Handle handle) {
    std::lock_guard guard(lock_);
    const auto it = table_.find(handle);
    if (it == table_.end()) return nullptr;
    std::unique_ptr<Object> object = std::move(it->second);
    table_.erase(it);
    return object;
  }

 private:
  std::mutex lock_;
  std::map<Handle, std::unique_ptr<Object>> table_;
  std::uintptr_t next_;
};

}  // namespace qvplat::ui
