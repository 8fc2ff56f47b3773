// The job's temporary files.
#include "render/pclxl/temp_file_state.h"

#include <cstdio>
#include <string>

#include <win/winuser.h>

#include "render/pclxl/output_state.h"

namespace Qvpf {
namespace {

// Looks after a job's temporary file from its creation to its deletion, with a registry record
// beside it so that a later run can clear what was left behind. A TempFileState goes through
// ResetTempFileState before its first use, then CreateSpoolTempFile, then the write, read and seek
// calls, and ends in DeleteTempFile. Its position follows the file pointer and its size the
// furthest byte written. PurgeStaleJobFiles works from the records instead of a state, and deletes
// a file only after its path has passed the name and folder tests. All records hang below one
// process-wide base key.
constexpr size_t kBaseKeyChars = 127;
constexpr size_t kRecordKeyChars = 263;
constexpr UINT kRetryCaptionId = 4123;
constexpr UINT kRetryFormatId = 4124;
constexpr WCHAR kPrefix[] = u"QVP";
constexpr WCHAR kFolderName[] = u"QVPrint\\";
constexpr WCHAR kRecordsKey[] = u"TempFile\\";
constexpr char16_t kDefaultRetryFormat[] =
    u"Unable to write to print file. \nCheck that you have sufficient disk space on %c drive. \n\nClick \"OK\" to "
    u"try again or \n\"Cancel\" to stop printing.";

std::u16string g_baseKey = u"Software\\Korvane\\QV MRQ Printer Driver\\";

// The gate of the write, read, seek and size calls. A cancelled write clears `writable`, so all of
// these then answer -1, while the handle stays open for DeleteTempFile to close.
bool Usable(const TempFileState* state) { return state && state->file != INVALID_HANDLE_VALUE && state->writable; }

WCHAR FoldAscii(WCHAR c) { return c >= u'a' && c <= u'z' ? WCHAR(c - u'a' + u'A') : c; }

bool SameText(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool IsHexDigit(WCHAR c) { return (c >= u'0' && c <= u'9') || (FoldAscii(c) >= u'A' && FoldAscii(c) <= u'F'); }

// "QVP", one to four hex digits, ".tmp": the names GetTempFileNameW gives
// with the driver's prefix.
bool IsOwnFileName(std::u16string_view name) {
  // From 3 + 1 + 4 = 8 characters ("QVP1.tmp") to 3 + 4 + 4 = 11 ("QVPABCD.tmp"). The check also
  // keeps the substr calls below in range.
  if (name.size() < 8 || name.size() > 11) return false;
  if (!SameText(name.substr(0, 3), kPrefix) || !SameText(name.substr(name.size() - 4), u".tmp")) return false;
  for (WCHAR c : name.substr(3, name.size() - 7))
    if (!IsHexDigit(c)) return false;
  return true;
}

// A recorded path the purge may delete: a file of the driver's pattern
// straight inside its private folder.
bool IsOwnTempFile(std::u16string_view path) {
  WCHAR folder[MAX_PATH];
  if (!GetPrivateTempFolder(folder, MAX_PATH)) return false;
  const std::u16string_view folderView(folder);
  // The folder text ends in a backslash, so a sibling folder whose name merely begins the same
  // does not match. A further backslash after it means a subfolder and is refused.
  return path.size() > folderView.size() && SameText(path.substr(0, folderView.size()), folderView) &&
         path.find(u'\\', folderView.size()) == std::u16string_view::npos &&
         IsOwnFileName(path.substr(folderView.size()));
}

std::u16string RecordsKey() { return g_baseKey + kRecordsKey; }

// A backslash would split the path into nested registry keys, so it is stored as a slash:
// C:\Temp\a.tmp becomes C:/Temp/a.tmp. The purge turns it back. False when the whole key, base
// included, is too long.
bool RecordKeyOf(LPCWSTR path, std::u16string& key) {
  key = RecordsKey();
  for (const WCHAR* c = path; *c; ++c) key.push_back(*c == u'\\' ? u'/' : *c);
  return key.size() <= kRecordKeyChars;
}

}  // namespace

LPCWSTR TempFileBaseKey() { return g_baseKey.c_str(); }

bool SetTempFileBaseKey(LPCWSTR key) {
  if (!key) return false;
  const std::u16string_view text(key);
  // The trailing backslash is required because RecordsKey appends its own part directly.
  if (text.empty() || text.size() > kBaseKeyChars || text.back() != u'\\') return false;
  g_baseKey.assign(text);
  return true;
}

// Overwrites the handle and name without closing or deleting anything, so a state that holds a
// file goes through DeleteTempFile instead.
int ResetTempFileState(TempFileState* state, bool purge, HMODULE resourceModule) {
  if (!state) return -1;
  if (purge) PurgeStaleJobFiles();
  state->resourceModule = resourceModule;
  state->file = INVALID_HANDLE_VALUE;
  state->fileName[0] = 0;
  state->size = 0;
  state->position = 0;
  state->writable = 0;
  return 0;
}

bool GetPrivateTempFolder(LPWSTR buffer, DWORD size) {
  WCHAR temp[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, temp);
  // When the buffer is too small GetTempPathW answers the length it needs, so a value of MAX_PATH
  // or more means there is no path in `temp`.
  if (length == 0 || length >= MAX_PATH) return false;
  const std::u16string folder = std::u16string(temp, length) + kFolderName;
  if (folder.size() >= size) return false;
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  // The folder must be a folder of its own, not a link planted in its place.
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  folder.copy(buffer, folder.size());
  buffer[folder.size()] = 0;
  return true;
}

int MakeTempFileName(LPWSTR buffer) {
  buffer[0] = 0;
  WCHAR folder[MAX_PATH];
  if (!GetPrivateTempFolder(folder, MAX_PATH)) return 0;
  // With a unique number of 0 the call also creates the empty file, which reserves the name; from
  // here on the caller has a file to delete.
  if (GetTempFileNameW(folder, kPrefix, 0, buffer) == 0) {
    buffer[0] = 0;
    return 0;
  }
  return 1;
}

int RegisterJobTempFile(LPCWSTR path) {
  std::u16string key;
  if (!path || !RecordKeyOf(path, key)) return -1;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char text[64];
  std::snprintf(text, sizeof text, "[%04d,%02d/%02d,%02d:%02d:%02d]", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  const std::u16string value(text, text + std::char_traits<char>::length(text));
  HKEY record = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &record, nullptr) !=
      ERROR_SUCCESS)
    return -1;
  // The null name sets the key's default value. The purge works from the key's name and does not
  // read this time stamp.
  const LSTATUS set = RegSetValueExW(record, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     DWORD((value.size() + 1) * sizeof(WCHAR)));
  RegCloseKey(record);
  return set == ERROR_SUCCESS ? 0 : -1;
}

int UnregisterJobTempFile(LPCWSTR path) {
  std::u16string key;
  if (!path || !RecordKeyOf(path, key)) return -1;
  return RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()) == ERROR_SUCCESS ? 0 : -1;
}

