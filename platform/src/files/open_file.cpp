// An open file behind a handle, with the share modes it was opened with marked
// for every process of the machine, so that conflicting opens and deletes are
// refused as Windows refuses them.
#include "files/open_file.h"

#include <unistd.h>

#include <win/fileapi.h>

namespace qvplat {

OpenFile::OpenFile(int fd, ShareLock share, bool readable, bool writable)
    : fd_(fd), share_(std::move(share)), readable_(readable), writable_(writable) {}

OpenFile::~OpenFile() { close(fd_); }

std::shared_ptr<OpenFile> OpenFile::Open(int fd, bool readable, bool writable, DWORD share_mode, DWORD* error) {
  const DWORD access = (readable ? FILE_SHARE_READ : 0) | (writable ? FILE_SHARE_WRITE : 0);
  auto share = ShareLock::Take(fd, readable, access, share_mode, error);
  if (!share) {
    close(fd);
    return nullptr;
  }
  return std::make_shared<OpenFile>(fd, std::move(*share), readable, writable);
}

}  // namespace qvplat
