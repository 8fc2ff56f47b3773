// Printer handles: an opaque handle names one printer of one machine root,
// with the rights it was opened with.
#pragma once

#include <string>

#include <win/winspool.h>

#include "registry/reg_key.h"

namespace qvplat {

struct PrinterHandle {
  std::string machine_root;
  std::u16string printer;  // the name as the printer was added
  ACCESS_MASK access = 0;
};

HANDLE AddPrinterHandle(PrinterHandle printer);
bool RemovePrinterHandle(HANDLE handle);

// The rights a handle gets for what was asked: no rights asked is
// PRINTER_ACCESS_USE, generic rights map to the printer rights.
ACCESS_MASK GrantedPrinterAccess(ACCESS_MASK desired);

// The printer behind a handle: ERROR_INVALID_HANDLE for a handle that is not
// open or belongs to another machine root, ERROR_ACCESS_DENIED without all of
// `needed`.
DWORD FindPrinterHandle(HANDLE handle, ACCESS_MASK needed, PrinterHandle& printer);
// The same, giving only the printer's name: what a printer-data read needs.
DWORD FindPrinterName(HANDLE handle, ACCESS_MASK needed, std::u16string& name);

// The printer behind a handle and its registry key opened with `key_access`:
// ERROR_INVALID_HANDLE for a handle that is not open or belongs to another
// machine root, ERROR_ACCESS_DENIED without all of `needed`,
// ERROR_INVALID_PRINTER_NAME when the printer was deleted.
DWORD OpenPrinterKey(HANDLE handle, ACCESS_MASK needed, REGSAM key_access, PrinterHandle& printer, RegKey& key);

}  // namespace qvplat
