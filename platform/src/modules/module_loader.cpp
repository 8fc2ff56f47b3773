// Code modules loaded by absolute path, their entries and their handles.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include <win/fileapi.h>
#include <win/libloaderapi.h>
#include <win/winnls.h>

#include "base/case_fold.h"
#include "base/fail.h"
#include "base/machine_settings.h"
#include "files/file_status.h"
#include "files/path_map.h"
#include "modules/builtin_modules.h"
#include "modules/resource_module.h"

namespace {

// Loads, finds, names and frees modules behind the Windows loader calls. A handle is one of three
// kinds: the address of a built-in module's entry, a resource module's handle, or a dlopen handle,
// and the functions test for the special kinds before they use the table. The table, guarded by
// one mutex, holds the dlopen kind with a load count and the path of the first load. The host
// program has a handle too but no table entry, so it is compared separately.
struct Module {
  std::u16string windows_path;  // full, as loaded
  unsigned references = 0;
};

// Modules by dlopen handle, which is also the module handle: dlopen answers
// the same handle for the same library, so a second load finds its entry.
struct Modules {
  std::mutex lock;
  std::unordered_map<void*, Module> loaded;
};

Modules& Table() {
  static Modules* modules = new Modules;  // modules may be freed during static destruction
  return *modules;
}

// Opened once and kept, so the running program has one stable handle to compare with.
void* HostProgram() {
  static void* host = dlopen(nullptr, RTLD_NOW);
  return host;
}

// Tells why dlopen failed: a file with the ELF mark is a library that could not be loaded, any
// other file has the wrong format. A file that can't be opened or is shorter than four bytes
// counts as not ELF.
bool IsElfFile(const std::string& path) {
  char magic[4] = {};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool elf = read(fd, magic, sizeof magic) == sizeof magic && std::memcmp(magic,
                                                                                "\x7f"
                                                                                "ELF",
                                                                                4) == 0;
  close(fd);
  return elf;
}

// A name in the ANSI code page; nullopt when it does not convert.
std::optional<std::u16string> FromAnsiName(LPCSTR name) {
  // With length -1 the count includes the closing NUL, so "abc" gives 4 and pop_back leaves 3
  // characters.
  const int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, name, -1, wide.data(), n);
  wide.pop_back();
  return wide;
}

// Takes what follows the last slash of either kind: "C:\lib\a.dll" gives "a.dll", and a name
// without a slash comes back whole.
std::u16string FileNameOf(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"\\/");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR file_name, HANDLE file, DWORD flags) {
  if (!file_name || file) return qvplat::Fail(ERROR_INVALID_PARAMETER, HMODULE{});
  // Built-in names go first because they are bare names, which the absolute path test below would
  // refuse.
  if (HMODULE built_in = qvplat::FindBuiltInModule(file_name)) return built_in;
  if (!qvplat::IsDriveAbsolutePath(file_name)) return qvplat::Fail(ERROR_MOD_NOT_FOUND, HMODULE{});
  const auto path = qvplat::ToPosixPath(file_name);
  const auto status = path ? qvplat::StatusOfPath(*path) : std::nullopt;
  if (!status || status->is_directory()) return qvplat::Fail(ERROR_MOD_NOT_FOUND, HMODULE{});
  // Must come before the flags test, which refuses flags that are acceptable for a resource file.
  if (qvplat::IsResourceFile(*path)) return qvplat::LoadResourceModule(*path);
  // Only resource files can be mapped as data; a code module is always run.
  if (flags & ~static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH)) return qvplat::Fail(ERROR_NOT_SUPPORTED, HMODULE{});
  void* handle = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return qvplat::Fail(IsElfFile(*path) ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT, HMODULE{});
  WCHAR full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(file_name, std::size(full), full, nullptr);
  Modules& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  Module& module = t.loaded[handle];
  // Only the first load sets the path. Loading the same library again, even by another path,
  // yields the same handle and just raises the count. A full path too long for the buffer is
  // replaced by the name as given.
  if (!module.references++) module.windows_path = n < std::size(full) ? full : file_name;
  return static_cast<HMODULE>(handle);
}

HMODULE LoadLibraryW(LPCWSTR file_name) { return LoadLibraryExW(file_name, nullptr, 0); }

HMODULE LoadLibraryExA(LPCSTR file_name, HANDLE file, DWORD flags) {
  if (!file_name) return qvplat::Fail(ERROR_INVALID_PARAMETER, HMODULE{});
  const auto wide = FromAnsiName(file_name);
  return wide ? LoadLibraryExW(wide->c_str(), file, flags) : qvplat::Fail(ERROR_MOD_NOT_FOUND, HMODULE{});
}

