// Files and folders by their Windows paths: attributes, creation, copies,
// moves and deletion.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <win/fileapi.h>

#include "base/fail.h"
#include "files/file_security.h"
#include "files/file_status.h"
#include "files/path_map.h"
#include "files/share_lock.h"
#include "text/utf.h"

namespace {

using qvplat::FailWith;

// Each call maps its Windows path to a POSIX one, applies the Windows rules that POSIX would not
// enforce, such as read-only files and share modes, and then makes the system call. Failures
// become a last error through ErrorFromErrno, except where a call needs a different code from the
// general table. CopyFileW is built on the handle functions instead, so its two opens obey share
// modes like those of other callers. It reads the source's time and attributes first and puts them
// on the copy once the data is written.
BOOL FailFromErrno(const std::string& path) { return FailWith(qvplat::ErrorFromErrno(errno, path)); }

bool IsDriveRoot(LPCWSTR windows_path, const std::string& posix_path) {
  const std::u16string_view path(windows_path);
  // The first two characters are the drive, such as "C:". Comparing mapped paths also recognizes
  // the root when it is written in a longer way.
  const auto root = qvplat::ToPosixPath(path.substr(0, 2));
  return root && *root == posix_path;
}

// Where a rename to `to` goes: when `to` found the source itself under
// another case, the name as written, so the rename changes the case.
std::string RenameTarget(LPCWSTR to, const std::string& mapped_from, const std::string& mapped_to) {
  // Mapping finds names without regard to case, so moving "readme.txt" to "README.TXT" can map
  // both to /d/readme.txt. The folder is then kept and the written name appended, giving
  // /d/README.TXT.
  if (mapped_from != mapped_to) return mapped_to;
  const std::u16string_view written(to);
  const size_t slash = written.find_last_of(u"\\/");
  // Without a separator in the written path, npos + 1 wraps to 0 and the whole string is taken as
  // the name.
  return mapped_to.substr(0, mapped_to.find_last_of('/') + 1) + qvplat::Utf16ToUtf8(written.substr(slash + 1));
}

// A target that MOVEFILE_REPLACE_EXISTING may not replace.
bool IsProtectedTarget(const std::string& path, const qvplat::FileStatus& target) {
  return target.is_directory() || target.is_device() || target.is_read_only() || !qvplat::ShareLock::MayDelete(path);
}

// Copies all bytes of one open file to another.
bool CopyContents(HANDLE from, HANDLE to) {
  char chunk[64 * 1024];
  for (;;) {
    DWORD read = 0, written = 0;
    if (!ReadFile(from, chunk, sizeof chunk, &read, nullptr)) return false;
    // ReadFile reports the end of the file as success with no bytes, which ends the copy.
    if (read == 0) return true;
    // WriteFile fails on a short write, so the written count needs no check of its own.
    if (!WriteFile(to, chunk, read, &written, nullptr)) return false;
  }
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR file_name) {
  const auto path = qvplat::MapPathOrSetError(file_name);
  if (!path) return INVALID_FILE_ATTRIBUTES;
  const auto status = qvplat::StatusOfPath(*path);
  if (!status) {
    SetLastError(qvplat::ErrorFromErrno(errno, *path));
    return INVALID_FILE_ATTRIBUTES;
  }
  return status->attributes;
}

BOOL SetFileAttributesW(LPCWSTR file_name, DWORD attributes) {
  const auto path = qvplat::MapPathOrSetError(file_name);
  if (!path) return FALSE;
  struct stat st;
  if (stat(path->c_str(), &st) != 0) return FailFromErrno(*path);
  // Success is reported without touching the folder's mode, because taking write permission from a
  // POSIX folder would stop files being created in it.
  if (S_ISDIR(st.st_mode)) return TRUE;  // Windows keeps a folder's read-only bit but never applies it
  const mode_t mode =
      (attributes & FILE_ATTRIBUTE_READONLY) ? st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
  // Read-only clears all three write bits, but clearing it gives back only the owner's: 0664
  // becomes 0444 and then 0644. The mask drops the file type bits, which are no part of a
  // permission change.
  if (chmod(path->c_str(), mode & 07777) != 0) return FailFromErrno(*path);
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path_name, LPSECURITY_ATTRIBUTES security) {
  const auto path = qvplat::MapPathOrSetError(path_name);
  if (!path) return FALSE;
  const auto requested = qvplat::ModeFromSecurity(security);
  if (!requested) return FALSE;
  // The general table turns EEXIST into ERROR_FILE_EXISTS, so the code for folders is chosen here.
  if (mkdir(path->c_str(), requested->mode) != 0)
    return errno == EEXIST ? FailWith(ERROR_ALREADY_EXISTS) : FailFromErrno(*path);
  // An access list given is applied as it stands, not narrowed by the umask.
  if (requested->exact && chmod(path->c_str(), requested->mode) != 0) return FailFromErrno(*path);
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path_name) {
  const auto path = qvplat::MapPathOrSetError(path_name);
  if (!path) return FALSE;
  if (IsDriveRoot(path_name, *path)) return FailWith(ERROR_ACCESS_DENIED);
  if (rmdir(path->c_str()) == 0) return TRUE;
  // Both ENOTDIR and EEXIST would get a different meaning from the general table. POSIX lets rmdir
  // report a filled folder as either EEXIST or ENOTEMPTY; the table already handles the second.
  if (errno == ENOTDIR) return FailWith(ERROR_DIRECTORY);
  return errno == EEXIST ? FailWith(ERROR_DIR_NOT_EMPTY) : FailFromErrno(*path);
}

BOOL DeleteFileW(LPCWSTR file_name) {
  const auto path = qvplat::MapPathOrSetError(file_name);
  if (!path) return FALSE;
  const auto status = qvplat::StatusOfPath(*path);
  if (!status) return FailFromErrno(*path);
  // unlink asks for write permission on the folder, not on the file, so a read-only file would
  // vanish without this check.
  if (status->is_directory() || status->is_device() || status->is_read_only()) return FailWith(ERROR_ACCESS_DENIED);
  if (!qvplat::ShareLock::MayDelete(*path)) return FailWith(ERROR_SHARING_VIOLATION);
  if (unlink(path->c_str()) != 0) return FailFromErrno(*path);
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing_file_name, LPCWSTR new_file_name, DWORD flags) {
  const auto from = qvplat::MapPathOrSetError(existing_file_name);
  if (!from) return FALSE;
  const auto to = qvplat::MapPathOrSetError(new_file_name);
  if (!to) return FALSE;
  const auto source = qvplat::StatusOfPath(*from);
  if (!source) return FailFromErrno(*from);
  if (!qvplat::ShareLock::MayDelete(*from)) return FailWith(ERROR_SHARING_VIOLATION);
  const std::string target = RenameTarget(new_file_name, *from, *to);
  // When the target is the source's own path, the existence check would find the source itself and
  // take it for an obstacle.
  if (target != *from) {
    if (const auto existing = qvplat::StatusOfPath(target)) {
      if (!(flags & MOVEFILE_REPLACE_EXISTING)) return FailWith(ERROR_ALREADY_EXISTS);
      // MOVEFILE_REPLACE_EXISTING lets a file replace a file; a folder never replaces anything
      // here.
      if (source->is_directory() || IsProtectedTarget(target, *existing)) return FailWith(ERROR_ACCESS_DENIED);
    }
  }
  // RENAME_NOREPLACE has the kernel refuse a target that appears between the check above and the
  // rename.
  const unsigned rename_flags = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
  if (renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, target.c_str(), rename_flags) == 0) return TRUE;
  // No copy is made across file systems: EXDEV comes back as ERROR_NOT_SAME_DEVICE.
  return errno == EEXIST ? FailWith(ERROR_ALREADY_EXISTS) : FailFromErrno(target);
}

