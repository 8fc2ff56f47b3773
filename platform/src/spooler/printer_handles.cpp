// Printer handles.
#include "spooler/printer_handles.h"

#include "base/machine_settings.h"
#include "registry/handle_table.h"
#include "spooler/spool_layout.h"

namespace qvplat {

namespace {

// Keeps the open printer handles in one table and turns a handle back into its printer. Lookups
// run through UsePrinterHandle, which compares the machine root and the rights before the caller's
// function sees the entry. An entry holds a name, not an open key, so OpenPrinterKey opens the
// registry key afresh and finds out whether the printer still exists.
constexpr ULONG_PTR kPrinterHandleTag = 2;
constexpr ACCESS_MASK kMaximumAllowed = 0x02000000;

HandleTable<PrinterHandle>& Handles() {
  // Made on first use, so it does not depend on the order in which static objects are set up.
  static HandleTable<PrinterHandle> table(kPrinterHandleTag);
  return table;
}

}  // namespace

HANDLE AddPrinterHandle(PrinterHandle printer) { return reinterpret_cast<HANDLE>(Handles().Add(std::move(printer))); }

bool RemovePrinterHandle(HANDLE handle) { return Handles().Remove(reinterpret_cast<ULONG_PTR>(handle)); }

ACCESS_MASK GrantedPrinterAccess(ACCESS_MASK desired) {
  struct Mapping {
    ACCESS_MASK generic;
    ACCESS_MASK specific;
  };
  static constexpr Mapping kMappings[] = {
      {GENERIC_READ, STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE},
      {GENERIC_WRITE, STANDARD_RIGHTS_WRITE | PRINTER_ACCESS_USE},
      {GENERIC_EXECUTE, STANDARD_RIGHTS_EXECUTE | PRINTER_ACCESS_USE},
      {GENERIC_ALL, PRINTER_ALL_ACCESS},
      {kMaximumAllowed, PRINTER_ALL_ACCESS},
  };
  if (desired == 0) return PRINTER_ACCESS_USE;
  ACCESS_MASK granted = desired;
  for (const Mapping& mapping : kMappings) {
    // Swaps a generic bit for the rights it stands for and leaves the others: GENERIC_READ |
    // DELETE becomes STANDARD_RIGHTS_READ | PRINTER_ACCESS_USE | DELETE. Lookups compare specific
    // bits, so a generic one left in place would not match.
    if (granted & mapping.generic) granted = (granted & ~mapping.generic) | mapping.specific;
  }
  return granted;
}

namespace {

// Calls use(printer) for a handle of this machine root with all of `needed`.
template <typename Use>
DWORD UsePrinterHandle(HANDLE handle, ACCESS_MASK needed, Use use) {
  const std::string root = MachineRoot();
  // Stands unless the visit finds an entry of this root.
  DWORD rc = ERROR_INVALID_HANDLE;
  Handles().Visit(reinterpret_cast<ULONG_PTR>(handle), [&](const PrinterHandle& found) {
    if (found.machine_root != root) return;
    // Every needed bit must be there; a `needed` of 0 passes for any entry.
    rc = (found.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    if (rc == ERROR_SUCCESS) use(found);
  });
  return rc;
}

}  // namespace

DWORD FindPrinterHandle(HANDLE handle, ACCESS_MASK needed, PrinterHandle& printer) {
  return UsePrinterHandle(handle, needed, [&](const PrinterHandle& found) { printer = found; });
}

DWORD FindPrinterName(HANDLE handle, ACCESS_MASK needed, std::u16string& name) {
  return UsePrinterHandle(handle, needed, [&](const PrinterHandle& found) { name = found.printer; });
}

DWORD OpenPrinterKey(HANDLE handle, ACCESS_MASK needed, REGSAM key_access, PrinterHandle& printer, RegKey& key) {
  if (DWORD rc = FindPrinterHandle(handle, needed, printer); rc != ERROR_SUCCESS) return rc;
  const LONG rc = key.Open(HKEY_LOCAL_MACHINE, PrinterKeyPath(printer.printer), key_access);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_INVALID_PRINTER_NAME;
  return static_cast<DWORD>(rc);
}

}  // namespace qvplat
