#include "files/open_file.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include <win/fileapi.h>

namespace qvplat {

namespace {

// Plain pointers: each OpenFile removes itself when it dies.
struct Registry {
  std::mutex lock;
  std::vector<const OpenFile*> opens;
};

Registry& Opens() {
  static Registry* registry = new Registry;  // open files may close during static destruction
  return *registry;
}

bool Conflict(bool readable, bool writable, DWORD share_mode, bool other_readable, bool other_writable,
              DWORD other_share) {
  return (readable && !(other_share & FILE_SHARE_READ)) || (writable && !(other_share & FILE_SHARE_WRITE)) ||
         (other_readable && !(share_mode & FILE_SHARE_READ)) || (other_writable && !(share_mode & FILE_SHARE_WRITE));
}

}  // namespace

OpenFile::OpenFile(int fd, const FileStatus& status, bool readable, bool writable, DWORD share_mode)
    : fd_(fd),
      device_(status.device),
      inode_(status.inode),
      readable_(readable),
      writable_(writable),
      share_mode_(share_mode) {}

OpenFile::~OpenFile() {
  {
    Registry& r = Opens();
    std::lock_guard<std::mutex> guard(r.lock);
    r.opens.erase(std::remove(r.opens.begin(), r.opens.end(), this), r.opens.end());
  }
  close(fd_);
}

std::shared_ptr<OpenFile> OpenFile::Open(int fd, bool readable, bool writable, DWORD share_mode, DWORD* error) {
  const auto status = StatusOfDescriptor(fd);
  if (!status) {
    *error = ERROR_GEN_FAILURE;
    close(fd);
    return nullptr;
  }
  Registry& r = Opens();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const OpenFile* other : r.opens) {
    if (other->device_ != status->device || other->inode_ != status->inode) continue;
    if (Conflict(readable, writable, share_mode, other->readable_, other->writable_, other->share_mode_)) {
      *error = ERROR_SHARING_VIOLATION;
      close(fd);
      return nullptr;
    }
  }
  auto file = std::make_shared<OpenFile>(fd, *status, readable, writable, share_mode);
  r.opens.push_back(file.get());
  return file;
}

bool OpenFile::MayDelete(const FileStatus& status) {
  Registry& r = Opens();
  std::lock_guard<std::mutex> guard(r.lock);
  return std::none_of(r.opens.begin(), r.opens.end(), [&](const OpenFile* f) {
    return f->device_ == status.device && f->inode_ == status.inode && !(f->share_mode_ & FILE_SHARE_DELETE);
  });
}

}  // namespace qvplat
