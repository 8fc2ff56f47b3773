// DEVMODEs from outside: an application's, the spooler's answers, the
// renderer's. Their own size fields may lie, so they are read only as far
// as the buffer they came in holds them.
#pragma once

#include <cstddef>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

// The bytes of the DEVMODE that may be read: dmSize plus dmDriverExtra,
// when the bufferBytes at `devmode` hold both size fields and that sum, and
// the public part is at least minimumPublic bytes; else 0.
DWORD DevmodeBytesWithin(const DEVMODEW* devmode, size_t bufferBytes, size_t minimumPublic = sizeof(DEVMODEW));
// The same for a DEVMODE that an answer of answerBytes at `answer` points
// into (the spooler's printer and job information); 0 for one outside it.
DWORD DevmodeBytesInAnswer(const DEVMODEW* devmode, const void* answer, size_t answerBytes,
                           size_t minimumPublic = sizeof(DEVMODEW));
// Those bytes of a DEVMODE in an answer, copied; empty when refused.
std::vector<BYTE> CopyDevmodeInAnswer(const DEVMODEW* devmode, const void* answer, size_t answerBytes,
                                      size_t minimumPublic = sizeof(DEVMODEW));

// The printer's DEVMODE of one printer-information level (2: the printer's,
// 8: the printer-wide default, 9: the user's own default), copied only when
// it lies whole inside the answer; empty when there is none.
std::vector<BYTE> PrinterLevelDevmode(HANDLE printer, DWORD level);

}  // namespace Qvpf
