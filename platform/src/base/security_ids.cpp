// The SIDs that stand for POSIX users and groups, and the access list of a
// security descriptor in either of its forms.
#include "base/security_ids.h"

#include <cstring>

#include "base/fail.h"

namespace qvplat {

namespace {

// Builds SIDs for POSIX ids as byte arrays, finds the access list in a security descriptor, and
// checks, measures and compares SIDs. A SID is 8 header bytes followed by 4 bytes per
// sub-authority, and MakeSid and GetLengthSid must agree on that: the SID of uid 1000 has two
// sub-authorities and so 16 bytes.
constexpr BYTE kUnixAuthority = 22;  // S-1-22-1-<uid> users, S-1-22-2-<gid> groups
constexpr BYTE kWorldAuthority = 1;  // S-1-1-0 Everyone

std::vector<BYTE> MakeSid(BYTE authority, std::initializer_list<DWORD> subAuthorities) {
  std::vector<BYTE> sid(8 + 4 * subAuthorities.size());
  sid[0] = SID_REVISION;
  sid[1] = static_cast<BYTE>(subAuthorities.size());
  // The authority is a big-endian number in bytes 2 to 7, so a small value goes in the last.
  sid[7] = authority;
  BYTE* out = sid.data() + 8;
  for (const DWORD value : subAuthorities) {
    std::memcpy(out, &value, 4);
    out += 4;
  }
  return sid;
}

}  // namespace

std::vector<BYTE> UserSid(uid_t uid) { return MakeSid(kUnixAuthority, {1, static_cast<DWORD>(uid)}); }
std::vector<BYTE> GroupSid(gid_t gid) { return MakeSid(kUnixAuthority, {2, static_cast<DWORD>(gid)}); }
std::vector<BYTE> EveryoneSid() { return MakeSid(kWorldAuthority, {0}); }

std::optional<DaclView> DescriptorDacl(const void* descriptor) {
  // Both forms keep the revision and control at the same place, so this header can read them
  // before the form is known.
  const auto* header = static_cast<const SECURITY_DESCRIPTOR_RELATIVE*>(descriptor);
  if (header->Revision != SECURITY_DESCRIPTOR_REVISION) return std::nullopt;
  if (!(header->Control & SE_DACL_PRESENT)) return DaclView{};
  if (!(header->Control & SE_SELF_RELATIVE))
    return DaclView{true, static_cast<const SECURITY_DESCRIPTOR*>(descriptor)->Dacl};
  // The relative form holds an offset from the descriptor's start, where 0 means a null list. The
  // result points into the caller's descriptor.
  const ACL* acl =
      header->Dacl ? reinterpret_cast<const ACL*>(static_cast<const BYTE*>(descriptor) + header->Dacl) : nullptr;
  return DaclView{true, acl};
}

}  // namespace qvplat

BOOL IsValidSid(PSID sid) {
  const auto* s = static_cast<const SID*>(sid);
  return s && s->Revision == SID_REVISION && s->SubAuthorityCount <= SID_MAX_SUB_AUTHORITIES;
}

DWORD GetLengthSid(PSID sid) {
  if (!IsValidSid(sid)) return qvplat::Fail(ERROR_INVALID_SID, DWORD{0});
  return 8 + 4 * static_cast<const SID*>(sid)->SubAuthorityCount;
}

BOOL EqualSid(PSID sid1, PSID sid2) {
  if (!IsValidSid(sid1) || !IsValidSid(sid2)) return qvplat::FailWith(ERROR_INVALID_SID);
  // Clears the last error so that FALSE for two different SIDs can be told from FALSE for an
  // invalid one.
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetLengthSid(sid1);
  return length == GetLengthSid(sid2) && std::memcmp(sid1, sid2, length) == 0;
}
