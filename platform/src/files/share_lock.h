// The share modes of one open file, kept for every process of this machine.
// An open marks what it does (read, write) and what it denies with shared
// open-file-description locks on bytes far past any data; the kernel drops
// them when the file is closed or its process dies, so a killed process
// leaves nothing behind. An open first looks at the marks of the others
// under an exclusive flock of the file, so that looking and marking are one
// step for every process.
#pragma once

#include <optional>
#include <string>

#include <win/types.h>

namespace qvplat {

class ShareLock {
 public:
  ShareLock(ShareLock&& other) noexcept;
  ShareLock& operator=(ShareLock&&) = delete;
  ShareLock(const ShareLock&) = delete;
  ~ShareLock();

  // Marks the open `fd` (readable or not) that does `access` and allows
  // `share` (both as FILE_SHARE_* bits). nullopt with ERROR_SHARING_VIOLATION
  // when another open of the file forbids it, or ERROR_ACCESS_DENIED when
  // the marks cannot be kept (the file cannot be opened for reading to hold
  // them). Files other than regular files, and opens without access, carry
  // no marks.
  static std::optional<ShareLock> Take(int fd, bool readable, DWORD access, DWORD share, DWORD* error);

  // False when some open of the file denies deleting, renaming or replacing
  // it, or when that cannot be found out.
  static bool MayDelete(const std::string& posix_path);

 private:
  ShareLock(int fd, bool owned) : fd_(fd), owned_(owned) {}

  int fd_ = -1;         // the descriptor that holds the marks; -1 for none
  bool owned_ = false;  // opened for the marks alone, closed with them
};

}  // namespace qvplat
