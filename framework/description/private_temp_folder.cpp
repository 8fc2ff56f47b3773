// A folder of the calling user's own, for files that another user must neither
// plant nor change.
#include "framework/description/private_temp_folder.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include <win/aclapi.h>
#include <win/windows.h>

#include "framework/base/file_query.h"
#include "framework/base/handles.h"
#include "framework/base/local_memory.h"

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

// The SID the process's token names as its user; empty when it cannot be asked.
std::vector<BYTE> CurrentUserSid() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return {};
  const UniqueHandle token(opened);
  DWORD needed = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  if (needed == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), needed, &needed)) return {};
  const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
  const BYTE* start = static_cast<const BYTE*>(sid);
  return std::vector<BYTE>(start, start + GetLengthSid(sid));
}

// Every ACE of the list is one of the user's own or grants nothing.
bool GrantsOnlyTo(PACL dacl, PSID user) {
  if (!dacl) return false;  // a null list grants everyone everything
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    LPVOID entry = nullptr;
    if (!GetAce(dacl, i, &entry)) return false;
    auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && ace->Mask != 0 && !EqualSid(&ace->SidStart, user))
      return false;
  }
  return true;
}

// Made by this user with private permissions: owned by the user, and no one
// else is let in.
bool IsPrivateTo(const std::u16string& path, PSID user) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR described = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &owner, nullptr, &dacl, nullptr, &described) != ERROR_SUCCESS)
    return false;
  const std::unique_ptr<void, LocalFreer> descriptor(described);
  return owner && EqualSid(owner, user) && GrantsOnlyTo(dacl, user);
}

// Security attributes whose access list grants the user alone.
class UserOnlySecurity {
 public:
  explicit UserOnlySecurity(std::vector<BYTE>& user)
      : m_acl(sizeof(ACL) + offsetof(ACCESS_ALLOWED_ACE, SidStart) + user.size()) {
    const auto acl = reinterpret_cast<PACL>(m_acl.data());
    m_ready = InitializeAcl(acl, m_acl.size(), ACL_REVISION) &&
              AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, user.data()) &&
              InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) &&
              SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE);
  }
  UserOnlySecurity(const UserOnlySecurity&) = delete;
  UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;

  // Null when the access list could not be built.
  SECURITY_ATTRIBUTES* get() { return m_ready ? &m_attributes : nullptr; }

 private:
  std::vector<BYTE> m_acl;
  SECURITY_DESCRIPTOR m_descriptor{};
  SECURITY_ATTRIBUTES m_attributes{sizeof(SECURITY_ATTRIBUTES), &m_descriptor, FALSE};
  bool m_ready = false;
};

// Creates the folder granting the current user alone; an existing one is left as it is.
bool CreatePrivateFolder(const std::u16string& path, std::vector<BYTE>& user) {
  UserOnlySecurity security(user);
  if (!security.get()) return false;
  return CreateDirectoryW(path.c_str(), security.get()) || GetLastError() == ERROR_ALREADY_EXISTS;
}

}  // namespace

HANDLE CreatePrivateFile(const std::u16string& path) {
  std::vector<BYTE> user = CurrentUserSid();
  if (user.empty()) return INVALID_HANDLE_VALUE;
  UserOnlySecurity security(user);
  if (!security.get()) return INVALID_HANDLE_VALUE;
  return CreateFileW(path.c_str(), GENERIC_WRITE, 0, security.get(), CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool IsPrivateToCurrentUser(const std::u16string& path) {
  std::vector<BYTE> user = CurrentUserSid();
  return !user.empty() && IsPrivateTo(path, user.data());
}

bool GetPrivateTempFolder(std::u16string& folder) {
  const std::u16string temp = TempPath();
  const std::u16string name = UserFolderName();
  if (temp.empty() || temp.back() != u'\\' || name.empty()) return false;
  const std::u16string path = temp + name;
  std::vector<BYTE> user = CurrentUserSid();
  if (user.empty() || !CreatePrivateFolder(path, user)) return false;
  // A link or a folder that someone else planted at the name would send the
  // cache and the pre-configuration where they can read or change them.
  if (!IsRealFolder(path) || !IsPrivateTo(path, user.data())) return false;
  folder = path + u"\\";
  return true;
}

}  // namespace Qvpf
