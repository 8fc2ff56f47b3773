// Facts of the system the plug-in runs in: the Windows version, the
// protected browser mode, and which device capabilities the plug-in answers.
// Facts that cannot change during the process are computed once and kept.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// Whether the system is at least major.minor.
bool IsOsVersionAtLeast(DWORD major, DWORD minor);
// At least 5.1; computed on the first call.
bool IsXpOrLater();
// At least 6.0; computed on the first call.
bool IsVistaOrLater();
// 0 unknown or older than 5.0, 1 for 5.0, 2 for 5.1, 3 for 5.2, 4 for any
// 6.x, 5 for 10.0 and later.
DWORD GetWindowsVersionKind();
// Whether the calling process runs in the browser's protected mode; false
// when the system does not have the browser's module or its entry.
bool IsProtectedModeProcess();

// Whether the plug-in answers the device-capability index itself; the core
// driver answers the others (running_postscript: under the PostScript core).
bool ClassifyDeviceCapability(WORD capability, bool running_postscript);

// Forgets the kept version facts, so that a test can change the version.
void ForgetSystemQueriesForTest();

}  // namespace Qvpf
