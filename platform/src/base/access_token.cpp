// The process's access token and what it tells of the user.
#include <unistd.h>

#include <cstring>
#include <memory>

#include <win/securitybaseapi.h>

#include "base/fail.h"
#include "base/handle_table.h"
#include "base/security_ids.h"

using qvplat::FailWith;

namespace {

// Gives out the process's token and reports its user. The pseudo handle -1 is the one process
// OpenProcessToken accepts; it stores an AccessToken, holding the requested rights and the user's
// SID, in the handle table, where GetTokenInformation finds it again by handle and type.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// The user is read when the token is opened, as Windows fixes it at logon.
class AccessToken : public qvplat::KernelObject {
 public:
  explicit AccessToken(DWORD access) : access_(access), user_(qvplat::UserSid(geteuid())) {}
  bool MayQuery() const { return access_ & TOKEN_QUERY; }
  const std::vector<BYTE>& user() const { return user_; }

 private:
  const DWORD access_;
  const std::vector<BYTE> user_;
};

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL OpenProcessToken(HANDLE process, DWORD desired_access, PHANDLE token) {
  if (!token) return FailWith(ERROR_INVALID_PARAMETER);
  if (process != kCurrentProcess) return FailWith(ERROR_INVALID_HANDLE);
  *token = qvplat::AddHandle(std::make_shared<AccessToken>(desired_access));
  return TRUE;
}

BOOL GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS information_class, LPVOID information,
                         DWORD information_length, PDWORD return_length) {
  const auto object = qvplat::FindHandleOf<AccessToken>(token);
  if (!object) return FailWith(ERROR_INVALID_HANDLE);
  // The rights are those asked for at opening, so a token opened without TOKEN_QUERY stays
  // unreadable.
  if (!object->MayQuery()) return FailWith(ERROR_ACCESS_DENIED);
  if (information_class != TokenUser || !return_length) return FailWith(ERROR_INVALID_PARAMETER);
  const std::vector<BYTE>& sid = object->user();
  *return_length = static_cast<DWORD>(sizeof(TOKEN_USER) + sid.size());
  // The needed length is already stored, so a caller can ask with a null buffer, allocate and call
  // again.
  if (!information || information_length < *return_length) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  BYTE* out = static_cast<BYTE*>(information);
  // The SID goes right behind the structure, whose pointer refers into this same buffer; a copy of
  // the bytes elsewhere would still point here.
  std::memcpy(out + sizeof(TOKEN_USER), sid.data(), sid.size());
  *static_cast<TOKEN_USER*>(information) = TOKEN_USER{{out + sizeof(TOKEN_USER), 0}};
  return TRUE;
}
