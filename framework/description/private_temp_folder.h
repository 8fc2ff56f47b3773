// A folder of the calling user's own, for files that another user must
// neither plant nor change: the second location of the description cache and
// the generated pre-configuration text.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

// "<temporary folder>\QvDxd-<user>\", made when missing. False when the
// system reports no temporary folder (or one of 8,192 characters or more),
// no user name, the folder cannot be made, or the name is a link, no
// folder, or a folder that is not the user's own or lets anyone else in;
// callers then do without it. A folder made here grants the user alone.
// There is deliberately no shared fallback such as "C:\temp\".
bool GetPrivateTempFolder(std::u16string& folder);
// A new file open for writing that grants the calling user alone; never an
// existing file and never through a link. INVALID_HANDLE_VALUE when it cannot
// be made.
HANDLE CreatePrivateFile(const std::u16string& path);
// The file or folder at the path is owned by the calling user and its access
// list lets no one else in (a link is followed).
bool IsPrivateToCurrentUser(const std::u16string& path);

}  // namespace Qvpf
