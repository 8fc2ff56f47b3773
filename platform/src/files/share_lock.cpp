// The share modes of one open file, kept for every process of this machine.
#include "files/share_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include <win/fileapi.h>

#include "base/unique_descriptor.h"

namespace qvplat {

namespace {

// Far past any data a product file holds, so the marks never meet a byte
// range a caller might lock.
constexpr off_t kMarksStart = 0x7FFFFFFF00000000LL;

// One share bit and the two marks that go with it: the byte of the opens
// that do it and the byte of the opens that deny it.
struct ShareBit {
  DWORD bit;
  off_t does, denies;
};
constexpr ShareBit kShareBits[] = {
    {FILE_SHARE_READ, kMarksStart + 0, kMarksStart + 3},
    {FILE_SHARE_WRITE, kMarksStart + 1, kMarksStart + 4},
    {FILE_SHARE_DELETE, kMarksStart + 2, kMarksStart + 5},
};

// True when an open other than `fd`'s holds the mark, or the question fails.
bool HeldByOther(int fd, off_t mark) {
  struct flock probe {};
  probe.l_type = F_WRLCK;  // meets every lock
  probe.l_whence = SEEK_SET;
  probe.l_start = mark;
  probe.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

bool Mark(int fd, off_t mark) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = mark;
  lock.l_len = 1;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool Conflicts(int fd, DWORD access, DWORD share) {
  for (const auto& b : kShareBits) {
    if ((access & b.bit) && HeldByOther(fd, b.denies)) return true;
    if (!(share & b.bit) && HeldByOther(fd, b.does)) return true;
  }
  return false;
}

bool MarkAll(int fd, DWORD access, DWORD share) {
  for (const auto& b : kShareBits) {
    if ((access & b.bit) && !Mark(fd, b.does)) return false;
    if (!(share & b.bit) && !Mark(fd, b.denies)) return false;
  }
  return true;
}

// Holds the file's exclusive flock while one open looks and marks.
class Gate {
 public:
  explicit Gate(int fd) : fd_(fd) {
    int result = 0;
    do result = flock(fd_, LOCK_EX);
    while (result != 0 && errno == EINTR);
    locked_ = result == 0;
  }
  ~Gate() {
    if (locked_) flock(fd_, LOCK_UN);
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  bool locked() const { return locked_; }

 private:
  const int fd_;
  bool locked_ = false;
};

bool IsRegularFile(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// A readable descriptor of the same file for the marks: read locks need one.
int ReopenForReading(int fd) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

}  // namespace

ShareLock::ShareLock(ShareLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(std::exchange(other.owned_, false)) {}

ShareLock::~ShareLock() {
  if (owned_ && fd_ >= 0) close(fd_);
}

std::optional<ShareLock> ShareLock::Take(int fd, bool readable, DWORD access, DWORD share, DWORD* error) {
  // An open for neither reading nor writing (attributes only) neither meets
  // nor sets share modes.
  if (access == 0 || !IsRegularFile(fd)) return ShareLock(-1, false);
  ShareLock lock(readable ? fd : ReopenForReading(fd), !readable);
  if (lock.fd_ < 0) {
    *error = ERROR_ACCESS_DENIED;
    return std::nullopt;
  }
  const Gate gate(lock.fd_);
  if (!gate.locked()) {
    *error = ERROR_ACCESS_DENIED;
    return std::nullopt;
  }
  if (Conflicts(lock.fd_, access, share)) {
    *error = ERROR_SHARING_VIOLATION;
    return std::nullopt;
  }
  if (!MarkAll(lock.fd_, access, share)) {
    *error = ERROR_ACCESS_DENIED;
    return std::nullopt;
  }
  return lock;
}

bool ShareLock::MayDelete(const std::string& posix_path) {
  const UniqueDescriptor file(open(posix_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.valid()) return errno == ENOENT;  // gone: nothing holds it open
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  return !IsRegularFile(file.get()) || !Conflicts(file.get(), FILE_SHARE_DELETE, kShareAll);
}

}  // namespace qvplat
