// File handles: opening with Windows' access and share modes, reads, writes
// and seeks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include <win/fileapi.h>

#include "base/descriptor_io.h"
#include "base/fail.h"
#include "base/time_convert.h"
#include "files/file_security.h"
#include "files/file_status.h"
#include "files/open_file.h"
#include "files/path_map.h"

namespace {

using qvplat::FailWith;
using qvplat::OpenFile;

// CreateFileW turns a Windows name, access, share mode and disposition into a POSIX descriptor,
// wraps it in an OpenFile and hands that out as a handle. The later calls look the handle up
// through FileOf, check the access it was opened with where that matters, and then work on the
// descriptor. The file position is kept by the descriptor itself, so reads, writes, seeks and
// SetEndOfFile on one handle share it. An existing file is emptied only after OpenFile::Open has
// accepted the share modes, so a refused open leaves its contents alone.
bool WantsRead(DWORD access) { return access & (GENERIC_READ | GENERIC_ALL); }
bool WantsWrite(DWORD access) { return access & (GENERIC_WRITE | GENERIC_ALL); }

int OpenMode(DWORD access) {
  if (WantsRead(access) && WantsWrite(access)) return O_RDWR;
  // Access that asks for neither reading nor writing still needs a descriptor, and O_RDONLY is the
  // least POSIX offers. CreateFileW passes WantsRead separately to OpenFile::Open, so the read
  // right is not implied by this mode.
  return WantsWrite(access) ? O_WRONLY : O_RDONLY;
}

// Opens the POSIX file as the disposition says, never truncating: that waits
// until the share modes allowed the open. *existed tells whether the file was there.
// `mode` carries the access and O_NOFOLLOW when a link may not be followed.
int OpenForDisposition(const std::string& path, int mode, DWORD disposition, mode_t create_mode, bool* existed) {
  const int flags = mode | O_CLOEXEC;
  if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
    *existed = true;
    return open(path.c_str(), flags);
  }
  *existed = false;
  // O_EXCL makes the kernel decide in one step whether this call created the file, which a
  // separate existence check could not tell reliably.
  const int created = open(path.c_str(), flags | O_CREAT | O_EXCL, create_mode);
  // Only EEXIST under OPEN_ALWAYS or CREATE_ALWAYS goes on to open the file already there;
  // CREATE_NEW has to fail with it.
  if (created >= 0 || errno != EEXIST || disposition == CREATE_NEW) return created;
  *existed = true;
  return open(path.c_str(), flags);
}

constexpr char kNullDevice[] = "/dev/null";

// The machine path a file name opens: the null device for NUL, which every
// process may open; no other device exists here (ERROR_FILE_NOT_FOUND).
std::optional<std::string> DevicePathOrMapped(LPCWSTR file_name) {
  // A null name skips the device lookup and reaches MapPathOrSetError, which reports
  // ERROR_INVALID_PARAMETER.
  const auto device = file_name ? qvplat::DosDeviceName(file_name) : std::nullopt;
  if (!device) return qvplat::MapPathOrSetError(file_name);
  if (*device == u"NUL") return std::string(kNullDevice);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return std::nullopt;
}

// Relies on the five dispositions being consecutive numbers from CREATE_NEW to TRUNCATE_EXISTING.
bool ValidDisposition(DWORD disposition) { return disposition >= CREATE_NEW && disposition <= TRUNCATE_EXISTING; }

// Returns shared ownership, so the object stays alive for the length of the caller's operation
// even if the handle is closed meanwhile.
std::shared_ptr<OpenFile> FileOf(HANDLE file) {
  auto open = qvplat::FindHandleOf<OpenFile>(file);
  if (!open) SetLastError(ERROR_INVALID_HANDLE);
  return open;
}

