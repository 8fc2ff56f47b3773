// The shell's special folders.
#include <filesystem>
#include <string>

#include <win/shlobj.h>

#include "base/machine_settings.h"
#include "base/string_out.h"
#include "files/file_status.h"
#include "files/path_map.h"

namespace {

// "C:" of "C:\Windows".
std::u16string SystemDrive() {
  const std::u16string windows = qvplat::WindowsDirectory();
  // Without a backslash in the text, find gives npos and the whole text comes back.
  return windows.substr(0, windows.find(u'\\'));
}

std::u16string PersonalFolder() { return SystemDrive() + u"\\Users\\" + qvplat::UserName() + u"\\Documents"; }

std::u16string CommonDocumentsFolder() { return SystemDrive() + u"\\Users\\Public\\Documents"; }

// The path is a function, not a string, so each request is built from the settings as they stand
// then.
struct SpecialFolder {
  int csidl;
  std::u16string (*path)();
};
constexpr SpecialFolder kSpecialFolders[] = {
    {CSIDL_PERSONAL, PersonalFolder},
    {CSIDL_COMMON_DOCUMENTS, CommonDocumentsFolder},
};

const SpecialFolder* FindSpecialFolder(int csidl) {
  for (const auto& folder : kSpecialFolders)
    if (folder.csidl == csidl) return &folder;
  return nullptr;
}

bool FolderExists(const std::string& posix_path) {
  const auto status = qvplat::StatusOfPath(posix_path);
  return status && status->is_directory();
}

}  // namespace

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE token, DWORD flags, LPWSTR path) {
  if (!path) return E_INVALIDARG;
  path[0] = u'\0';
  // The flag bits go before the lookup; CSIDL_FLAG_CREATE is tested further down on the untouched
  // csidl.
  const SpecialFolder* folder = FindSpecialFolder(csidl & ~CSIDL_FLAG_MASK);
  if (!folder || token || (flags != SHGFP_TYPE_CURRENT && flags != SHGFP_TYPE_DEFAULT)) return E_INVALIDARG;
  const std::u16string windows_path = folder->path();
  // MAX_PATH counts the closing NUL, so 259 characters are the most that fit.
  if (windows_path.size() >= MAX_PATH) return E_FAIL;
  const auto posix_path = qvplat::ToPosixPath(windows_path);
  // The caller's buffer still holds the empty string set above.
  if (!posix_path) return S_FALSE;
  if (!FolderExists(*posix_path)) {
    if (!(csidl & CSIDL_FLAG_CREATE)) return S_FALSE;
    std::error_code error;
    std::filesystem::create_directories(*posix_path, error);
    // Asking again decides, not the error code: a folder that another process made in the meantime
    // counts as success.
    if (!FolderExists(*posix_path)) return E_FAIL;
  }
  qvplat::CopyWithNul(windows_path, path, MAX_PATH);
  return S_OK;
}
