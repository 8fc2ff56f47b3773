// The engine objects a driver may hand back to an engine service. A driver
// holds only the public part (a copy of a CLIPOBJ, a stale pointer), so every
// service first finds the pointer among the objects the engine made and
// refuses the call for anything else instead of reading past it.
#pragma once

#include <mutex>
#include <unordered_set>

namespace qvplat::ddi {

template <typename Object>
class LiveObjects {
 public:
  static void Add(const Object* object) {
    std::lock_guard lock(Mutex());
    Set().insert(object);
  }
  static void Remove(const Object* object) {
    std::lock_guard lock(Mutex());
    Set().erase(object);
  }
  // The engine object behind the public part, or null when there is none.
  template <typename Public>
  static Object* Find(Public* part) {
    if (!part) return nullptr;
    auto* object = static_cast<Object*>(part);
    std::lock_guard lock(Mutex());
    return Set().contains(object) ? object : nullptr;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::unordered_set<const Object*>& Set() {
    static std::unordered_set<const Object*> set;
    return set;
  }
};

// Registers the object for its lifetime; the derived engine object embeds one
// as its last member so that it is found only once fully built.
template <typename Object>
class LiveRegistration {
 public:
  explicit LiveRegistration(const Object* object) : object_(object) { LiveObjects<Object>::Add(object_); }
  ~LiveRegistration() { LiveObjects<Object>::Remove(object_); }
  LiveRegistration(const LiveRegistration&) = delete;
  LiveRegistration& operator=(const LiveRegistration&) = delete;

 private:
  const Object* object_;
};

}  // namespace qvplat::ddi
