// The job open on each printer handle of this process, from
// StartDocPrinterW to EndDocPrinter, AbortPrinter or ClosePrinter.
#pragma once

#include <memory>
#include <mutex>

#include "spooler/spool_job.h"

namespace qvplat {

struct OpenJob {
  std::mutex lock;  // one step of the job at a time
  std::unique_ptr<SpoolJob> job;
};

// Starts a job on the handle and answers its id in *job_id;
// ERROR_INVALID_PRINTER_STATE while the handle has one open.
DWORD StartJobOfHandle(HANDLE handle, JobRecord record, DWORD* job_id);
// The handle's open job, null when none.
std::shared_ptr<OpenJob> OpenJobOfHandle(HANDLE handle);
// The open job of any handle of this process with the id, null when none.
std::shared_ptr<OpenJob> OpenJobWithId(DWORD job_id);
// The same, no longer the handle's.
std::shared_ptr<OpenJob> TakeJobOfHandle(HANDLE handle);
// Drops the handle's open job with everything it wrote; false when none.
bool DropJobOfHandle(HANDLE handle);

}  // namespace qvplat