namespace {

// A copied program stays one: the execute bits of the source go to the copy.
void KeepProgramBits(LPCWSTR existing_file_name, LPCWSTR new_file_name) {
  // CreateFileW never gives a new file execute bits, so they are added afterwards: a 0755 source
  // and a 0644 copy give 0755. Any failure here is passed over, and the copy still counts as made.
  const auto from = qvplat::ToPosixPath(existing_file_name);
  const auto to = qvplat::ToPosixPath(new_file_name);
  struct stat source {};
  struct stat target {};
  if (!from || !to || stat(from->c_str(), &source) != 0 || stat(to->c_str(), &target) != 0) return;
  const mode_t program_bits = source.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH);
  if (program_bits != 0) chmod(to->c_str(), (target.st_mode & 07777) | program_bits);
}

}  // namespace

BOOL CopyFileW(LPCWSTR existing_file_name, LPCWSTR new_file_name, BOOL fail_if_exists) {
  HANDLE from = CreateFileW(existing_file_name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (from == INVALID_HANDLE_VALUE) return FALSE;
  FILETIME written{};
  GetFileTime(from, nullptr, nullptr, &written);
  const DWORD attributes = GetFileAttributesW(existing_file_name);
  HANDLE to = CreateFileW(new_file_name, GENERIC_WRITE, 0, nullptr, fail_if_exists ? CREATE_NEW : CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  if (to == INVALID_HANDLE_VALUE) {
    // Saved before CloseHandle, which may replace the last error.
    const DWORD error = GetLastError();
    CloseHandle(from);
    return FailWith(error);
  }
  // The time is set after the last write, since writing would move it on again.
  const bool copied = CopyContents(from, to) && SetFileTime(to, nullptr, nullptr, &written);
  const DWORD error = GetLastError();
  CloseHandle(from);
  CloseHandle(to);
  if (copied) {
    KeepProgramBits(existing_file_name, new_file_name);
    // Read-only comes last and removes only write bits, so the execute bits just added stay: 0755
    // becomes 0555.
    return (attributes & FILE_ATTRIBUTE_READONLY) ? SetFileAttributesW(new_file_name, attributes) : TRUE;
  }
  // Removes the incomplete target once both handles are closed, then restores the error saved
  // before the cleanup.
  if (const auto path = qvplat::ToPosixPath(new_file_name)) unlink(path->c_str());
  return FailWith(error);
}
