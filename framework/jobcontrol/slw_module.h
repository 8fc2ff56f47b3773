// The secure-marking module: an outside module, installed apart from the
// driver, that shows its own settings dialog, checks its settings against
// the driver's, counts the outputs of a job and marks each output. The
// registry names its file and the drivers it serves; it is loaded by that
// absolute path only, through the loader entries of the system's base
// module, once more for each context and freed once with each release. The
// binding's state is process-wide and guarded by one lock.
//
// Every call looks its entry up by name in the module loaded last and
// answers the entry's result, or the result noted for a missing entry.
#pragma once

#include <cstddef>

#include <win/windows.h>

namespace Qvpf {

// The context the module gives; null for none.
using SlwHandle = void*;

inline constexpr char16_t kSlwInstallKey[] = u"SOFTWARE\\Korvane\\Sealwise Basic";

// One setting the module asks the driver for.
struct SlwIdRecord {
  DWORD dwSize;  // 12
  LONG lValue;   // the driver's answer
  WORD wFuncId;  // the module's number of the setting
  WORD wReserved;
};
static_assert(sizeof(SlwIdRecord) == 12 && offsetof(SlwIdRecord, lValue) == 4 && offsetof(SlwIdRecord, wFuncId) == 8);

// Above this a module's count of settings is a fault, not a request.
inline constexpr LONG kSlwMostIds = 65535;

// "DRVIFInstallPath" names a file that opens for reading.
bool IsSlwInstalled();
// A "PRINTERS" value named "TYPE_" and a digit lists the driver name in
// double quotation marks.
bool IsSlwRegisteredForPrinter(const char* driverName);

// Loads the module and opens a context; null when the module is not
// installed by an absolute path of a regular file, does not load, or gives
// none (the module is then freed again).
SlwHandle SlwCreateHandle(const char* printer, const char* driver, const char* pdl, LONG number);
// Closes the context and frees the module once; the entry's status, 0
// when missing.
LONG SlwReleaseHandle(SlwHandle handle);
// 1 accepted (the buffer holds the new block, *enabled tells whether
// marking is on), -1 an error: a missing entry or -1 shows the warning box
// on a non-null owner.
LONG SlwDisplayUI(SlwHandle handle, HWND owner, BYTE* buffer, DWORD size, LONG* enabled);
// -1 when missing.
LONG SlwGetSizeOfSettings(SlwHandle handle);
// Non-zero accepted; 0 when missing.
LONG SlwSetSettings(SlwHandle handle, const BYTE* block, DWORD size, const BYTE* second, DWORD secondSize);
// 0 a conflict, -1 an error (warned as SlwDisplayUI), else none.
LONG SlwCheckConflict(SlwHandle handle, SlwIdRecord* records, const BYTE* block, DWORD size, HWND owner);
// -1 when missing.
LONG SlwGetNumOfIDs(SlwHandle handle);
// Non-zero when the ids were filled in; 0 when missing.
LONG SlwGetIDList(SlwHandle handle, SlwIdRecord* records);
LONG SlwSetDriverSettings(SlwHandle handle, SlwIdRecord* records);
// -1 when missing.
LONG SlwGetNumOfOutputs(SlwHandle handle);

// An entry of the module loaded last, for the callers' own entries; null
// when none is loaded or it lacks the entry.
FARPROC GetSlwEntry(const char* name);

}  // namespace Qvpf
