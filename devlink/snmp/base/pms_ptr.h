// Ownership helpers of the SNMP object model: objects are destroyed by their
// own release operation, and a failed allocation becomes a status, never an
// exception.
#pragma once

#include <memory>
#include <new>
#include <utility>

#include "devlink/snmp/base/status_codes.h"

namespace devlink {

struct PmsRelease {
  template <class T>
  void operator()(T* object) const {
    object->release();
  }
};

// Holds an object of the model and releases it when it goes.
template <class T>
using PmsPtr = std::unique_ptr<T, PmsRelease>;

inline void put_status(int* status, int value) {
  if (status) *status = value;
}

// Runs a step that may allocate through the standard library; running out of
// memory becomes kErrNoMemory.
template <class F>
int guard_alloc(F&& step) noexcept {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return kErrNoMemory;
  }
}

// Parts of two containers match when both are missing or both are equal.
template <class T>
bool same_or_none(const T* a, const T* b) {
  if (!a || !b) return !a && !b;
  return a->equals(b);
}

}  // namespace devlink
