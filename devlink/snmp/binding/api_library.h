// Run-time libraries of the system (the socket library, the IP Helper, the
// MIB-II extension agent), loaded by their bare file name. The platform
// answers such names only with the libraries it provides itself, so no file
// of that name is ever looked up in the working directory.
#pragma once

#include <win/windows.h>

namespace devlink {

// Null without a name or when the library does not load.
HMODULE load_api_library(const char* file_name);
void free_api_library(HMODULE module);

}  // namespace devlink
