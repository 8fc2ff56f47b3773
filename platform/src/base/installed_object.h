// An object a host installs for a platform call to hand its work to. It is
// replaced whole under a lock, and a call in flight keeps the one it took.
#pragma once

#include <memory>
#include <mutex>

namespace qvplat {

template <typename T>
class InstalledObject {
 public:
  void Install(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> guard(lock_);
    object_ = std::move(object);
  }

  std::shared_ptr<T> Get() const {
    std::lock_guard<std::mutex> guard(lock_);
    return object_;
  }

 private:
  mutable std::mutex lock_;
  std::shared_ptr<T> object_;
};

}  // namespace qvplat
