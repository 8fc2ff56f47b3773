// The spool folder of the machine root, where each print job is kept in files
// named after its id.
#include "spooler/job_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "base/descriptor_io.h"
#include "base/unique_descriptor.h"
#include "files/file_status.h"
#include "files/path_map.h"
#include "spooler/spool_layout.h"

namespace qvplat {

namespace {

constexpr char kRecordExtension[] = ".SHD";
constexpr char kWritingExtension[] = ".TMP";
constexpr char kEndedExtension[] = ".SPL";
// A record is a few hundred bytes; anything far larger is not one.
constexpr off_t kMaxRecordBytes = 1 << 20;

std::string JobFileStem(const std::string& folder, DWORD id) {
  char name[16];
  std::snprintf(name, sizeof name, "%05u", static_cast<unsigned>(id));
  return folder + "/" + name;
}

// The bytes of a regular file, read without following a link.
std::optional<std::vector<BYTE>> ReadRegularFile(const std::string& path, off_t max_size) {
  const UniqueDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st;
  if (!file.valid() || fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > max_size)
    return std::nullopt;
  std::vector<BYTE> bytes(static_cast<size_t>(st.st_size));
  if (ReadFully(file.get(), bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
  return bytes;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

enum class RecordRead { kRead, kMissing, kCorrupt };

RecordRead LoadRecord(const JobFiles& files, DWORD id, JobRecord& record) {
  const auto bytes = ReadRegularFile(files.record, kMaxRecordBytes);
  if (!bytes) return errno == ENOENT ? RecordRead::kMissing : RecordRead::kCorrupt;
  auto parsed = ParseJobRecord(*bytes);
  if (!parsed || parsed->id != id) return RecordRead::kCorrupt;
  record = std::move(*parsed);
  return RecordRead::kRead;
}

bool IsEnded(const JobFiles& files, const JobRecord& record) {
  return (record.status & JOB_STATUS_PRINTED) && IsRegularFile(files.ended);
}

// An ended job whose bytes on disk are not the ones its record counts was
// cut short or changed after it ended: it stays listed for the user to see,
// never handed out as printed.
void MarkIfDamaged(const JobFiles& files, JobRecord& job) {
  struct stat st;
  if (lstat(files.ended.c_str(), &st) == 0 && static_cast<ULONGLONG>(st.st_size) == job.size) return;
  job.status = (job.status & ~JOB_STATUS_PRINTED) | JOB_STATUS_ERROR;
  job.status_text = u"damaged";
}

// The job as it ended, or as it was found damaged.
DWORD EndedJob(const JobFiles& files, JobRecord& job) {
  MarkIfDamaged(files, job);
  return ERROR_SUCCESS;
}

constexpr char kPagesAttribute[] = "user.qv.pages";

// What the bytes file says of a job while its writer still holds it: its
// size, and its page count when the writer keeps one there.
struct HeldJob {
  ULONGLONG size = 0;
  std::optional<DWORD> pages;
};

// nullopt when no writer holds the bytes file (it ended, aborted or died).
std::optional<HeldJob> FindHeldJob(const JobFiles& files) {
  const UniqueDescriptor writing(open(files.writing.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!writing.valid()) return std::nullopt;
  if (flock(writing.get(), LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK) return std::nullopt;
  HeldJob held;
  struct stat st;
  if (fstat(writing.get(), &st) == 0) held.size = static_cast<ULONGLONG>(st.st_size);
  DWORD pages = 0;
  if (fgetxattr(writing.get(), kPagesAttribute, &pages, sizeof pages) == sizeof pages) held.pages = pages;
  return held;
}

}  // namespace

JobFiles FilesOfJob(const std::string& folder, DWORD id) {
  const std::string stem = JobFileStem(folder, id);
  return {stem + kRecordExtension, stem + kWritingExtension, stem + kEndedExtension};
}

std::optional<std::string> SpoolFolder(bool create, DWORD* error) {
  auto folder = ToPosixPath(SpoolDirectory(), error);
  if (!folder || !create) return folder;
  std::error_code failed;
  std::filesystem::create_directories(std::filesystem::path(*folder).parent_path(), failed);
  if (mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) {
    *error = ErrorFromErrno(errno, *folder);
    return std::nullopt;
  }
  struct stat st;
  if (lstat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = ERROR_PATH_NOT_FOUND;
    return std::nullopt;
  }
  return folder;
}

std::vector<DWORD> JobIdsInFolder(const std::string& folder) {
  std::vector<DWORD> ids;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failed)) {
    const std::string name = entry.path().filename().string();
    DWORD id = 0;
    const auto [end, rc] = std::from_chars(name.data(), name.data() + name.size(), id);
    const std::string_view extension(end, name.data() + name.size() - end);
    const bool ours = extension == kRecordExtension || extension == kWritingExtension || extension == kEndedExtension;
    if (rc == std::errc{} && end != name.data() && id != 0 && ours) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

DWORD StoreJobRecord(const JobFiles& files, const JobRecord& record) {
  const std::string temporary = files.record + ".new";
  {
    const UniqueDescriptor out(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!out.valid()) return ErrorFromErrno(errno, temporary);
    const std::vector<BYTE> bytes = SerializeJobRecord(record);
    if (WriteFully(out.get(), bytes.data(), bytes.size()) != bytes.size()) {
      const DWORD error = ErrorFromErrno(errno, temporary);
      unlink(temporary.c_str());
      return error;
    }
  }
  if (rename(temporary.c_str(), files.record.c_str()) == 0) return ERROR_SUCCESS;
  const DWORD error = ErrorFromErrno(errno, files.record);
  unlink(temporary.c_str());
  return error;
}

bool StorePagesOfOpenJob(int fd, DWORD pages) { return fsetxattr(fd, kPagesAttribute, &pages, sizeof pages, 0) == 0; }

DWORD FindJob(const std::string& folder, DWORD id, JobRecord& job) {
  const JobFiles files = FilesOfJob(folder, id);
  switch (LoadRecord(files, id, job)) {
    case RecordRead::kMissing: return ERROR_INVALID_PARAMETER;
    case RecordRead::kCorrupt: return ERROR_FILE_CORRUPT;
    case RecordRead::kRead: break;
  }
  if (IsEnded(files, job)) return EndedJob(files, job);
  if (const auto held = FindHeldJob(files)) {
    job.status = (job.status & ~JOB_STATUS_PRINTED) | JOB_STATUS_SPOOLING;
    job.size = held->size;
    if (held->pages) job.total_pages = std::max(job.total_pages, *held->pages);
    return ERROR_SUCCESS;
  }
  // No writer holds it: it ended since the record was read, or it never
  // will, and then none of it is kept.
  if (LoadRecord(files, id, job) == RecordRead::kRead && IsEnded(files, job)) return EndedJob(files, job);
  unlink(files.writing.c_str());
  unlink(files.record.c_str());
  return ERROR_INVALID_PARAMETER;
}

namespace {

bool IsEndedJob(const std::string& folder, DWORD id) {
  JobRecord job;
  return FindJob(folder, id, job) == ERROR_SUCCESS && (job.status & JOB_STATUS_PRINTED);
}

}  // namespace

std::optional<std::vector<BYTE>> ReadEndedJobBytes(const std::string& folder, DWORD id) {
  if (!IsEndedJob(folder, id)) return std::nullopt;
  return ReadRegularFile(FilesOfJob(folder, id).ended, std::numeric_limits<off_t>::max());
}

DWORD CopyEndedJobBytes(const std::string& folder, DWORD id, const std::string& path, unsigned long long* size) {
  if (!IsEndedJob(folder, id)) return ERROR_INVALID_PARAMETER;
  const UniqueDescriptor from(open(FilesOfJob(folder, id).ended.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st;
  if (!from.valid() || fstat(from.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ERROR_INVALID_PARAMETER;
  const UniqueDescriptor to(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (!to.valid()) return ErrorFromErrno(errno, path);
  // The kernel moves the bytes from file to file: a job of many megabytes
  // needs no buffer of its size in this process.
  for (off_t left = st.st_size; left > 0;) {
    const ssize_t sent = sendfile(to.get(), from.get(), nullptr, static_cast<size_t>(left));
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return sent < 0 ? ErrorFromErrno(errno, path) : ERROR_WRITE_FAULT;
    left -= sent;
  }
  if (size) *size = static_cast<unsigned long long>(st.st_size);
  return ERROR_SUCCESS;
}

}  // namespace qvplat
