// A print job this process is writing.
#include "spooler/spool_job.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "base/descriptor_io.h"
#include "files/file_status.h"

namespace qvplat {

namespace {

// Ids taken meanwhile by other processes are skipped; this many in a row
// means the folder is not behaving as a spool folder.
constexpr int kIdAttempts = 1000;

}  // namespace

std::unique_ptr<SpoolJob> SpoolJob::Start(JobRecord record, DWORD* error) {
  const auto folder = SpoolFolder(true, error);
  if (!folder) return nullptr;
  const std::vector<DWORD> taken = JobIdsInFolder(*folder);
  DWORD id = taken.empty() ? 1 : taken.back() + 1;
  for (int attempt = 0; attempt < kIdAttempts; ++attempt, ++id) {
    if (id == 0) id = 1;
    JobFiles files = FilesOfJob(*folder, id);
    const int fd = open(files.writing.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *error = ErrorFromErrno(errno, files.writing);
      return nullptr;
    }
    // The lock comes before the record, so a reader never finds the record
    // of an open job without its writer's lock.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      *error = ErrorFromErrno(errno, files.writing);
      close(fd);
      unlink(files.writing.c_str());
      return nullptr;
    }
    record.id = id;
    record.status = JOB_STATUS_SPOOLING;
    std::unique_ptr<SpoolJob> job(new SpoolJob(std::move(files), std::move(record), fd));
    if (DWORD rc = StoreJobRecord(job->files_, job->record_); rc != ERROR_SUCCESS) {
      *error = rc;
      return nullptr;  // the destructor drops the bytes file
    }
    return job;
  }
  *error = ERROR_FILE_EXISTS;
  return nullptr;
}

SpoolJob::SpoolJob(JobFiles files, JobRecord record, int fd)
    : files_(std::move(files)), record_(std::move(record)), fd_(fd) {}

SpoolJob::~SpoolJob() { Abort(); }

// The count goes on the locked bytes file, where readers of an open job look:
// rewriting the record for each page would cost a rename (and the old
// record's release) a page. Where the file system keeps no such attribute,
// the record is rewritten.
DWORD SpoolJob::StartPage() {
  ++record_.total_pages;
  if (StorePagesOfOpenJob(fd_, record_.total_pages)) return ERROR_SUCCESS;
  return StoreJobRecord(files_, record_);
}

DWORD SpoolJob::Set(DWORD priority, DWORD status) {
  record_.priority = priority;
  record_.status = WithSettableStatus(record_.status, status);
  return StoreJobRecord(files_, record_);
}

DWORD SpoolJob::Write(const BYTE* bytes, DWORD count, DWORD* written) {
  const DWORD done = static_cast<DWORD>(WriteFully(fd_, bytes, count));
  DWORD rc = ERROR_SUCCESS;
  if (done < count) rc = errno ? ErrorFromErrno(errno, files_.writing) : ERROR_DISK_FULL;
  record_.size += done;
  *written = done;
  return rc;
}

DWORD SpoolJob::End() {
  JobRecord ended = record_;
  ended.status = WithSettableStatus(JOB_STATUS_PRINTED, record_.status);
  // The bytes are on disk before the record says the job is complete.
  DWORD rc = fdatasync(fd_) == 0 ? StoreJobRecord(files_, ended) : ErrorFromErrno(errno, files_.writing);
  if (rc == ERROR_SUCCESS && rename(files_.writing.c_str(), files_.ended.c_str()) != 0)
    rc = ErrorFromErrno(errno, files_.ended);
  if (rc != ERROR_SUCCESS) {
    Abort();
    return rc;
  }
  close(fd_);
  fd_ = -1;
  return ERROR_SUCCESS;
}

void SpoolJob::Abort() {
  if (fd_ < 0) return;
  // The bytes go first: a record without its bytes file is one that a
  // reader removes, never one it takes for a job still being written.
  unlink(files_.writing.c_str());
  unlink(files_.record.c_str());
  close(fd_);
  fd_ = -1;
}

}  // namespace qvplat
