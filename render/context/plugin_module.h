// The plug-in's own module and the folders found from it: where its
// configuration and its log lie. Unlike the render core's 0 and -1, these
// answer 1 on success and 0 on failure.
#pragma once

#include <win/windows.h>

namespace Qvpf {

// The plug-in's own module, whose folder holds its configuration; set by the
// module's entry. Setting it again forgets the folder computed before.
void SetPluginModule(HMODULE module);

// The plug-in module's folder with its trailing backslash, at most size - 1
// characters, always terminated. 0 when the module's file name cannot be read.
int GetDriverDirectory(LPWSTR buffer, DWORD size);

// The folder "WIN2000" in the driver's own log folder, created when missing,
// with a trailing backslash, in a buffer of 260 characters. Neither folder is
// reached through a link. 0 when it cannot be had.
int EnsureDebugLogFolder(LPWSTR buffer);

}  // namespace Qvpf
