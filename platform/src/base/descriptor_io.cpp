// Whole reads and writes on a POSIX file descriptor.
#include "base/descriptor_io.h"

#include <cerrno>

#include <unistd.h>

namespace qvplat {

namespace {

// call takes a place and a number of bytes and answers as read(2) and write(2) do. A count of 0
// makes no call at all.
template <class Buffer, class Call>
size_t MoveFully(Buffer* bytes, size_t count, Call call) {
  errno = 0;
  size_t done = 0;
  while (done < count) {
    const ssize_t n = call(bytes + done, count - done);
    // An interrupted call moved nothing, so the same range is asked for again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Clears an EINTR that a repeated call may have left although everything moved.
  if (done == count) errno = 0;
  return done;
}

}  // namespace

size_t ReadFully(int fd, void* out, size_t count) {
  return MoveFully(static_cast<char*>(out), count, [fd](char* at, size_t left) { return read(fd, at, left); });
}

size_t WriteFully(int fd, const void* bytes, size_t count) {
  return MoveFully(static_cast<const char*>(bytes), count,
                   [fd](const char* at, size_t left) { return write(fd, at, left); });
}

}  // namespace qvplat
