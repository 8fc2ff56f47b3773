// The POSIX permissions that a Windows security descriptor asks for.
#include "files/file_security.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <win/aclapi.h>
#include <win/winbase.h>

#include "base/fail.h"
#include "base/security_ids.h"
#include "files/file_status.h"

namespace qvplat {

namespace {

// Permissions are translated both ways: ModeFromSecurity turns an access list into mode bits for
// creating files and folders, and GetNamedSecurityInfoW builds a descriptor from a file's mode.
// Both directions work on the owner's three bits and shift them by 3 or 6 places for the group and
// others. An access list that mode bits cannot express is refused, not approximated.
// RelativeDescriptor gathers the parts of the answer and packs them into one block, into which the
// returned pointers lead.
struct RightBit {
  ACCESS_MASK grants;  // any of these
  mode_t bit;          // of the owner; shifted for group and others
};
constexpr std::array<RightBit, 3> kRightBits{{
    {GENERIC_ALL | GENERIC_READ | FILE_READ_DATA, S_IRUSR},
    {GENERIC_ALL | GENERIC_WRITE | FILE_WRITE_DATA, S_IWUSR},
    {GENERIC_ALL | GENERIC_EXECUTE | FILE_EXECUTE, S_IXUSR},
}};
// Must keep the order of kRightBits, read, write, execute, because RightsOf pairs the two arrays
// by index.
constexpr std::array<ACCESS_MASK, 3> kGenericRights{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE};

// One matching right is enough for a bit, so GENERIC_ALL alone gives 0700 and FILE_READ_DATA alone
// 0400.
mode_t OwnerBits(ACCESS_MASK mask) {
  mode_t bits = 0;
  for (const RightBit& right : kRightBits)
    if (mask & right.grants) bits |= right.bit;
  return bits;
}

// The rights the owner's three bits of `bits` (shifted down) give.
ACCESS_MASK RightsOf(mode_t bits) {
  ACCESS_MASK mask = 0;
  for (size_t i = 0; i < kRightBits.size(); ++i)
    if (bits & kRightBits[i].bit) mask |= kGenericRights[i];
  return mask;
}

// How far the owner's bits move for the SID; nullopt for one that POSIX
// permissions cannot name.
std::optional<std::vector<int>> ShiftsFor(PSID sid) {
  if (EqualSid(sid, UserSid(geteuid()).data())) return std::vector<int>{0};
  if (EqualSid(sid, GroupSid(getegid()).data())) return std::vector<int>{3};
  // Everyone fills the group and the others bits, because POSIX checks a group member against the
  // group bits alone. GENERIC_READ gives 0400, which becomes 0040 and 0004, together 0044.
  if (EqualSid(sid, EveryoneSid().data())) return std::vector<int>{3, 6};
  return std::nullopt;
}

// Adds up the bits of all entries: GENERIC_ALL for the user and GENERIC_READ for Everyone give
// 0700 | 0044 = 0744. A list without entries gives 0, no access at all.
std::optional<mode_t> ModeOfAcl(const ACL* acl) {
  mode_t mode = 0;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    LPVOID entry = nullptr;
    if (!GetAce(const_cast<PACL>(acl), i, &entry)) return Fail(ERROR_INVALID_ACL, std::optional<mode_t>());
    const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    // An entry of another type, such as a denying one, fails the whole list; skipping it could
    // leave the file more open than the caller asked.
    if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) return Fail(ERROR_NOT_SUPPORTED, std::optional<mode_t>());
    const auto shifts = ShiftsFor(const_cast<DWORD*>(&ace->SidStart));
    if (!shifts) return Fail(ERROR_NOT_SUPPORTED, std::optional<mode_t>());
    for (const int shift : *shifts) mode |= OwnerBits(ace->Mask) >> shift;
  }
  return mode;
}

// The self-relative descriptor of GetNamedSecurityInfoW, parts 4-aligned.
class RelativeDescriptor {
 public:
  void Add(const std::vector<BYTE>& part, DWORD SECURITY_DESCRIPTOR_RELATIVE::*offset) {
    // Offsets count from the start of the header. With its 20 bytes, a first part of 16 bytes lies
    // at 20 and the next at 36. No padding is added, so parts must have sizes that are multiples
    // of 4, as SIDs and access lists do.
    header_.*offset = static_cast<DWORD>(sizeof header_ + body_.size());
    body_.insert(body_.end(), part.begin(), part.end());
  }
  HLOCAL Allocate() {
    header_.Revision = SECURITY_DESCRIPTOR_REVISION;
    header_.Control |= SE_SELF_RELATIVE;
    // Header and parts share one block, so the caller frees everything with a single LocalFree.
    // Offsets rather than pointers inside keep the descriptor valid after the copy.
    auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, sizeof header_ + body_.size()));
    if (!block) return nullptr;
    std::memcpy(block, &header_, sizeof header_);
    std::memcpy(block + sizeof header_, body_.data(), body_.size());
    return block;
  }
  // Without this flag a reader takes the descriptor to have no access list, whatever the Dacl
  // offset says.
  void MarkDaclPresent() { header_.Control |= SE_DACL_PRESENT; }

 private:
  SECURITY_DESCRIPTOR_RELATIVE header_{};
  std::vector<BYTE> body_;
};

