// INI files on disk, shared by the processes of the machine.
#include "profiles/profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <win/winerror.h>

#include "base/descriptor_io.h"
#include "base/fail.h"
#include "base/unique_descriptor.h"
#include "files/file_status.h"

namespace qvplat {

namespace {

bool FailProfileFromErrno(const std::string& path) { return Fail(ErrorFromErrno(errno, path), false); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// The file a change rewrites: a link is followed to the file it names, so
// the rename replaces that file and the link stays.
std::string ChangedFile(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

// nullopt with errno set.
std::optional<std::string> ReadAll(const std::string& path) {
  const UniqueDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!file.valid()) return std::nullopt;
  std::string bytes;
  char chunk[16 * 1024];
  for (;;) {
    const ssize_t n = read(file.get(), chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(chunk, static_cast<size_t>(n));
  }
}

// Writes the bytes beside the file and renames them over it; a file that
// existed keeps its permissions. One temporary name per file is enough, as
// the folder's lock lets one writer at a time use it; a killed writer's
// leftover is overwritten by the next.
bool Replace(const std::string& path, const std::string& bytes, const struct stat* existing) {
  const std::string folder = FolderOf(path);
  const std::string temporary = folder + "/~" + path.substr(folder.size() + 1) + ".qvtmp";
  {
    const UniqueDescriptor out(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!out.valid()) return FailProfileFromErrno(temporary);
    const bool written = WriteFully(out.get(), bytes.data(), bytes.size()) == bytes.size() &&
                         (!existing || fchmod(out.get(), existing->st_mode & 07777) == 0);
    if (!written) {
      const DWORD error = errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
      unlink(temporary.c_str());
      return Fail(error, false);
    }
  }
  if (rename(temporary.c_str(), path.c_str()) == 0) return true;
  const bool failed = FailProfileFromErrno(path);
  unlink(temporary.c_str());
  return failed;
}

// A disk that fills up after a number of writes, for the tests of writers
// that must survive a write failing half-way: QV_PROFILE_WRITES_LEFT=N lets
// the process's next N profile writes through and fails the ones after.
// The count starts anew whenever the knob's text changes.
bool ProfileWriteAllowed() {
  static std::string armed;
  static long left = 0;
  const char* knob = std::getenv("QV_PROFILE_WRITES_LEFT");
  if (knob == nullptr) {
    armed.clear();
    return true;
  }
  if (armed != knob) {
    armed = knob;
    left = std::strtol(knob, nullptr, 10);
  }
  if (left <= 0) return false;
  --left;
  return true;
}

}  // namespace

std::optional<std::string> ReadProfileBytes(const std::u16string& windows_path) {
  const auto path = MapPathOrSetError(windows_path.c_str());
  if (!path) return std::nullopt;
  auto bytes = ReadAll(*path);
  if (!bytes) SetLastError(ErrorFromErrno(errno, *path));
  return bytes;
}

bool ChangeProfileBytes(const std::u16string& windows_path, const ProfileChange& change) {
  const auto mapped = MapPathOrSetError(windows_path.c_str());
  if (!mapped) return false;
  const std::string path = ChangedFile(*mapped);
  const UniqueDescriptor folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) return FailProfileFromErrno(path);
  int locked = 0;
  do locked = flock(folder.get(), LOCK_EX);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) return FailProfileFromErrno(path);  // the lock goes with the descriptor

  struct stat existing {};
  const bool exists = stat(path.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return FailProfileFromErrno(path);
  // Permissions do not stop every user (root), so read-only is checked here.
  if (exists && (S_ISDIR(existing.st_mode) || !(existing.st_mode & S_IWUSR))) return Fail(ERROR_ACCESS_DENIED, false);
  std::optional<std::string> bytes;
  if (exists && !(bytes = ReadAll(path))) return FailProfileFromErrno(path);
  const auto changed = change(bytes);
  if (changed && !ProfileWriteAllowed()) return Fail(ERROR_DISK_FULL, false);
  return !changed || Replace(path, *changed, exists ? &existing : nullptr);
}

}  // namespace qvplat
