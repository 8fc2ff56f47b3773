// Binding run-time library functions by name into a table of typed
// function pointers: one entry per name, each assigning its own member.
#pragma once

#include <win/windows.h>

#include <cstddef>
#include <type_traits>

namespace devlink {

template <class Functions>
struct ProcBinding {
  const char* name;
  void (*assign)(Functions&, FARPROC);
};

template <class Member>
struct ProcTableOf;
template <class Functions, class Pointer>
struct ProcTableOf<Pointer Functions::*> {
  using type = Functions;
};

template <auto Member>
void assign_proc(typename ProcTableOf<decltype(Member)>::type& functions, FARPROC proc) {
  using Pointer = std::remove_reference_t<decltype(functions.*Member)>;
  functions.*Member = reinterpret_cast<Pointer>(proc);
}

// The assign of an entry: {"name", proc_slot<&Functions::name>}.
template <auto Member>
constexpr auto proc_slot = &assign_proc<Member>;

// Binds each entry of the table into `functions`, in order; the first entry
// whose name the module lacks (the entries after it are left alone), or null
// when all are bound.
template <class Functions, std::size_t Count>
const ProcBinding<Functions>* bind_procs(HMODULE module, const ProcBinding<Functions> (&table)[Count],
                                         Functions& functions) {
  for (const ProcBinding<Functions>& entry : table) {
    FARPROC proc = GetProcAddress(module, entry.name);
    if (!proc) return &entry;
    entry.assign(functions, proc);
  }
  return nullptr;
}

}  // namespace devlink
