// What the file functions need to know of a POSIX file, in Windows terms,
// and the Windows error of a failed POSIX call.
#pragma once

#include <optional>
#include <string>

#include <win/types.h>

namespace qvplat {

struct FileStatus {
  DWORD attributes = 0;  // FILE_ATTRIBUTE_DIRECTORY, _DEVICE, _READONLY or _NORMAL
  ULONGLONG size = 0;
  ULONGLONG creation = 0, last_access = 0, last_write = 0;  // FILETIME ticks
  unsigned long long device = 0, inode = 0;
  bool is_directory() const;
  // A character or block device, a FIFO or a socket: written through, never
  // replaced or removed as a file is.
  bool is_device() const;
  bool is_read_only() const;
};

// nullopt with errno set when the file cannot be asked.
std::optional<FileStatus> StatusOfPath(const std::string& posix_path);
std::optional<FileStatus> StatusOfDescriptor(int fd);

// The Windows error for errno after an operation on posix_path: a missing
// name is ERROR_FILE_NOT_FOUND when its folder exists, ERROR_PATH_NOT_FOUND
// when it does not.
DWORD ErrorFromErrno(int error, const std::string& posix_path);

// Maps a Windows path for the file functions; on failure sets the last error
// (ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME, or ERROR_INVALID_PARAMETER for null).
std::optional<std::string> MapPathOrSetError(LPCWSTR windows_path);

}  // namespace qvplat
