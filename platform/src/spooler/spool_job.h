// A print job this process is writing: its id is taken and its bytes file
// made and locked at the start; the job becomes visible to every process as
// ended, record and bytes together, only at End. A job dropped before End
// (Abort, the object's end, the process's end) leaves nothing.
#pragma once

#include <memory>
#include <string>

#include "spooler/job_store.h"

namespace qvplat {

class SpoolJob {
 public:
  // Takes the next free id for `record` (whose id is set here), nullptr
  // with the Windows error when the spool folder refuses the job.
  static std::unique_ptr<SpoolJob> Start(JobRecord record, DWORD* error);
  ~SpoolJob();
  SpoolJob(const SpoolJob&) = delete;
  SpoolJob& operator=(const SpoolJob&) = delete;

  DWORD id() const { return record_.id; }

  // Counts one more page, seen by GetJobW at once.
  DWORD StartPage();
  // The job's new priority and settable status bits (WithSettableStatus),
  // seen by GetJobW at once and kept to the job's end.
  DWORD Set(DWORD priority, DWORD status);
  // Appends the bytes; *written is how many reached the file.
  DWORD Write(const BYTE* bytes, DWORD count, DWORD* written);
  // The final record, then the bytes under their ended name; on failure
  // the job is dropped.
  DWORD End();
  void Abort();

 private:
  SpoolJob(JobFiles files, JobRecord record, int fd);

  const JobFiles files_;
  JobRecord record_;
  int fd_;  // the bytes file, locked while the job is open; -1 once closed
};

}  // namespace qvplat
