// An open file behind a handle, with the share modes it was opened with
// marked for every process of the machine, so that conflicting opens and
// deletes are refused as Windows refuses them.
#pragma once

#include <memory>

#include <win/types.h>

#include "base/handle_table.h"
#include "files/share_lock.h"

namespace qvplat {

class OpenFile : public KernelObject {
 public:
  // Takes the descriptor; made through Open(), which checks the share modes.
  OpenFile(int fd, ShareLock share, bool readable, bool writable);
  ~OpenFile() override;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Takes the descriptor in every case. The open file, or nullptr with the
  // Windows error when the share modes of this and the other opens of the
  // file do not allow each other.
  static std::shared_ptr<OpenFile> Open(int fd, bool readable, bool writable, DWORD share_mode, DWORD* error);

  int fd() const { return fd_; }
  bool readable() const { return readable_; }
  bool writable() const { return writable_; }

 private:
  const int fd_;
  ShareLock share_;
  const bool readable_, writable_;
};

}  // namespace qvplat
