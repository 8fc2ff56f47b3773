// The private data escape's device read-back: the installed options read
// from the device at an outside caller's address into the escape's own
// settings, through the user interface's read-back.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CDeviceModelMgr;

// The read-back's code: 0 success, 1 when it could not run, else the
// module's code.
DWORD ReadDeviceConfigurationForEscape(CDeviceModelMgr& manager, const std::string& address,
                                       const std::string& community);

}  // namespace Qvpf
