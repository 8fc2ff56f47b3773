// The export table of the built-in base services module ("kernel32.dll"):
// the entries that callers look up by name because older systems lack them,
// and the loader's own, which outside-module bindings take from it.
#include <win/libloaderapi.h>
#include <win/winbase.h>

#include <array>

#include "modules/builtin_modules.h"

namespace qvplat {

std::span<const BuiltInExport> Kernel32Exports() {
  static const std::array<BuiltInExport, 4> exports = {
      Export("GetNativeSystemInfo", &GetNativeSystemInfo),
      Export("LoadLibraryExA", &LoadLibraryExA),
      Export("FreeLibrary", &FreeLibrary),
      Export("GetProcAddress", &GetProcAddress),
  };
  return exports;
}

}  // namespace qvplat
