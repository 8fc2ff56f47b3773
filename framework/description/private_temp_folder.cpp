#include "framework/description/private_temp_folder.h"

#include <array>
#include <vector>

#include <win/windows.h>

#include "framework/base/file_query.h"

namespace Qvpf {

namespace {

constexpr DWORD kTempPathRoom = 8192;

std::u16string TempPath() {
  std::vector<WCHAR> buffer(kTempPathRoom);
  const DWORD length = GetTempPathW(kTempPathRoom, buffer.data());
  if (length == 0 || length >= kTempPathRoom) return {};
  return std::u16string(buffer.data(), length);
}

// The user name as one harmless path component.
std::u16string UserFolderName() {
  std::array<WCHAR, UNLEN + 1> name{};
  DWORD size = name.size();
  if (!GetUserNameW(name.data(), &size) || name[0] == 0) return {};
  std::u16string folder = u"QvDxd-";
  for (const WCHAR* c = name.data(); *c; ++c) {
    const bool plain = (*c >= u'a' && *c <= u'z') || (*c >= u'A' && *c <= u'Z') || (*c >= u'0' && *c <= u'9') ||
                       *c == u'-' || *c == u'_';
    folder += plain ? *c : u'_';
  }
  return folder;
}

}  // namespace

bool GetPrivateTempFolder(std::u16string& folder) {
  const std::u16string temp = TempPath();
  const std::u16string name = UserFolderName();
  if (temp.empty() || temp.back() != u'\\' || name.empty()) return false;
  const std::u16string path = temp + name;
  if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  // A link planted at the name would send the cache and the pre-configuration
  // wherever its maker chose.
  if (!IsRealFolder(path)) return false;
  folder = path + u"\\";
  return true;
}

}  // namespace Qvpf
