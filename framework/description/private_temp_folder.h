// A folder of the calling user's own, for files that another user must
// neither plant nor change: the second location of the description cache and
// the generated pre-configuration text.
#pragma once

#include <string>

namespace Qvpf {

// "<temporary folder>\QvDxd-<user>\", made when missing. False when the
// system reports no temporary folder (or one of 8,192 characters or more),
// no user name, the folder cannot be made, or the name is a link, no
// folder, or a folder that is not the user's own or lets anyone else in;
// callers then do without it. A folder made here grants the user alone.
// There is deliberately no shared fallback such as "C:\temp\".
bool GetPrivateTempFolder(std::u16string& folder);

}  // namespace Qvpf
