// Run-time libraries of the system (the socket library, the IP Helper, the
// MIB-II extension agent), loaded by their bare file name. The platform
// answers such names only with the libraries it provides itself, so no file
// of that name is ever looked up in the working directory.
#pragma once

#include <win/windows.h>

#include <atomic>
#include <mutex>

#include "devlink/snmp/base/status_codes.h"

namespace devlink {

// Null without a name or when the library does not load.
HMODULE load_api_library(const char* file_name);
void free_api_library(HMODULE module);

// A library that the process loads once, on its first use from any thread,
// and frees when it ends.
class ApiLibrary {
 public:
  ApiLibrary() = default;
  ApiLibrary(const ApiLibrary&) = delete;
  ApiLibrary& operator=(const ApiLibrary&) = delete;
  ~ApiLibrary() { free_api_library(module_.exchange(nullptr)); }

  // Unless it is loaded: under the lock, loads the first of `names` (file
  // names) that opens and hands it to `bind`, which answers 0 to keep it;
  // otherwise it is freed again. 0, kErrLibraryMissing or bind's answer.
  template <class Names, class Bind>
  int load(const Names& names, Bind&& bind) {
    if (module_.load(std::memory_order_acquire)) return kOk;
    std::lock_guard guard(lock_);
    if (module_.load(std::memory_order_acquire)) return kOk;
    HMODULE module = nullptr;
    for (const auto& name : names)
      if ((module = load_api_library(name.c_str()))) break;
    if (!module) return kErrLibraryMissing;
    if (const int status = bind(module)) {
      free_api_library(module);
      return status;
    }
    module_.store(module, std::memory_order_release);
    return kOk;
  }
  bool loaded() const { return module_.load(std::memory_order_acquire) != nullptr; }
  // Under the lock: frees the library and runs `reset`, so that the next
  // load starts afresh.
  template <class Reset>
  void unload(Reset&& reset) {
    std::lock_guard guard(lock_);
    free_api_library(module_.exchange(nullptr));
    reset();
  }

 private:
  std::mutex lock_;
  std::atomic<HMODULE> module_{nullptr};
};

}  // namespace devlink
