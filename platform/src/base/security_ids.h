// The SIDs that stand for POSIX users and groups, and the access list of a
// security descriptor in either of its forms.
#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

#include <win/securitybaseapi.h>

namespace qvplat {

std::vector<BYTE> UserSid(uid_t uid);
std::vector<BYTE> GroupSid(gid_t gid);
std::vector<BYTE> EveryoneSid();

struct DaclView {
  bool present = false;
  const ACL* acl = nullptr;  // null with present: everyone may do everything
};
// nullopt for a descriptor of another revision.
std::optional<DaclView> DescriptorDacl(const void* descriptor);

}  // namespace qvplat
