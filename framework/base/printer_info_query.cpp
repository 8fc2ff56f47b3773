#include "framework/base/printer_info_query.h"

namespace Qvpf {

namespace {

// The spooler's two calls: the size with no buffer, then the read.
template <typename Read>
std::unique_ptr<BYTE[]> ReadSized(Read read) {
  DWORD needed = 0;
  read(nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  auto buffer = std::make_unique<BYTE[]>(needed);
  if (!read(buffer.get(), needed, &needed)) return nullptr;
  return buffer;
}

}  // namespace

bool QueryPrinterInfo(PrinterInfoQuery& query) {
  query.buffer.reset();
  query.buffer = ReadSized([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
    return GetPrinterW(query.printer, query.level, buffer, size, needed);
  });
  return query.buffer != nullptr;
}

bool QueryJobInfo(JobInfoQuery& query) {
  query.buffer.reset();
  query.buffer = ReadSized([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
    return GetJobW(query.printer, query.jobId, query.level, buffer, size, needed);
  });
  return query.buffer != nullptr;
}

}  // namespace Qvpf