// The new position for SetFilePointer(Ex); false (last error set) when it
// would lie before the start of the file.
bool MovePointer(const OpenFile& file, LONGLONG distance, DWORD method, LONGLONG* position) {
  // The base is 0, the current position or the file size, and the signed distance is added to it.
  // In a file of 100 bytes, FILE_END with -10 gives 90, while -101 gives -1 and fails with
  // ERROR_NEGATIVE_SEEK.
  LONGLONG base = 0;
  if (method == FILE_CURRENT) {
    base = lseek(file.fd(), 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st;
    base = fstat(file.fd(), &st) == 0 ? st.st_size : -1;
  } else if (method != FILE_BEGIN) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  LONGLONG target = 0;
  // A base of -1 means lseek or fstat failed. The checked addition keeps a huge distance from
  // wrapping round into a valid-looking position.
  if (base < 0 || __builtin_add_overflow(base, distance, &target)) return FailWith(ERROR_INVALID_PARAMETER);
  if (target < 0) return FailWith(ERROR_NEGATIVE_SEEK);
  if (lseek(file.fd(), target, SEEK_SET) < 0) return FailWith(ERROR_INVALID_PARAMETER);
  *position = target;
  return true;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR file_name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                   DWORD creation_disposition, DWORD flags_and_attributes, HANDLE) {
  const bool write = WantsWrite(desired_access);
  // Truncating needs write access, so TRUNCATE_EXISTING without it is refused before any file is
  // touched.
  if (!ValidDisposition(creation_disposition) || (creation_disposition == TRUNCATE_EXISTING && !write)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const auto path = DevicePathOrMapped(file_name);
  if (!path) return INVALID_HANDLE_VALUE;
  const auto requested = qvplat::ModeFromSecurity(security);
  if (!requested) return INVALID_HANDLE_VALUE;
  // A file is never made executable; read-only takes the write bits away.
  mode_t create_mode = (requested->exact ? requested->mode : 0666) & 0666;
  // The default 0666 becomes 0444, and an access list that gave 0640 leaves 0440. The descriptor
  // opened by the creating call can still write, since POSIX checks the mode only when opening.
  if (flags_and_attributes & FILE_ATTRIBUTE_READONLY) create_mode &= 0444;
  bool existed = false;
  const bool no_follow = flags_and_attributes & FILE_FLAG_OPEN_REPARSE_POINT;
  const int mode = OpenMode(desired_access) | (no_follow ? O_NOFOLLOW : 0);
  // A device is opened as it is: nothing to create, truncate or report as existing.
  const bool device = *path == kNullDevice;
  // Passing OPEN_EXISTING for the null device sets existed to true; the next line clears it again,
  // so that neither truncation nor ERROR_ALREADY_EXISTS applies to the device.
  const int fd = OpenForDisposition(*path, mode, device ? OPEN_EXISTING : creation_disposition, create_mode, &existed);
  existed = existed && !device;
  if (fd < 0) {
    // ELOOP from O_NOFOLLOW: the name is a link, which this open refuses.
    SetLastError(no_follow && errno == ELOOP ? ERROR_ACCESS_DENIED : qvplat::ErrorFromErrno(errno, *path));
    return INVALID_HANDLE_VALUE;
  }
  // An access list given is applied as it stands, not narrowed by the umask.
  if (!existed && !device && requested->exact && fchmod(fd, create_mode) != 0) {
    SetLastError(qvplat::ErrorFromErrno(errno, *path));
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  // Asking the descriptor rather than the path describes the very file that was opened, even if
  // the name has since been given to another one. The check also catches folders, which POSIX lets
  // a program open for reading.
  const auto status = qvplat::StatusOfDescriptor(fd);
  // Permissions do not stop every user (root), so read-only is checked here.
  if (!status || status->is_directory() || (existed && write && status->is_read_only())) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  DWORD error = ERROR_SUCCESS;
  auto file = OpenFile::Open(fd, WantsRead(desired_access), write, share_mode, &error);
  if (!file) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  // The descriptor was opened without O_TRUNC, so CREATE_ALWAYS and TRUNCATE_EXISTING empty the
  // file here. A file just created is empty already.
  const bool truncate = existed && (creation_disposition == CREATE_ALWAYS || creation_disposition == TRUNCATE_EXISTING);
  if (truncate && ftruncate(fd, 0) != 0) {
    SetLastError(qvplat::ErrorFromErrno(errno, *path));
    return INVALID_HANDLE_VALUE;
  }
  // Offset 0 with length 0 covers the whole file. This is only a hint to the kernel, so its result
  // does not matter.
  if (flags_and_attributes & FILE_FLAG_SEQUENTIAL_SCAN) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  const bool reports_existing =
      existed && (creation_disposition == CREATE_ALWAYS || creation_disposition == OPEN_ALWAYS);
  // The last error is set on success too: callers of CREATE_ALWAYS and OPEN_ALWAYS learn from it
  // whether the file was there before.
  SetLastError(reports_existing ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return qvplat::AddHandle(std::move(file));
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD bytes, LPDWORD bytes_read, LPOVERLAPPED overlapped) {
  if (bytes_read) *bytes_read = 0;
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (overlapped || (!buffer && bytes)) return FailWith(ERROR_INVALID_PARAMETER);
  if (!file->readable()) return FailWith(ERROR_ACCESS_DENIED);
  const DWORD done = static_cast<DWORD>(qvplat::ReadFully(file->fd(), buffer, bytes));
  // A short count with errno at zero is the end of the file and succeeds, with bytes_read telling
  // how much came. With errno set the call fails and bytes_read stays 0.
  if (done < bytes && errno) return FailWith(ERROR_READ_FAULT);
  if (bytes_read) *bytes_read = done;
  return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytes, LPDWORD bytes_written, LPOVERLAPPED overlapped) {
  if (bytes_written) *bytes_written = 0;
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (overlapped || (!buffer && bytes)) return FailWith(ERROR_INVALID_PARAMETER);
  if (!file->writable()) return FailWith(ERROR_ACCESS_DENIED);
  const DWORD done = static_cast<DWORD>(qvplat::WriteFully(file->fd(), buffer, bytes));
  // Stored before the failure check, so a caller whose write stopped halfway, on a full disk for
  // instance, still learns how many bytes went out.
  if (bytes_written) *bytes_written = done;
  if (done < bytes) return FailWith(errno == ENOSPC || errno == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distance_high, DWORD method) {
  auto file = FileOf(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  LARGE_INTEGER move{};
  move.QuadPart = distance;  // without a high part: a signed 32-bit distance
  // With a high part the low 32 bits count as unsigned. A distance of -1 alone moves back one
  // byte, but -1 with a high part of 0 moves 4294967295 bytes forward.
  if (distance_high) {
    move.u.LowPart = static_cast<DWORD>(distance);
    move.u.HighPart = *distance_high;
  }
  const LONGLONG saved = lseek(file->fd(), 0, SEEK_CUR);
  LONGLONG position = 0;
  if (!MovePointer(*file, move.QuadPart, method, &position)) return INVALID_SET_FILE_POINTER;
  // Without a high part the caller has no way to receive a position above 32 bits, so the move is
  // undone and reported as an error.
  if (!distance_high && position > 0xFFFFFFFFLL) {
    lseek(file->fd(), saved, SEEK_SET);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distance_high) *distance_high = static_cast<LONG>(position >> 32);
  // Position 0xFFFFFFFF has the same value as INVALID_SET_FILE_POINTER; only the cleared last
  // error tells the two apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(position);
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, LARGE_INTEGER* new_position, DWORD method) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  LONGLONG position = 0;
  if (!MovePointer(*file, distance.QuadPart, method, &position)) return FALSE;
  if (new_position) new_position->QuadPart = position;
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!size) return FailWith(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (fstat(file->fd(), &st) != 0) return FailWith(ERROR_GEN_FAILURE);
  size->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD size_high) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle, &size)) return INVALID_FILE_SIZE;
  if (size_high) *size_high = static_cast<DWORD>(size.QuadPart >> 32);
  // A size whose low half is 0xFFFFFFFF equals INVALID_FILE_SIZE, so success has to clear the last
  // error for the caller to tell them apart.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size.QuadPart);
}

BOOL SetEndOfFile(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!file->writable()) return FailWith(ERROR_ACCESS_DENIED);
  // Cuts or extends the file to the current position; ftruncate fills an extension with zero bytes
  // and does not move the position.
  const off_t position = lseek(file->fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd(), position) != 0)
    return FailWith(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_GEN_FAILURE);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!file->writable()) return FailWith(ERROR_ACCESS_DENIED);
  if (fsync(file->fd()) != 0) return FailWith(ERROR_WRITE_FAULT);
  return TRUE;
}

BOOL GetFileTime(HANDLE handle, LPFILETIME creation, LPFILETIME last_access, LPFILETIME last_write) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  const auto status = qvplat::StatusOfDescriptor(file->fd());
  if (!status) return FailWith(ERROR_GEN_FAILURE);
  if (creation) *creation = qvplat::TicksToFiletime(status->creation);
  if (last_access) *last_access = qvplat::TicksToFiletime(status->last_access);
  if (last_write) *last_write = qvplat::TicksToFiletime(status->last_write);
  return TRUE;
}

BOOL SetFileTime(HANDLE handle, const FILETIME*, const FILETIME* last_access, const FILETIME* last_write) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!file->writable()) return FailWith(ERROR_ACCESS_DENIED);
  auto spec = [](const FILETIME* t) {
    // UTIME_OMIT leaves a time as it is when the caller passes null for it. The creation time
    // parameter is ignored, as futimens sets only access and modification times.
    return t ? qvplat::TicksToTimespec(qvplat::FiletimeToTicks(*t)) : timespec{0, UTIME_OMIT};
  };
  const timespec times[2] = {spec(last_access), spec(last_write)};
  if (futimens(file->fd(), times) != 0) return FailWith(ERROR_INVALID_PARAMETER);
  return TRUE;
}
