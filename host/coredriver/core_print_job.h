// The spooler job of one printer DC: the printer handle the core driver
// opened for the DC (the DEVOBJ's hPrinter, on which a plug-in may also
// write itself) and the job StartDocPrinterW started on it. Bytes written
// while a job is open go into it; a failed write marks the job failed, so
// that its end aborts it instead of keeping a half job as a finished one.
#pragma once

#include <mutex>
#include <string>

#include <win/windows.h>

#include "framework/base/handles.h"

namespace qvhost {

class CorePrintJob {
 public:
  // Opens the printer; `error` set and is_open() false when it cannot.
  CorePrintJob(const std::u16string& printer, std::string& error);
  // Aborts a job still open, then closes the printer.
  ~CorePrintJob();
  CorePrintJob(const CorePrintJob&) = delete;
  CorePrintJob& operator=(const CorePrintJob&) = delete;

  bool is_open() const { return printer_ != nullptr; }
  HANDLE printer() const { return printer_.get(); }
  const std::u16string& printer_name() const { return printer_name_; }

  // A RAW job of the document; its spooler id, 0 with `error` set on
  // failure or when a job is already open.
  DWORD Start(const std::u16string& document, std::string& error);
  bool in_job() const;
  DWORD job_id() const;
  // True when a write failed since Start.
  bool failed() const;
  // Bytes of the job, taken whole or not at all counted: the count the
  // spooler took. Outside a job nothing is taken.
  DWORD Write(const void* bytes, DWORD size);
  // Marks the open job failed: its end drops it.
  void MarkFailed();
  // A page's start and end at the spooler; false with the reason in `error`.
  bool StartPage(std::string& error);
  bool EndPage(std::string& error);
  // Keeps the job; false (and the job aborted) when a write had failed or
  // the spooler refuses.
  bool End(std::string& error);
  // Drops the job and its bytes.
  void Abort();

 private:
  mutable std::mutex lock_;
  std::u16string printer_name_;
  Qvpf::UniquePrinter printer_;
  DWORD job_ = 0;
  bool failed_ = false;
  std::string failure_;  // what the first failed write said
};

}  // namespace qvhost
