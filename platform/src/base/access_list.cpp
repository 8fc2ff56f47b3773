// Access control lists: their set-up and their allowed entries.
#include <cstddef>
#include <cstring>
#include <optional>

#include <win/securitybaseapi.h>

#include "base/fail.h"

using qvplat::FailWith;

namespace {

// Builds access lists inside a buffer the caller owns: InitializeAcl writes an empty header,
// AddAccessAllowedAce appends entries back to back, and GetAce steps over them by their sizes. The
// end of the entries isn't stored, so UsedBytes finds it again from AceCount and each AceSize.
// SetSecurityDescriptorDacl needs a descriptor whose revision is already set, and keeps only a
// pointer to the list, which must therefore outlive it.
constexpr DWORD kAllowedAceFixedPart = offsetof(ACCESS_ALLOWED_ACE, SidStart);

// The bytes the list's ACEs take after its header; nullopt when an ACE
// runs past the list.
std::optional<DWORD> UsedBytes(const ACL* acl) {
  DWORD used = sizeof(ACL);
  const BYTE* base = reinterpret_cast<const BYTE*>(acl);
  for (WORD i = 0; i < acl->AceCount; ++i) {
    if (used + sizeof(ACE_HEADER) > acl->AclSize) return std::nullopt;
    ACE_HEADER header;
    std::memcpy(&header, base + used, sizeof header);
    if (header.AceSize < sizeof(ACE_HEADER) || used + header.AceSize > acl->AclSize) return std::nullopt;
    used += header.AceSize;
  }
  return used;
}

bool IsUsableAcl(const ACL* acl) { return acl && acl->AclRevision == ACL_REVISION && UsedBytes(acl); }

}  // namespace

// AclSize is 16 bits wide, hence the upper limit, and is rounded down to a multiple of four: 30 is
// stored as 28.
BOOL InitializeAcl(PACL acl, DWORD size, DWORD revision) {
  if (!acl || revision != ACL_REVISION || size > 0xFFFF) return FailWith(ERROR_INVALID_PARAMETER);
  if (size < sizeof(ACL)) return FailWith(ERROR_INSUFFICIENT_BUFFER);
  *acl = ACL{ACL_REVISION, 0, static_cast<WORD>(size & ~3u), 0, 0};
  return TRUE;
}

BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) {
  if (!IsUsableAcl(acl) || revision != ACL_REVISION) return FailWith(ERROR_INVALID_ACL);
  if (!IsValidSid(sid)) return FailWith(ERROR_INVALID_SID);
  // The optional holds a value here, since IsUsableAcl has already made the same walk.
  const DWORD used = *UsedBytes(acl);
  const DWORD sidLength = GetLengthSid(sid);
  const DWORD size = kAllowedAceFixedPart + sidLength;
  // An exact fit passes: after the 8-byte list header, a 12-byte SID makes a 20-byte entry, so an
  // AclSize of 28 is enough and 24 is not.
  if (used + size > acl->AclSize) return FailWith(ERROR_ALLOTTED_SPACE_EXCEEDED);
  BYTE* out = reinterpret_cast<BYTE*>(acl) + used;
  const ACE_HEADER header{ACCESS_ALLOWED_ACE_TYPE, 0, static_cast<WORD>(size)};
  std::memcpy(out, &header, sizeof header);
  std::memcpy(out + sizeof header, &mask, sizeof mask);
  std::memcpy(out + kAllowedAceFixedPart, sid, sidLength);
  ++acl->AceCount;
  return TRUE;
}

BOOL GetAce(PACL acl, DWORD index, LPVOID* ace) {
  if (!IsUsableAcl(acl) || !ace || index >= acl->AceCount) return FailWith(ERROR_INVALID_PARAMETER);
  BYTE* at = reinterpret_cast<BYTE*>(acl) + sizeof(ACL);
  // The walk needs no bounds test because IsUsableAcl has checked every entry; the caller receives
  // a pointer into the list, not a copy.
  for (DWORD i = 0; i < index; ++i) at += reinterpret_cast<const ACE_HEADER*>(at)->AceSize;
  *ace = at;
  return TRUE;
}

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
  if (!descriptor || revision != SECURITY_DESCRIPTOR_REVISION) return FailWith(ERROR_INVALID_PARAMETER);
  *static_cast<SECURITY_DESCRIPTOR*>(descriptor) =
      SECURITY_DESCRIPTOR{SECURITY_DESCRIPTOR_REVISION, 0, 0, {}, {}, {}, {}};
  return TRUE;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted) {
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
  // A self-relative descriptor holds offsets, so it has no place for a pointer.
  if (!sd || sd->Revision != SECURITY_DESCRIPTOR_REVISION || (sd->Control & SE_SELF_RELATIVE))
    return FailWith(ERROR_INVALID_SECURITY_DESCR);
  // Both flags are cleared first so that nothing from an earlier call remains.
  sd->Control &= ~(SE_DACL_PRESENT | SE_DACL_DEFAULTED);
  if (present) sd->Control |= SE_DACL_PRESENT | (defaulted ? SE_DACL_DEFAULTED : 0);
  sd->Dacl = present ? dacl : nullptr;
  return TRUE;
}
