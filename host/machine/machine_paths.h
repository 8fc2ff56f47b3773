// The machine the host works in: its root folder, and the paths of this
// POSIX system as the product sees them.
#pragma once

#include <string>

namespace qvhost {

// Makes the folder the machine of this process; with `create`, makes the
// folder (and drive C:'s Windows folder) first. False when the folder is
// missing or cannot be made.
bool UseMachineRoot(const std::string& posix_root, bool create);

// A path of this system as a Windows path on drive Z: ("/srv/a b" is
// "Z:\srv\a b").
std::u16string HostPathToWindows(const std::string& posix_path);

}  // namespace qvhost
