// Document-property files.
#include "framework/devmode/stores/doc_prop_file.h"

#include <mutex>
#include <utility>
#include <vector>

#include <win/wcsicmp.h>
#include <win/winuser.h>

#include "framework/base/file_query.h"
#include "framework/base/scoped_reg_key.h"
#include "framework/description/private_temp_folder.h"
#include "framework/description/user_registry_root.h"

namespace Qvpf {

namespace {

constexpr DWORD kIndexNameChars = 260;
// High 32 bits of a FILETIME: 1000 units are about 4.97 days.
constexpr DWORD kStaleAge = 1000;

HWND TopLevelWindow(HWND window) {
  for (HWND parent = GetParent(window); parent; parent = GetParent(window)) window = parent;
  return window;
}

ULONGLONG HandleValue(const void* handle) { return reinterpret_cast<ULONG_PTR>(handle); }

HWND WindowOf(const DocPropIndexEntry& entry) { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(entry.window)); }

// The sheet that made the file is closed, or its window handle now belongs
// to another module's window.
bool OwnerIsGone(const DocPropIndexEntry& entry) {
  const HWND window = WindowOf(entry);
  if (!IsWindow(window)) return true;
  return HandleValue(reinterpret_cast<const void*>(GetWindowLongPtrW(window, GWLP_HINSTANCE))) != entry.instance;
}

bool IsStale(const FILETIME& lastWrite) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return now.dwHighDateTime >= lastWrite.dwHighDateTime && now.dwHighDateTime - lastWrite.dwHighDateTime > kStaleAge;
}

bool FileIsThere(const std::u16string& path) {
  WIN32_FIND_DATAW findData{};
  return FileExists(path, findData);
}

std::vector<std::u16string> IndexNames(HKEY key) {
  std::vector<std::u16string> names;
  WCHAR name[kIndexNameChars + 1];
  for (DWORD index = 0;; ++index) {
    DWORD length = kIndexNameChars + 1;
    const LSTATUS rc = RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // A name too long for a path of ours is not one of our files.
    if (rc == ERROR_SUCCESS) names.emplace_back(name, length);
  }
  return names;
}

// A name of its own below the folder: nothing that leads elsewhere or
// matches several files.
bool IsFileNameIn(const std::u16string& folder, const std::u16string& path) {
  if (path.size() <= folder.size() || _wcsicmp(path.substr(0, folder.size()).c_str(), folder.c_str()) != 0)
    return false;
  return path.find_first_of(u"\\/*?", folder.size()) == std::u16string::npos;
}

bool ReadIndexEntry(HKEY key, const std::u16string& name, DocPropIndexEntry& entry) {
  DWORD type = REG_NONE;
  DWORD size = sizeof entry;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&entry), &size) != ERROR_SUCCESS)
    return false;
  return type == REG_BINARY && size == sizeof entry;
}

bool DeleteIndexValue(const std::u16string& indexKey, const std::u16string& path) {
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, indexKey, KEY_SET_VALUE)) return false;
  return RegDeleteValueW(key.get(), path.c_str()) == ERROR_SUCCESS;
}

// The files made for this process's jobs, with the index that lists each.
class ProcessFiles {
 public:
  ~ProcessFiles() {
    std::lock_guard guard(lock_);
    for (const auto& [path, indexKey] : files_) {
      DeleteFileW(path.c_str());
      DeleteIndexValue(indexKey, path);
    }
  }
  void Add(const std::u16string& path, const std::u16string& indexKey) {
    std::lock_guard guard(lock_);
    files_.emplace_back(path, indexKey);
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<std::u16string, std::u16string>> files_;
};

}  // namespace

CDocPropFile::CDocPropFile(HANDLE printer) : m_sIndexKey(GetUserRegistryRoot(printer) + u"\\TempFile") {}

std::u16string CDocPropFile::Create(HWND page) {
  std::u16string folder;
  if (!GetPrivateTempFolder(folder)) return {};
  WCHAR name[MAX_PATH] = {};
  if (GetTempFileNameW(folder.c_str(), u"qv", 0, name) == 0) return {};
  const std::u16string path = name;
  // The name is taken; the empty file is made anew for the user alone.
  DeleteFileW(path.c_str());
  const HANDLE file = CreatePrivateFile(path);
  if (file == INVALID_HANDLE_VALUE) return {};
  CloseHandle(file);
  if (Register(path, page)) return path;
  DeleteFileW(path.c_str());
  return {};
}

std::u16string CDocPropFile::CreateForThisProcess() {
  static ProcessFiles files;
  const std::u16string path = Create(nullptr);
  if (!path.empty()) files.Add(path, m_sIndexKey);
  return path;
}

bool CDocPropFile::Register(const std::u16string& path, HWND page) {
  const HWND top = TopLevelWindow(page);
  const DocPropIndexEntry entry{HandleValue(top),
                                HandleValue(reinterpret_cast<const void*>(GetWindowLongPtrW(top, GWLP_HINSTANCE)))};
  ScopedRegKey key;
  if (!key.Create(HKEY_CURRENT_USER, m_sIndexKey, KEY_ALL_ACCESS)) return false;
  return RegSetValueExW(key.get(), path.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&entry), sizeof entry) ==
         ERROR_SUCCESS;
}

void CDocPropFile::PurgeStaleEntries() {
  std::map<std::u16string, DocPropIndexEntry> entries;
  EnumIndexEntries(entries);
  for (const auto& [path, entry] : entries) {
    if (!OwnerIsGone(entry)) continue;
    WIN32_FIND_DATAW findData{};
    if (!FileExists(path, findData) || !IsStale(findData.ftLastWriteTime)) continue;
    // Another sheet of the user may be purging too; the entry goes once the
    // file is gone, whoever removed it. A file that cannot be deleted keeps
    // its entry, so a later purge tries again.
    DeleteFileW(path.c_str());
    if (!FileIsThere(path)) DeleteIndexEntry(path);
  }
}

bool CDocPropFile::EnumIndexEntries(std::map<std::u16string, DocPropIndexEntry>& entries) {
  entries.clear();
  ScopedRegKey key;
  if (!key.Open(HKEY_CURRENT_USER, m_sIndexKey, KEY_READ)) return false;
  bool found = false;
  for (const std::u16string& name : IndexNames(key.get())) {
    if (!FileIsThere(name)) {
      DeleteIndexEntry(name);
      continue;
    }
    DocPropIndexEntry entry{};
    if (!ReadIndexEntry(key.get(), name, entry)) continue;
    entries.emplace(name, entry);
    found = true;
  }
  return found;
}

bool CDocPropFile::DeleteIndexEntry(const std::u16string& path) { return DeleteIndexValue(m_sIndexKey, path); }

bool CDocPropFile::IsOwnFile(const std::u16string& path) {
  std::u16string folder;
  if (!GetPrivateTempFolder(folder) || !IsFileNameIn(folder, path) || !IsRegularFile(path)) return false;
  ScopedRegKey key;
  DocPropIndexEntry entry{};
  return key.Open(HKEY_CURRENT_USER, m_sIndexKey, KEY_READ) && ReadIndexEntry(key.get(), path, entry);
}

}  // namespace Qvpf
