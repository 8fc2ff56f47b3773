// The POSIX permissions that a Windows security descriptor asks for.
#pragma once

#include <sys/types.h>

#include <optional>

#include <win/types.h>

namespace qvplat {

struct RequestedMode {
  mode_t mode = 0777;  // narrowed by the umask unless exact
  bool exact = false;  // an access list was given: applied as it stands
};

// No descriptor or no access list: the default. An access list may grant
// the current user, its group and Everyone; any other SID or an ACE that is
// not an allowed one cannot be kept in POSIX permissions: nullopt with the
// last error set (ERROR_NOT_SUPPORTED, ERROR_INVALID_SECURITY_DESCR, _ACL).
std::optional<RequestedMode> ModeFromSecurity(const SECURITY_ATTRIBUTES* security);

}  // namespace qvplat
