// Buffered reads of printer and job information: the record keeps the
// spooler's answer for its holder and frees it with the record.
#pragma once

#include <memory>

#include <win/windows.h>

namespace Qvpf {

struct PrinterInfoQuery {
  explicit PrinterInfoQuery(HANDLE printerHandle) : printer(printerHandle) {}

  std::unique_ptr<BYTE[]> buffer;
  HANDLE printer = nullptr;
  WORD level = 4;
  DWORD size = 0;  // the buffer's bytes
};

struct JobInfoQuery {
  std::unique_ptr<BYTE[]> buffer;
  HANDLE printer = nullptr;
  DWORD jobId = 0;
  WORD level = 0;
  DWORD size = 0;  // the buffer's bytes
};

// Replace the record's buffer with the printer's (or job's) information at
// the record's level; true when the record then holds a buffer.
bool QueryPrinterInfo(PrinterInfoQuery& query);
bool QueryJobInfo(JobInfoQuery& query);

}  // namespace Qvpf
