// Binding run-time library functions by name into a table of typed
// function pointers: one entry per name, each assigning its own member.
#pragma once

#include <win/windows.h>

#include <type_traits>

namespace devlink {

template <class Functions>
struct ProcBinding {
  const char* name;
  void (*assign)(Functions&, FARPROC);
};

template <class Functions, auto Member>
void assign_proc(Functions& functions, FARPROC proc) {
  using Pointer = std::remove_reference_t<decltype(functions.*Member)>;
  functions.*Member = reinterpret_cast<Pointer>(proc);
}

}  // namespace devlink
