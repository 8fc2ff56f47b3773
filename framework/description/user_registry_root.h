// The driver's per-user registry root, named by the description.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

// "Software\" and the outermost "*RegSubKey:" value of the process's
// description, or "Software\Undefined\Print Driver Data" without one, also
// when the description cannot be loaded.
std::u16string GetUserRegistryRoot(HANDLE printer);

}  // namespace Qvpf
