// Whole reads and writes on a POSIX file descriptor: read(2) and write(2)
// may move fewer bytes than asked, or stop for a signal, and every caller
// means "all of them".
#pragma once

#include <cstddef>

namespace qvplat {

// Each moves bytes until count are done, the file ends or a call fails, and
// answers how many moved. When that is fewer than count, errno holds the
// failure, or 0 when the file ended (or, writing, the device took nothing).
size_t ReadFully(int fd, void* out, size_t count);
size_t WriteFully(int fd, const void* bytes, size_t count);

}  // namespace qvplat
