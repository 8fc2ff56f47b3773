// Resource modules.
#include "modules/resource_module.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include <win/resourceapi.h>

#include "base/descriptor_io.h"
#include "base/fail.h"
#include "files/file_status.h"

namespace qvplat {

namespace {

// Resource files are small; a larger file is no resource module worth reading.
constexpr off_t kMaxResourceFileSize = 256 * 1024 * 1024;

class FileDescriptor {
 public:
  explicit FileDescriptor(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A loaded module serves a later load only while its file is still the same
// file: a file written in place, or a new one that took a deleted file's
// inode, differs in size or modification time and is read anew. Another
// spelling of the same file is the same module.
using FileKey = std::tuple<dev_t, ino_t, off_t, std::int64_t>;

FileKey KeyOf(const struct stat& st) {
  const std::int64_t modified = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  return {st.st_dev, st.st_ino, st.st_size, modified};
}

struct Loaded {
  unsigned references = 0;
  FileKey file;
};

// The loaded modules by handle and by file. The handles name their objects in
// the process's handle table, so they never collide with other handles.
struct ResourceModules {
  std::mutex lock;
  std::map<HMODULE, Loaded> by_handle;
  std::map<FileKey, HMODULE> by_file;
};

ResourceModules& LoadedResourceModules() {
  static ResourceModules* modules = new ResourceModules;  // modules are freed by exit handlers
  return *modules;
}

}  // namespace

ResourceModule::ResourceModule(std::vector<BYTE> bytes, std::vector<ResourceEntry> entries)
    : bytes_(std::move(bytes)), entries_(std::move(entries)) {}

const ResourceEntry* ResourceModule::Find(const ResourceId& type, const ResourceId& name, std::optional<WORD> language,
                                          DWORD* error) const {
  std::vector<const ResourceEntry*> named;  // the type and name in every language
  bool type_found = false;
  for (const ResourceEntry& entry : entries_) {
    if (!entry.type.Matches(type)) continue;
    type_found = true;
    if (entry.name.Matches(name)) named.push_back(&entry);
  }
  *error = !type_found ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND;
  if (named.empty()) return nullptr;
  if (language) {
    for (const ResourceEntry* entry : named)
      if (entry->language == *language) return entry;
    *error = ERROR_RESOURCE_LANG_NOT_FOUND;
    return nullptr;
  }
  const LANGID ui = GetUserDefaultUILanguage();
  const WORD preferred[] = {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), ui,
                            MAKELANGID(PRIMARYLANGID(ui), SUBLANG_DEFAULT), 0x0409};
  for (WORD wanted : preferred)
    for (const ResourceEntry* entry : named)
      if (entry->language == wanted) return entry;
  return named.front();
}

bool ResourceModule::Owns(const ResourceEntry* entry) const {
  for (const ResourceEntry& own : entries_)
    if (&own == entry) return true;
  return false;
}

std::span<const BYTE> ResourceModule::DataOf(const ResourceEntry& entry) const {
  return std::span<const BYTE>(bytes_).subspan(entry.offset, entry.size);
}

std::shared_ptr<ResourceModule> ReadResourceFile(const std::string& posix_path, DWORD* error) {
  const FileDescriptor file(posix_path);
  struct stat st;
  if (file.get() < 0 || fstat(file.get(), &st) != 0) {
    *error = ErrorFromErrno(errno, posix_path);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxResourceFileSize) {
    *error = ERROR_RESOURCE_DATA_NOT_FOUND;
    return nullptr;
  }
  std::vector<BYTE> bytes(static_cast<size_t>(st.st_size));
  if (ReadFully(file.get(), bytes.data(), bytes.size()) != bytes.size()) {
    *error = ERROR_READ_FAULT;
    return nullptr;
  }
  if (!HasResourceFileSignature(bytes)) {
    *error = ERROR_RESOURCE_DATA_NOT_FOUND;
    return nullptr;
  }
  auto entries = ParseResourceFile(bytes);
  if (!entries) {
    *error = ERROR_BAD_FORMAT;
    return nullptr;
  }
  return std::make_shared<ResourceModule>(std::move(bytes), std::move(*entries));
}

bool IsResourceFile(const std::string& posix_path) {
  const FileDescriptor file(posix_path);
  BYTE head[kResourceFileHeaderSize];
  return file.get() >= 0 && ReadFully(file.get(), head, sizeof head) == sizeof head && HasResourceFileSignature(head);
}

HMODULE LoadResourceModule(const std::string& posix_path) {
  struct stat st;
  if (stat(posix_path.c_str(), &st) != 0) return qvplat::Fail(ErrorFromErrno(errno, posix_path), HMODULE{});
  const FileKey key = KeyOf(st);
  ResourceModules& t = LoadedResourceModules();
  // Held while the file is read, so two threads loading one file share one module.
  std::lock_guard<std::mutex> guard(t.lock);
  if (auto it = t.by_file.find(key); it != t.by_file.end()) {
    ++t.by_handle[it->second].references;
    return it->second;
  }
  DWORD error = ERROR_SUCCESS;
  auto module = ReadResourceFile(posix_path, &error);
  if (!module) return qvplat::Fail(error, HMODULE{});
  const auto handle = static_cast<HMODULE>(AddHandle(std::move(module)));
  t.by_handle[handle] = Loaded{1, key};
  t.by_file[key] = handle;
  return handle;
}

bool IsResourceModule(HMODULE module) {
  ResourceModules& t = LoadedResourceModules();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.by_handle.count(module) != 0;
}

BOOL FreeResourceModule(HMODULE module) {
  ResourceModules& t = LoadedResourceModules();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.by_handle.find(module);
  if (it == t.by_handle.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (--it->second.references == 0) {
    t.by_file.erase(it->second.file);
    t.by_handle.erase(it);
    RemoveHandle(module);
  }
  return TRUE;
}

std::shared_ptr<ResourceModule> FindResourceModule(HMODULE module) {
  if (!module) return nullptr;
  return FindHandleOf<ResourceModule>(module);
}

}  // namespace qvplat
