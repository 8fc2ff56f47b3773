// An open file behind a handle, and the process's record of open files that
// keeps their share modes, so conflicting opens and deletes are refused as
// Windows refuses them.
#pragma once

#include <memory>
#include <string>

#include <win/types.h>

#include "base/handle_table.h"
#include "files/file_status.h"

namespace qvplat {

class OpenFile : public KernelObject {
 public:
  // Takes the descriptor; made through Open(), which checks the share modes.
  OpenFile(int fd, const FileStatus& status, bool readable, bool writable, DWORD share_mode);
  ~OpenFile() override;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Takes the descriptor in every case. The open file, or nullptr with the
  // Windows error when the share modes of this and the other opens of the
  // file do not allow each other.
  static std::shared_ptr<OpenFile> Open(int fd, bool readable, bool writable, DWORD share_mode, DWORD* error);

  // False when this process holds the file open without FILE_SHARE_DELETE,
  // so it may not be deleted, renamed or replaced.
  static bool MayDelete(const FileStatus& status);

  int fd() const { return fd_; }
  bool readable() const { return readable_; }
  bool writable() const { return writable_; }

 private:
  const int fd_;
  const unsigned long long device_, inode_;
  const bool readable_, writable_;
  const DWORD share_mode_;
};

}  // namespace qvplat
