// LibraryBinding: the run-time library of a table provider, loaded once
// and bound by name; destroying the binding frees the library.
#pragma once

#include <win/windows.h>

namespace devlink {

class LibraryBinding {
 public:
  LibraryBinding(const LibraryBinding&) = delete;
  LibraryBinding& operator=(const LibraryBinding&) = delete;
  virtual ~LibraryBinding();

  // Loads the library once and binds its functions: 0, kErrLibraryMissing,
  // or the failure of bind_functions.
  int initialize();
  bool is_bound() const { return bound_; }

 protected:
  LibraryBinding() = default;

  virtual const char* library_name() const = 0;
  virtual int bind_functions(HMODULE module) = 0;

 private:
  HMODULE module_ = nullptr;
  bool bound_ = false;
};

}  // namespace devlink