namespace {

// What the purge does with one record: delete its file when it is one of
// ours that nobody holds. False when the record stays.
bool PurgeRecordedFile(const std::u16string& path) {
  if (!IsOwnTempFile(path)) return true;  // not ours: only the record goes
  // Sharing for reading alone makes the open fail while another handle has write access, which is
  // how a file in use is noticed.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return true;  // gone, held by a running job, or a link: only the record goes
  // Closed first, because this handle does not share deletion and would make DeleteFileW fail.
  CloseHandle(file);
  return DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace

bool IsDriverTempFile(LPCWSTR path) { return path && IsOwnTempFile(path); }

int PurgeStaleJobFiles() {
  HKEY records = nullptr;
  const std::u16string recordsKey = RecordsKey();
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, recordsKey.c_str(), 0, KEY_READ, &records) != ERROR_SUCCESS) return -1;
  DWORD index = 0;
  int result = 0;
  for (;;) {
    WCHAR name[MAX_PATH + 1];
    DWORD nameChars = MAX_PATH + 1;
    const LSTATUS status = RegEnumKeyExW(records, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) {
      result = -1;
      break;
    }
    std::u16string path(name, nameChars);
    for (WCHAR& c : path)
      if (c == u'/') c = u'\\';
    if (!PurgeRecordedFile(path)) {
      // The record stays, so the enumeration steps past it.
      ++index;
      continue;
    }
    // A record that cannot be removed ends the purge; going on from index 0 would meet it again
    // without end.
    if (UnregisterJobTempFile(path.c_str()) != 0) {
      result = -1;
      break;
    }
    // Removing a key shifts the indices of the rest, so the enumeration starts over. Each restart
    // follows a removal, so the loop ends.
    index = 0;
  }
  RegCloseKey(records);
  return result;
}

