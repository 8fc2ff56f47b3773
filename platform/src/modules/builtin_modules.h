// Built-in modules: system libraries that this platform provides itself
// ("ws2_32.dll", "iphlpapi.dll", ...). LoadLibrary finds them by their bare
// file name only; no file is looked up or loaded for them, so a file of the
// same name in the working directory is never run.
#pragma once

#include <span>
#include <string_view>

#include <win/types.h>

namespace qvplat {

struct BuiltInExport {
  const char* name;
  FARPROC proc;
};

template <class F>
BuiltInExport Export(const char* name, F* function) {
  return {name, reinterpret_cast<FARPROC>(function)};
}

struct BuiltInModule {
  std::u16string_view file_name;  // lower case, with ".dll"
  std::span<const BuiltInExport> exports;
};

// The module of a bare file name (with or without ".dll", any case), or null.
HMODULE FindBuiltInModule(std::u16string_view file_name);
// Null for a handle that is no built-in module.
const BuiltInModule* BuiltInModuleOf(HMODULE module);

// The export tables the net component provides.
std::span<const BuiltInExport> Ws2Exports();
std::span<const BuiltInExport> Wsock32Exports();
std::span<const BuiltInExport> IpHelperExports();
std::span<const BuiltInExport> MibAgentExports();
// The base services module.
std::span<const BuiltInExport> Kernel32Exports();
// The shell's module ("shell32.dll"): its item functions.
std::span<const BuiltInExport> Shell32Exports();

}  // namespace qvplat
