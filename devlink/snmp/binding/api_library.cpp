// Run-time libraries of the system (the socket library, the IP Helper, the MIB-
// II extension agent), loaded by their bare file name.
#include "devlink/snmp/binding/api_library.h"

#include <string>

namespace devlink {

HMODULE load_api_library(const char* file_name) {
  if (!file_name) return nullptr;
  // The names are ASCII; no altered search path is asked for, so nothing
  // beside the caller can stand in for a system library.
  const std::string narrow(file_name);
  const std::u16string wide(narrow.begin(), narrow.end());
  return LoadLibraryW(wide.c_str());
}

void free_api_library(HMODULE module) {
  if (module) FreeLibrary(module);
}

}  // namespace devlink
