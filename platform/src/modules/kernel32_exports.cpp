// The export table of the built-in base services module ("kernel32.dll"):
// the entries that callers look up by name because older systems lack them.
#include <win/winbase.h>

#include <array>

#include "modules/builtin_modules.h"

namespace qvplat {

std::span<const BuiltInExport> Kernel32Exports() {
  static const std::array<BuiltInExport, 1> exports = {
      Export("GetNativeSystemInfo", &GetNativeSystemInfo),
  };
  return exports;
}

}  // namespace qvplat
