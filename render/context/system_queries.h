// What the render core asks the system: the host program, the system's
// version, the clock and the printer's driver and printer records. Blocks
// are GlobalAlloc'ed and freed by the caller with GlobalFree. Unlike the
// render core's 0 and -1, the checks answer 1 or 0 and the version codes 1,
// 0 or -1, as each line says.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// The host program is the 32-bit application print host. 1 or 0.
int IsSplWow64Host();
// The host program's file name, GlobalAlloc'ed; null when unknown.
LPWSTR GetHostExeName();

// 0x100-0x102 for the Windows 9x line, 0x200 (before 4), 0x201 (4) and
// 0x202 (5 or later) for NT, 0 for others. 1, or -1 when the version
// cannot be read.
int GetOsVersionCode(WORD* code);
// -1 when the version cannot be read; 0 (code untouched) for the codes
// 0x100, 0x101, 0x200 and 0x201; otherwise writes 0x200 and answers 1.
int GetLegacyOsCode(WORD* code);
BOOL IsOsVersion51OrLater();

// The printer's DRIVER_INFO of the level, GlobalAlloc'ed; null on failure.
LPBYTE GetPrinterDriverInfo(HANDLE printer, DWORD level);
// The system clock as seconds since 1970-01-01 00:00 UTC, as the C
// runtime's time() counts them.
LONGLONG GetUnixTime();
// The printer's PRINTER_INFO_5, GlobalAlloc'ed; null on failure.
PRINTER_INFO_5W* GetPrinterInfo5(HANDLE printer);

}  // namespace Qvpf
