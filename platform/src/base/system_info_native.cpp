// The system's processor facts as GetSystemInfo and GetNativeSystemInfo
// report them.
#include <unistd.h>

#include <algorithm>

#include <win/winbase.h>

#include "base/machine_settings.h"

namespace {

// The processor type numbers the system reports for each architecture.
DWORD ProcessorType(WORD architecture) {
  // An architecture not listed answers 0.
  switch (architecture) {
    case PROCESSOR_ARCHITECTURE_INTEL: return 586;
    case PROCESSOR_ARCHITECTURE_AMD64: return 8664;
  }
  return 0;
}

}  // namespace

void GetNativeSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  const long page = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 on failure, which the clamp raises to 1. The upper bound matches the mask
  // below, which has one bit per processor.
  const long processors = std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, 64L);
  *info = SYSTEM_INFO{};
  info->wProcessorArchitecture = qvplat::ProcessorArchitecture();
  info->dwPageSize = page > 0 ? static_cast<DWORD>(page) : 4096;
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x10000);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFFFFFEFFFFULL);
  // Sets one low bit per processor, so 4 processors give 0xF. 64 is a separate case because
  // shifting a 64-bit value by 64 is undefined.
  info->dwActiveProcessorMask = processors == 64 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << processors) - 1;
  info->dwNumberOfProcessors = static_cast<DWORD>(processors);
  // Reads the architecture stored above, so it must come after that assignment.
  info->dwProcessorType = ProcessorType(info->wProcessorArchitecture);
  info->dwAllocationGranularity = 0x10000;
}

void GetSystemInfo(LPSYSTEM_INFO info) { GetNativeSystemInfo(info); }