int CreateSpoolTempFile(TempFileState* state) {
  if (!state) return -1;
  if (state->file != INVALID_HANDLE_VALUE || state->fileName[0] != 0) DeleteTempFile(state);
  if (!MakeTempFileName(state->fileName)) return -1;
  state->file = OpenJobFile(state->fileName, kJobFileCreateAlways);
  if (state->file == INVALID_HANDLE_VALUE) {
    // MakeTempFileName has already created the file, so a failed open must remove it.
    DeleteFileW(state->fileName);
    state->fileName[0] = 0;
    return -1;
  }
  // A failed registration does not fail the creation; the file then merely has no record for a
  // later purge to find.
  RegisterJobTempFile(state->fileName);
  state->size = 0;
  state->position = 0;
  state->writable = 1;
  return 0;
}

int DeleteTempFile(TempFileState* state) {
  if (!state) return -1;
  int result = 0;
  if (state->file != INVALID_HANDLE_VALUE && !CloseHandle(state->file)) result = -1;
  if (state->fileName[0] != 0) {
    // The record goes only once the file is gone, so a later purge can try again.
    if (DeleteFileW(state->fileName))
      UnregisterJobTempFile(state->fileName);
    else
      result = -1;
  }
  ResetTempFileState(state, false, state->resourceModule);
  return result;
}

int WriteTempFile(TempFileState* state, const void* data, DWORD count) {
  if (!Usable(state)) return -1;
  if (count == 0) return 0;
  if (!data) return -1;
  const auto* bytes = static_cast<const BYTE*>(data);
  DWORD done = 0;
  // Goes on from what was written: if 60 of 100 bytes fit, position moves by 60 and OK in the
  // retry box tries the other 40. A short write that reports success also asks.
  for (;;) {
    DWORD written = 0;
    const BOOL ok = WriteFile(state->file, bytes + done, count - done, &written, nullptr);
    done += written;
    state->position += LONG(written);
    if (state->position > state->size) state->size = state->position;
    if (ok && done == count) return int(count);
    if (ReportWriteError(state) != IDOK) {
      state->writable = 0;
      return -1;
    }
    // Puts the file pointer back in step with `position` before the retry.
    if (SetFilePointer(state->file, state->position, nullptr, FILE_BEGIN) != DWORD(state->position)) return -1;
  }
}

int ReadTempFile(TempFileState* state, void* buffer, DWORD count) {
  if (!Usable(state) || !buffer) return -1;
  // Widened so that the sum cannot overflow. At position 90 of 100, a request for 20 is refused
  // whole, not cut to 10.
  if (LONGLONG(state->position) + count > state->size) return -1;
  DWORD read = 0;
  if (!ReadFile(state->file, buffer, count, &read, nullptr)) return -1;
  state->position += LONG(read);
  return int(read);
}

int SeekTempFile(TempFileState* state, LONG position) {
  // Seeking to exactly `size` is allowed, so that writing can go on at the end.
  if (!Usable(state) || position < 0 || position > state->size) return -1;
  if (SetFilePointer(state->file, position, nullptr, FILE_BEGIN) != DWORD(position)) return -1;
  state->position = position;
  return position;
}

int SeekTempFileEnd(TempFileState* state) {
  if (!Usable(state)) return -1;
  const DWORD end = SetFilePointer(state->file, 0, nullptr, FILE_END);
  if (end == INVALID_SET_FILE_POINTER) return -1;
  state->position = LONG(end);
  return state->position;
}

int GetTempFileSize(TempFileState* state) { return Usable(state) ? state->size : -1; }

int ReportWriteError(TempFileState* state) {
  if (!state) return IDCANCEL;
  const WCHAR* name = state->fileName;
  WCHAR drive = u' ';
  // A path without a drive letter leaves a blank in the message.
  if (name[0] != 0 && name[1] == u':') drive = FoldAscii(name[0]);
  WCHAR caption[256] = {};
  WCHAR format[256] = {};
  if (state->resourceModule) LoadStringW(state->resourceModule, kRetryCaptionId, caption, 256);
  std::u16string text;
  const bool loaded = state->resourceModule && LoadStringW(state->resourceModule, kRetryFormatId, format, 256) > 0;
  const std::u16string_view pattern = loaded ? std::u16string_view(format) : std::u16string_view(kDefaultRetryFormat);
  // Replaces %c by hand and copies any other percent sign as it stands, so a loaded text is not
  // run as a format string.
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u'c') {
      text.push_back(drive);
      ++i;
    } else {
      text.push_back(pattern[i]);
    }
  }
  if (text.size() > 255) text.resize(255);
  // A box that cannot be shown answers 0, which WriteTempFile treats like Cancel because it is not
  // IDOK.
  return MessageBoxW(GetActiveWindow(), text.c_str(), caption, MB_SETFOREGROUND | MB_ICONINFORMATION | MB_OKCANCEL);
}

}  // namespace Qvpf
