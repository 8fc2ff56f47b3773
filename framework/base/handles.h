// Owned handles of the system, one owner type for each kind: closed when
// they go out of scope, handed over with release(). COM references have
// theirs in com_ref.h, blocks of memory in local_memory.h.
#pragma once

#include <memory>
#include <type_traits>

#include <win/windows.h>
#include <win/winspool.h>

namespace Qvpf {

struct PrinterCloser {
  void operator()(HANDLE printer) const { ClosePrinter(printer); }
};
using UniquePrinter = std::unique_ptr<void, PrinterCloser>;

// A handle that CloseHandle closes (a file, a token, an event). Keep
// INVALID_HANDLE_VALUE out of it: it is no handle to close.
struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

struct ModuleFreer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// The printer opened by its name, with the access asked for (0: the
// spooler's default); null when the name is null or the printer not opened.
UniquePrinter OpenUniquePrinter(LPCWSTR name, ACCESS_MASK access = 0);

}  // namespace Qvpf
