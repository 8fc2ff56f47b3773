// The host program, the system's version, the clock and the spooler's
// driver and printer records.
#include "render/context/system_queries.h"

#include <string>

#include "framework/base/local_memory.h"
#include "framework/model/process_environment.h"
#include "render/context/ansi_text.h"

namespace Qvpf {

namespace {

constexpr DWORD kWin9xPlatform = 1;

bool ReadVersion(OSVERSIONINFOW& info) {
  info = {};
  // GetVersionExW refuses a structure whose size member is not set first.
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) != FALSE;
}

}  // namespace

int IsSplWow64Host() { return IsPrintHostProcess() ? 1 : 0; }

LPWSTR GetHostExeName() {
  std::u16string name;
  if (!GetProcessFileName(name)) return nullptr;
  LPWSTR block = GlobalBlock<WCHAR>(name.size() + 1);
  if (block) std::copy(name.begin(), name.end(), block);
  return block;
}

int GetOsVersionCode(WORD* code) {
  OSVERSIONINFOW info;
  if (!code || !ReadVersion(info)) return -1;
  const DWORD major = info.dwMajorVersion;
  // Version 4.0 on this platform gives 0x101, and 4.10 gives 0x102.
  if (info.dwPlatformId == kWin9xPlatform) {
    *code = major < 4 ? 0x100 : (major == 4 && info.dwMinorVersion == 0) ? 0x101 : 0x102;
  } else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    *code = major < 4 ? 0x200 : major == 4 ? 0x201 : 0x202;
  } else {
    *code = 0;
  }
  return 1;
}

int GetLegacyOsCode(WORD* code) {
  WORD current = 0;
  if (!code || GetOsVersionCode(&current) != 1) return -1;
  // Besides 0x202, the codes 0x102 and 0 also pass this line and are answered with 0x200.
  if (current == 0x100 || current == 0x101 || current == 0x200 || current == 0x201) return 0;
  *code = 0x200;
  return 1;
}

BOOL IsOsVersion51OrLater() {
  OSVERSIONINFOW info;
  if (!ReadVersion(info)) return FALSE;
  // The minor version counts only within major 5: 5.0 fails, 5.1 and 6.0 pass.
  return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1) ? TRUE : FALSE;
}

LPBYTE GetPrinterDriverInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  // The call without a buffer is expected to fail and only fetches the byte count; a count still 0
  // means the request itself was refused.
  GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  LPBYTE block = GlobalBlock<BYTE>(needed);
  if (block && GetPrinterDriverW(printer, nullptr, level, block, needed, &needed)) return block;
  if (block) GlobalFree(block);
  return nullptr;
}

LONGLONG GetUnixTime() {
  constexpr ULONGLONG kTicksPerSecond = 10000000;
  constexpr ULONGLONG kEpochSeconds = 11644473600;  // 1601 to 1970
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // The clock comes as two halves of a count of 100-nanosecond ticks since 1601;
  // 116444736000000000 ticks give 11644473600 seconds and so 0, and a fraction of a second is
  // dropped.
  const ULONGLONG ticks = (ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  return static_cast<LONGLONG>(ticks / kTicksPerSecond - kEpochSeconds);
}

PRINTER_INFO_5W* GetPrinterInfo5(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  // A smaller count could not hold the structure the block is cast to. Its strings lie behind it
  // in the same block, so one GlobalFree releases both.
  if (needed < sizeof(PRINTER_INFO_5W)) return nullptr;
  LPBYTE block = GlobalBlock<BYTE>(needed);
  if (block && GetPrinterW(printer, 5, block, needed, &needed)) return reinterpret_cast<PRINTER_INFO_5W*>(block);
  if (block) GlobalFree(block);
  return nullptr;
}

}  // namespace Qvpf
