// What the file functions need to know of a POSIX file, in Windows terms, and
// the Windows error of a failed POSIX call.
#include "files/file_status.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include <win/fileapi.h>

#include "base/time_convert.h"
#include "files/path_map.h"

namespace qvplat {

namespace {

// Status queries by path or descriptor both go through statx and FromStatx, which expresses the
// result as Windows attributes and FILETIME ticks. Failed queries return nothing and leave errno
// for the caller, who passes it to ErrorFromErrno together with the path. That path matters
// because a missing file and a missing folder have different Windows errors.
ULONGLONG Ticks(const statx_timestamp& t) { return TimespecToTicks(timespec{t.tv_sec, t.tv_nsec}); }

std::optional<FileStatus> FromStatx(int result, const struct statx& sx) {
  if (result != 0) return std::nullopt;
  FileStatus s;
  const bool directory = S_ISDIR(sx.stx_mode);
  const bool device = !directory && !S_ISREG(sx.stx_mode);
  // The first match wins, so folders and devices never count as read-only. For files only the
  // owner's write bit decides: 0464 is read-only although the group may write.
  s.attributes = directory                      ? FILE_ATTRIBUTE_DIRECTORY
                 : device                       ? FILE_ATTRIBUTE_DEVICE
                 : (sx.stx_mode & S_IWUSR) == 0 ? FILE_ATTRIBUTE_READONLY
                                                : FILE_ATTRIBUTE_NORMAL;
  s.size = directory || device ? 0 : sx.stx_size;
  s.last_access = Ticks(sx.stx_atime);
  s.last_write = Ticks(sx.stx_mtime);
  // Not every file system records a birth time; the last write then stands in for it.
  s.creation = (sx.stx_mask & STATX_BTIME) ? Ticks(sx.stx_btime) : s.last_write;
  // Major and minor numbers take separate halves, so two different devices cannot get the same
  // value.
  s.device = (static_cast<unsigned long long>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  s.inode = sx.stx_ino;
  return s;
}

constexpr unsigned kMask = STATX_BASIC_STATS | STATX_BTIME;

// Errors of the file system that have a Windows counterpart of their own.
struct ErrnoMapping {
  int error;
  DWORD win32;
};
constexpr ErrnoMapping kErrnoMappings[] = {
    {ENOTDIR, ERROR_PATH_NOT_FOUND},   {ELOOP, ERROR_PATH_NOT_FOUND},       {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},      {EROFS, ERROR_ACCESS_DENIED},        {EISDIR, ERROR_ACCESS_DENIED},
    {EEXIST, ERROR_FILE_EXISTS},       {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},         {EMFILE, ERROR_TOO_MANY_OPEN_FILES}, {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EXDEV, ERROR_NOT_SAME_DEVICE},    {EBUSY, ERROR_SHARING_VIOLATION},    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EINVAL, ERROR_INVALID_PARAMETER}, {EBADF, ERROR_INVALID_HANDLE},       {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
};

bool FolderExists(const std::string& posix_path) {
  const size_t slash = posix_path.find_last_of('/');
  // The parent of "/a/b" is "/a"; for "/a" the slash is at 0 and the parent is the root itself.
  const std::string parent = slash == 0 || slash == std::string::npos ? "/" : posix_path.substr(0, slash);
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool FileStatus::is_directory() const { return attributes & FILE_ATTRIBUTE_DIRECTORY; }
bool FileStatus::is_device() const { return attributes & FILE_ATTRIBUTE_DEVICE; }
bool FileStatus::is_read_only() const { return attributes & FILE_ATTRIBUTE_READONLY; }

std::optional<FileStatus> StatusOfPath(const std::string& posix_path) {
  struct statx sx {};
  // Flags of 0 follow a symbolic link, so a link to a missing file fails with ENOENT. FromStatx
  // takes sx by reference and so sees what statx has filled in.
  return FromStatx(statx(AT_FDCWD, posix_path.c_str(), 0, kMask, &sx), sx);
}

std::optional<FileStatus> StatusOfDescriptor(int fd) {
  struct statx sx {};
  // The empty path with AT_EMPTY_PATH asks about the descriptor itself.
  return FromStatx(statx(fd, "", AT_EMPTY_PATH, kMask, &sx), sx);
}

DWORD ErrorFromErrno(int error, const std::string& posix_path) {
  // ENOENT is not in the table, since its meaning depends on whether the parent folder exists.
  if (error == ENOENT) return FolderExists(posix_path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  for (const auto& m : kErrnoMappings)
    if (m.error == error) return m.win32;
  return ERROR_GEN_FAILURE;
}

std::optional<std::string> MapPathOrSetError(LPCWSTR windows_path) {
  if (!windows_path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  // Stays in force if ToPosixPath fails without storing an error of its own.
  DWORD error = ERROR_PATH_NOT_FOUND;
  auto mapped = ToPosixPath(windows_path, &error);
  if (!mapped) SetLastError(error);
  return mapped;
}

}  // namespace qvplat
