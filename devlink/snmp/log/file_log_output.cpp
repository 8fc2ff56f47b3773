// Log outputs to a file.
#include "devlink/snmp/log/file_log_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

namespace {

// A line ends in CR LF, the two bytes that every line's cost counts.
constexpr char kLineEnd[] = "\r\n";
constexpr uint64_t kLineEndSize = 2;

}  // namespace

FileOutput::~FileOutput() {
  if (fd_ >= 0) close(fd_);
}

int FileOutput::query_interface(const char* iid, void** view) {
  return answer_log_query(iid, view,
                          {{kIidLogBase, static_cast<ILogBase*>(this)},
                           {kIidLogOutput, static_cast<ILogOutput*>(this)},
                           {kIidLogFileOutput, static_cast<ILogFileOutput*>(this)}});
}

// Appending continues an existing file, while truncating starts at offset zero; a new file is
// readable and writable by its owner only.
bool FileOutput::open_file(bool truncate) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
  fd_ = path_.empty() ? -1 : open(path_.c_str(), flags, 0600);
  if (fd_ < 0) return false;
  struct stat info {};
  // Lines already in an appended file count toward the limit; if fstat fails, counting starts at
  // 0.
  size_ = fstat(fd_, &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
  return true;
}

void FileOutput::rotate() {
  close(fd_);
  // Marks the descriptor as gone, so that a failed reopen leaves the next line to try again and
  // the destructor nothing to close.
  fd_ = -1;
  struct stat info {};
  if (lstat(path_.c_str(), &info) != 0) return;
  guard_alloc([&] {
    const std::string backup = path_ + ".bak";
    unlink(backup.c_str());
    rename(path_.c_str(), backup.c_str());
    return kOk;
  });
}

int FileOutput::write_line(const char* line) {
  if (!line) line = "";
  std::lock_guard guard(lock_);
  // A failed open leaves fd_ negative, so each later line retries it.
  if (fd_ < 0 && !open_file(false)) return kErrLibraryMissing;
  const size_t length = std::strlen(line);
  const uint64_t cost = length + kLineEndSize;
  // Tested before the rotation, so that a line that can never fit does not push out the current
  // file.
  if (cost > size_limit_) return kErrNoData;
  // With the default limit of 4194304 and size_ at 4194300, a 2-character line costs 4 and still
  // fits exactly; a 3-character line costs 5 and rotates first.
  if (size_ + cost > size_limit_) {
    rotate();
    // Truncation empties the file even when rotate could not move it away, and open_file sets
    // size_ back to match.
    if (!open_file(true)) return kErrLibraryMissing;
  }
  // The text and its line end go out in one call without being copied together; iovec takes
  // non-const pointers, but writev only reads through them.
  iovec parts[2] = {{const_cast<char*>(line), length}, {const_cast<char*>(kLineEnd), kLineEndSize}};
  if (writev(fd_, parts, 2) != static_cast<ssize_t>(cost)) return kErrSystem;
  size_ += cost;
  return kOk;
}

bool FileOutput::set_size_limit(uint64_t bytes) {
  std::lock_guard guard(lock_);
  // Takes effect at the next line, and the file is not touched here. Even an empty line costs 2,
  // so a limit of 0 or 1 refuses them all.
  size_limit_ = bytes;
  return true;
}

int FileOutput::set_path(const char* path) {
  if (!path) return kErrInvalidArg;
  std::lock_guard guard(lock_);
  return guard_alloc([&] {
    path_ = path;
    return kOk;
  });
}

NullFileOutput* NullFileOutput::instance() {
  static NullFileOutput output;
  return &output;
}

int NullFileOutput::query_interface(const char* iid, void** view) {
  return answer_log_query(iid, view,
                          {{kIidLogBase, static_cast<ILogBase*>(this)},
                           {kIidLogOutput, static_cast<ILogOutput*>(this)},
                           {kIidLogFileOutput, static_cast<ILogFileOutput*>(this)}});
}

ILogOutput* FileOutputFactory::create(const char* instance_name, ILogOptionSet* options) {
  if (!instance_name) return NullFileOutput::instance();
  FileOutput* output = nullptr;
  guard_alloc([&] {
    output = new FileOutput(instance_name);
    return kOk;
  });
  if (!output) return NullFileOutput::instance();
  // Such an output has no path yet: until set_path is called, write_line returns
  // kErrLibraryMissing.
  if (!options) return output;
  // has_key must run first, because value gives the value of the key found last.
  const char* path = options->has_key(kPathKey) ? options->value() : nullptr;
  if (!path || output->set_path(path) != kOk) {
    output->destroy();
    return NullFileOutput::instance();
  }
  return output;
}

}  // namespace devlink
