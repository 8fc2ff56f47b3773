// Buffered reads of printer and job information.
#include "framework/base/printer_info_query.h"

namespace Qvpf {

namespace {

// The spooler's two calls: the size with no buffer, then the read.
template <typename Read>
std::unique_ptr<BYTE[]> ReadSized(Read read, DWORD& size) {
  DWORD needed = 0;
  size = 0;
  read(nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto buffer = std::make_unique<BYTE[]>(needed);
  const DWORD allocated = needed;
  if (!read(buffer.get(), allocated, &needed)) return nullptr;
  size = allocated;
  return buffer;
}

}  // namespace

bool QueryPrinterInfo(PrinterInfoQuery& query) {
  query.buffer.reset();
  query.buffer =
      ReadSized([&](LPBYTE buffer, DWORD size,
                    LPDWORD needed) { return GetPrinterW(query.printer, query.level, buffer, size, needed); },
                query.size);
  return query.buffer != nullptr;
}

bool QueryJobInfo(JobInfoQuery& query) {
  query.buffer.reset();
  query.buffer =
      ReadSized([&](LPBYTE buffer, DWORD size,
                    LPDWORD needed) { return GetJobW(query.printer, query.jobId, query.level, buffer, size, needed); },
                query.size);
  return query.buffer != nullptr;
}

}  // namespace Qvpf
