// LibraryBinding.
#include "devlink/snmp/binding/library_binding.h"

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/binding/api_library.h"

namespace devlink {

// Loads the library at the first initialize and keeps it in module_ until destruction.
LibraryBinding::~LibraryBinding() { free_api_library(module_); }

int LibraryBinding::initialize() {
  if (bound_) return kOk;
  if (!module_ && !(module_ = load_api_library(library_name()))) return kErrLibraryMissing;
  // After a failed bind module_ stays set, so a retry does not load again.
  if (const int status = bind_functions(module_)) return status;
  bound_ = true;
  return kOk;
}

}  // namespace devlink