// One allowed ACE each for the owner, the group and Everyone, as far as
// their permission bits give them any right.
std::vector<BYTE> DaclOfStatus(const struct stat& st) {
  struct Entry {
    std::vector<BYTE> sid;
    ACCESS_MASK rights;
  };
  std::vector<Entry> entries;
  const std::vector<BYTE> sids[] = {UserSid(st.st_uid), GroupSid(st.st_gid), EveryoneSid()};
  DWORD size = sizeof(ACL);
  for (int i = 0; i < 3; ++i) {
    // Moves each class into the owner's place before masking: 0754 gives 0700, then 0500, then
    // 0400.
    const ACCESS_MASK rights = RightsOf((st.st_mode << (3 * i)) & S_IRWXU);
    if (!rights) continue;
    entries.push_back({sids[i], rights});
    // SidStart is already the first part of the SID, so an entry takes the bytes before it plus
    // the whole SID. The exact total is needed before InitializeAcl.
    size += offsetof(ACCESS_ALLOWED_ACE, SidStart) + sids[i].size();
  }
  std::vector<BYTE> acl(size);
  const auto list = reinterpret_cast<PACL>(acl.data());
  InitializeAcl(list, size, ACL_REVISION);
  for (Entry& entry : entries) AddAccessAllowedAce(list, ACL_REVISION, entry.rights, entry.sid.data());
  return acl;
}

}  // namespace

std::optional<RequestedMode> ModeFromSecurity(const SECURITY_ATTRIBUTES* security) {
  if (!security || !security->lpSecurityDescriptor) return RequestedMode{};
  const auto dacl = DescriptorDacl(security->lpSecurityDescriptor);
  if (!dacl) return Fail(ERROR_INVALID_SECURITY_DESCR, std::optional<RequestedMode>());
  if (!dacl->present) return RequestedMode{};
  // A list that is present but null grants everyone full access in Windows, unlike a missing one,
  // which leaves the default to the umask.
  if (!dacl->acl) return RequestedMode{0777, true};
  const auto mode = ModeOfAcl(dacl->acl);
  if (!mode) return std::nullopt;
  return RequestedMode{*mode, true};
}

}  // namespace qvplat

DWORD GetNamedSecurityInfoW(LPCWSTR object_name, SE_OBJECT_TYPE object_type, SECURITY_INFORMATION information,
                            PSID* owner, PSID* group, PACL* dacl, PACL*, PSECURITY_DESCRIPTOR* descriptor) {
  constexpr SECURITY_INFORMATION kKnown =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  // Asking for anything beyond owner, group and access list, such as auditing entries, is refused
  // rather than silently left out.
  if (object_type != SE_FILE_OBJECT || (information & ~kKnown)) return ERROR_NOT_SUPPORTED;
  if (!object_name || !descriptor) return ERROR_INVALID_PARAMETER;
  const auto path = qvplat::MapPathOrSetError(object_name);
  // This function returns its error code, so the last error set by the mapping is passed on as the
  // result.
  if (!path) return GetLastError();
  struct stat st;
  if (stat(path->c_str(), &st) != 0) return qvplat::ErrorFromErrno(errno, *path);

  qvplat::RelativeDescriptor built;
  if (information & OWNER_SECURITY_INFORMATION)
    built.Add(qvplat::UserSid(st.st_uid), &SECURITY_DESCRIPTOR_RELATIVE::Owner);
  if (information & GROUP_SECURITY_INFORMATION)
    built.Add(qvplat::GroupSid(st.st_gid), &SECURITY_DESCRIPTOR_RELATIVE::Group);
  if (information & DACL_SECURITY_INFORMATION) {
    built.Add(qvplat::DaclOfStatus(st), &SECURITY_DESCRIPTOR_RELATIVE::Dacl);
    built.MarkDaclPresent();
  }
  const auto block = static_cast<BYTE*>(built.Allocate());
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  const auto* header = reinterpret_cast<const SECURITY_DESCRIPTOR_RELATIVE*>(block);
  // No part can lie at offset 0, where the header is, so 0 means the part was not asked for and
  // gives null. The pointers lead into the block and end with it when the caller frees the
  // descriptor.
  const auto part = [block](DWORD offset) { return offset ? block + offset : nullptr; };
  if (owner) *owner = part(header->Owner);
  if (group) *group = part(header->Group);
  if (dacl) *dacl = reinterpret_cast<PACL>(part(header->Dacl));
  *descriptor = block;
  return ERROR_SUCCESS;
}
