#include "spooler/printer_handles.h"

#include "base/machine_settings.h"
#include "registry/handle_table.h"
#include "spooler/spool_layout.h"

namespace qvplat {

namespace {

constexpr ULONG_PTR kPrinterHandleTag = 2;
constexpr ACCESS_MASK kMaximumAllowed = 0x02000000;

HandleTable<PrinterHandle>& Handles() {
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
    if (granted & mapping.generic) granted = (granted & ~mapping.generic) | mapping.specific;
  }
  return granted;
}

DWORD FindPrinterHandle(HANDLE handle, ACCESS_MASK needed, PrinterHandle& printer) {
  const auto found = Handles().Find(reinterpret_cast<ULONG_PTR>(handle));
  if (!found || found->machine_root != MachineRoot()) return ERROR_INVALID_HANDLE;
  if ((found->access & needed) != needed) return ERROR_ACCESS_DENIED;
  printer = *found;
  return ERROR_SUCCESS;
}

DWORD OpenPrinterKey(HANDLE handle, ACCESS_MASK needed, REGSAM key_access, PrinterHandle& printer, RegKey& key) {
  if (DWORD rc = FindPrinterHandle(handle, needed, printer); rc != ERROR_SUCCESS) return rc;
  const LONG rc = key.Open(HKEY_LOCAL_MACHINE, PrinterKeyPath(printer.printer), key_access);
  if (rc == ERROR_FILE_NOT_FOUND) return ERROR_INVALID_PRINTER_NAME;
  return static_cast<DWORD>(rc);
}

}  // namespace qvplat