namespace {

FARPROC BuiltInProc(const qvplat::BuiltInModule& module, LPCSTR proc_name) {
  // An ordinal is a small number in place of a pointer, so it must be ruled out before strcmp
  // reads it.
  if (proc_name && !IS_INTRESOURCE(proc_name))
    for (const auto& entry : module.exports)
      if (std::strcmp(entry.name, proc_name) == 0) return entry.proc;
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

}  // namespace

FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name) {
  if (const auto* built_in = qvplat::BuiltInModuleOf(module)) return BuiltInProc(*built_in, proc_name);
  // A null module means the host program, which the table check below lets through without an
  // entry.
  void* handle = module ? static_cast<void*>(module) : HostProgram();
  {
    Modules& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (handle != HostProgram() && !t.loaded.count(handle)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  if (!proc_name || IS_INTRESOURCE(proc_name)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* symbol = dlsym(handle, proc_name);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (qvplat::BuiltInModuleOf(module)) return TRUE;  // part of the system, never unloaded
  // Resource modules are counted elsewhere and have no entry in this table.
  if (qvplat::IsResourceModule(module)) return qvplat::FreeResourceModule(module);
  Modules& t = Table();
  std::unique_lock<std::mutex> guard(t.lock);
  auto it = t.loaded.find(module);
  if (it == t.loaded.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The entry goes with the last reference, but dlclose runs on every call because each load took
  // its own dlopen reference. After two loads, the first free leaves a count of 1 and the library
  // stays loaded.
  if (!--it->second.references) t.loaded.erase(it);
  // Unlocked first because dlclose can run the library's destructors, and one that calls back into
  // these functions would deadlock on the mutex.
  guard.unlock();
  dlclose(module);
  return TRUE;
}

// Adds no reference, so the result must not be passed to FreeLibrary on its own account. A name
// with a slash is compared as a full path, a bare one by file name, both ignoring case.
HMODULE GetModuleHandleW(LPCWSTR module_name) {
  if (!module_name) return static_cast<HMODULE>(HostProgram());
  const std::u16string_view name(module_name);
  const bool by_path = name.find_first_of(u"\\/") != std::u16string_view::npos;
  WCHAR full[MAX_PATH * 4];
  const DWORD n = by_path ? GetFullPathNameW(module_name, std::size(full), full, nullptr) : 0;
  // A path never yields a built-in module, even if its last part is "kernel32.dll".
  if (HMODULE built_in = by_path ? nullptr : qvplat::FindBuiltInModule(name)) return built_in;
  const std::u16string wanted = !by_path ? FileNameOf(name) : (n < std::size(full) ? full : module_name);
  Modules& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  for (const auto& [handle, module] : t.loaded) {
    const std::u16string have = by_path ? module.windows_path : FileNameOf(module.windows_path);
    if (qvplat::EqualsNoCase(have, wanted)) return static_cast<HMODULE>(handle);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR module_name) {
  if (!module_name) return GetModuleHandleW(nullptr);
  const auto wide = FromAnsiName(module_name);
  return wide ? GetModuleHandleW(wide->c_str()) : qvplat::Fail(ERROR_MOD_NOT_FOUND, HMODULE{});
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size) {
  std::u16string path;
  if (const auto* built_in = qvplat::BuiltInModuleOf(module)) {
    path = qvplat::WindowsDirectory() + u"\\System32\\" + std::u16string(built_in->file_name);
  } else if (!module || module == HostProgram()) {
    std::error_code ignored;
    path = qvplat::ToWindowsPath(std::filesystem::read_symlink("/proc/self/exe", ignored).string());
  } else {
    Modules& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.loaded.find(module);
    if (it == t.loaded.end()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = it->second.windows_path;
  }
  // Checked after the lookup, so an unknown handle is reported as such even without a buffer.
  if (!file_name || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Strictly less, to leave room for the NUL. A path of 10 characters needs size 11; with size 10
  // it is cut to 9 characters plus NUL and the call returns 10.
  if (path.size() < size) {
    std::copy(path.begin(), path.end(), file_name);
    file_name[path.size()] = u'\0';
    return static_cast<DWORD>(path.size());
  }
  std::copy(path.begin(), path.begin() + (size - 1), file_name);
  file_name[size - 1] = u'\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}
