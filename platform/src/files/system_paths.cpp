// Full and short paths, the system folders, the current folder, the
// temporary folder and temporary file names.
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <win/fileapi.h>

#include "base/machine_settings.h"
#include "base/string_out.h"
#include "files/path_map.h"

namespace {

std::u16string WithBackslash(std::u16string path) {
  // An empty path becomes "\"; one that ends in "/" stays as it is.
  if (path.empty() || !qvplat::IsPathSeparator(path.back())) path.push_back(u'\\');
  return path;
}

// The process's current directory: the folder it started in, until
// SetCurrentDirectoryW moves it. Relative names are completed from it.
struct CurrentDirectory {
  // Guards `moved`, which any thread may read or replace.
  std::mutex lock;
  // Empty until the first successful SetCurrentDirectoryW; WorkingFolder() then asks the system on
  // each call.
  std::optional<std::u16string> moved;
};

CurrentDirectory& Current() {
  // Built on first use, so code that runs during static initialisation finds it ready.
  static CurrentDirectory current;
  return current;
}

// The variable exists for its initialiser: the comma expression registers the callback at program
// start and then yields true.
const bool forgotten_with_the_test_settings = (qvplat::OnTestSettingsReset([] {
                                                 std::lock_guard guard(Current().lock);
                                                 Current().moved.reset();
                                               }),
                                               true);

std::u16string WorkingFolder() {
  {
    std::lock_guard guard(Current().lock);
    // The copy is made under the lock, so a later move cannot change the text the caller holds.
    if (Current().moved) return *Current().moved;
  }
  std::error_code ignored;
  return qvplat::ToWindowsPath(std::filesystem::current_path(ignored).string());
}

// The part that ".." never climbs above: "X:" or "\\server\share".
size_t FullPathRootLength(std::u16string_view path) {
  // Unlike the shell's root, this one leaves out the separator after it: "\\srv\share\x" gives 11.
  // FullPath() puts a backslash before each part itself.
  if (path.size() >= 2 && path[1] == u':') return 2;
  const size_t server_end = path.find_first_of(u"\\/", 2);
  if (server_end == std::u16string_view::npos) return path.size();
  const size_t share_end = path.find_first_of(u"\\/", server_end + 1);
  return share_end == std::u16string_view::npos ? path.size() : share_end;
}

// The absolute form of a Windows path: drive-relative and relative names are
// completed from the working folder, "." and ".." are applied, "/" becomes "\".
std::u16string FullPath(std::u16string_view name) {
  std::u16string absolute;
  if (name.size() >= 2 && name[1] == u':') {
    // The added backslash may double one that is there: "C:\a" becomes "C:\\a" for now, and
    // ResolvedComponents() drops the empty part.
    absolute = std::u16string(name.substr(0, 2)) + u"\\" + std::u16string(name.substr(2));
  } else if (name.size() >= 2 && qvplat::IsPathSeparator(name[0]) && qvplat::IsPathSeparator(name[1])) {
    absolute = name;
  } else if (!name.empty() && qvplat::IsPathSeparator(name[0])) {
    absolute = WorkingFolder().substr(0, 2) + std::u16string(name);
  } else {
    absolute = WithBackslash(WorkingFolder()) + std::u16string(name);
  }
  const size_t root = FullPathRootLength(absolute);
  // The parts point into `absolute`, which must stay unchanged until they have been appended to
  // `out`.
  const std::vector<std::u16string_view> parts = qvplat::ResolvedComponents(std::u16string_view(absolute).substr(root));
  std::u16string out = absolute.substr(0, root);
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  for (const auto part : parts) (out += u'\\') += part;
  // A bare root gets its backslash ("C:\a\.." gives "C:\"), and a separator at the end of the name
  // is kept. `name` must not be empty here, which the callers see to.
  if (parts.empty() || qvplat::IsPathSeparator(name.back())) out.push_back(u'\\');
  return out;
}

std::u16string TempFolder() {
  for (const char16_t* variable : {u"TMP", u"TEMP", u"USERPROFILE"}) {
    WCHAR value[MAX_PATH * 4];
    const DWORD n = GetEnvironmentVariableW(variable, value, std::size(value));
    // For a value that does not fit, the call returns the size it needs, so n must be below the
    // buffer size. An unset, empty or oversized variable passes the turn to the next one; whether
    // the folder exists is not checked.
    if (n > 0 && n < std::size(value)) return WithBackslash(FullPath(value));
  }
  return WithBackslash(qvplat::WindowsDirectory());
}

std::u16string HexOf(UINT value) {
  char text[16];
  // Upper case without leading zeros: 26 gives "1A". The 16 bytes hold the eight digits of the
  // largest 32-bit value with room to spare.
  std::snprintf(text, sizeof text, "%X", value);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

DWORD GetTempPathW(DWORD size, LPWSTR buffer) { return qvplat::ReturnOrQuerySize(TempFolder(), buffer, size); }

UINT GetTempFileNameW(LPCWSTR path_name, LPCWSTR prefix, UINT unique, LPWSTR temp_file_name) {
  if (!path_name || !temp_file_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // At most three characters of the prefix are used: "C:\t", "report" and the number 26 give
  // "C:\t\rep1A.tmp".
  const std::u16string stem = WithBackslash(path_name) + std::u16string(qvplat::WideArg(prefix).substr(0, 3));
  auto name_for = [&](UINT number) { return stem + HexOf(number) + u".tmp"; };
  // With a number from the caller the name is only composed; no file is created or looked for.
  if (unique) {
    unique &= 0xFFFF;
    if (!qvplat::CopyWithNul(name_for(unique), temp_file_name, MAX_PATH)) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    return unique;
  }
  const UINT start = GetTickCount() & 0xFFFF;
  for (UINT i = 0; i < 0xFFFF; ++i) {
    // Runs through 1 to 0xFFFF, each once, from a start that varies with the clock. 0 is left out
    // because it is the return value for failure.
    const UINT number = (start + i) % 0xFFFF + 1;
    const std::u16string name = name_for(number);
    // Checked before the file is created, so a name too long for the caller's buffer leaves no
    // file behind.
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    // CREATE_NEW tests for the name and takes it in one step, so two processes cannot get the same
    // one. The empty file stays after the handle is closed and keeps the name reserved.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      qvplat::CopyWithNul(name, temp_file_name, MAX_PATH);
      return number;
    }
    const DWORD error = GetLastError();
    // These errors can mean that just this name is taken, so the next number is tried. Another
    // error would meet every name in the folder, so the search ends at once.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) {
      SetLastError(ERROR_DIRECTORY);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return qvplat::ReturnOrQuerySize(qvplat::WindowsDirectory(), buffer, size);
}

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  return qvplat::ReturnOrQuerySize(qvplat::WindowsDirectory() + u"\\System32", buffer, size);
}

DWORD GetFullPathNameW(LPCWSTR file_name, DWORD size, LPWSTR buffer, LPWSTR* file_part) {
  if (!file_name || !*file_name) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  const std::u16string full = FullPath(file_name);
  const DWORD result = qvplat::ReturnOrQuerySize(full, buffer, size);
  // A result of `size` or more is the size needed, not a length written, so `file_part` is left
  // alone then.
  if (file_part && result < size) {
    // In "C:\a\b" the last backslash is at 4, so the file part starts at buffer + 5. A path that
    // ends in a backslash has no file part and gives nullptr.
    const size_t last = full.find_last_of(u'\\');
    *file_part = last + 1 < full.size() ? buffer + last + 1 : nullptr;
  }
  return result;
}

DWORD GetShortPathNameW(LPCWSTR long_path, LPWSTR buffer, DWORD size) {
  if (!long_path || !*long_path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The error set by GetFileAttributesW is left for the caller.
  if (GetFileAttributesW(long_path) == INVALID_FILE_ATTRIBUTES) return 0;
  // No 8.3 names are made: the short form of an existing path is the path as given.
  return qvplat::ReturnOrQuerySize(std::u16string(long_path), buffer, size);
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  return qvplat::ReturnOrQuerySize(WorkingFolder(), buffer, size);
}

BOOL SetCurrentDirectoryW(LPCWSTR path_name) {
  if (!path_name || !*path_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string full = FullPath(path_name);
  // "C:\a\" is stored as "C:\a", but "C:\" has three characters and keeps its backslash.
  if (full.size() > 3 && full.back() == u'\\') full.pop_back();
  // Leaves room for a closing backslash and the NUL, so 258 characters are the most allowed.
  if (full.size() + 1 >= MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  // All checks come before the assignment, so a failed call keeps the previous folder.
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  std::lock_guard guard(Current().lock);
  // Only this record moves; the directory the system keeps for the process stays where it was.
  Current().moved = full;
  return TRUE;
}
