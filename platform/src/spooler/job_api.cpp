// Print jobs. The spooler holds no jobs yet, so a job id names nothing.
#include <win/winspool.h>

#include "registry/reg_key.h"
#include "spooler/printer_handles.h"
#include "spooler/spool_result.h"

BOOL GetJobW(HANDLE hPrinter, DWORD, DWORD Level, LPBYTE, DWORD, LPDWORD pcbNeeded) {
  qvplat::PrinterHandle handle;
  qvplat::RegKey key;
  if (DWORD rc = qvplat::OpenPrinterKey(hPrinter, 0, KEY_READ, handle, key); rc != ERROR_SUCCESS)
    return qvplat::FailWith(rc);
  if (Level < 1 || Level > 4) return qvplat::FailWith(ERROR_INVALID_LEVEL);
  if (pcbNeeded) *pcbNeeded = 0;
  return qvplat::FailWith(ERROR_INVALID_PARAMETER);
}
