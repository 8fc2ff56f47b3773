// The spool folder of the machine root, where each print job is kept in
// files named after its id: "00012.SHD" its record, "00012.TMP" its bytes
// while the job is being written, "00012.SPL" its bytes once it ended. The
// writer holds a lock on the ".TMP" file for as long as the job is open, so
// any process can tell a job still being written from one whose writer is
// gone; a gone writer's job is removed by the next reader. Nothing in the
// folder is followed through a link, and only this machine's user may enter.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "spooler/job_record.h"

namespace qvplat {

struct JobFiles {
  std::string record;
  std::string writing;
  std::string ended;
};
JobFiles FilesOfJob(const std::string& folder, DWORD id);

// The folder's POSIX path, made (owner-only) when missing and `create` is
// set; nullopt with the Windows error when it cannot be.
std::optional<std::string> SpoolFolder(bool create, DWORD* error);

// The ids that have any file in the folder, ascending.
std::vector<DWORD> JobIdsInFolder(const std::string& folder);

// Replaces the record whole (written beside it, then renamed over it).
DWORD StoreJobRecord(const JobFiles& files, const JobRecord& record);
// The page count of a job still being written, kept on its bytes file (fd)
// and read by FindJob while the writer holds it; false when the file system
// cannot keep it.
bool StorePagesOfOpenJob(int fd, DWORD pages);

// A job as it stands: JOB_STATUS_SPOOLING with the bytes written so far
// while a writer holds it, JOB_STATUS_PRINTED once ended.
// ERROR_INVALID_PARAMETER when no such job is kept, ERROR_FILE_CORRUPT for a
// record that cannot be read (left as it is).
DWORD FindJob(const std::string& folder, DWORD id, JobRecord& job);

// The bytes of an ended job; nullopt for any other.
std::optional<std::vector<BYTE>> ReadEndedJobBytes(const std::string& folder, DWORD id);

// The bytes of an ended job copied into the file at `path` (made or
// emptied), their count in *size: ERROR_SUCCESS, ERROR_INVALID_PARAMETER
// for any other job, or the error of writing the file.
DWORD CopyEndedJobBytes(const std::string& folder, DWORD id, const std::string& path, unsigned long long* size);

}  // namespace qvplat
