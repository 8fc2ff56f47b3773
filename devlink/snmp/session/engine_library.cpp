// The SNMPv3 engine's library, loaded on first use.
#include "devlink/snmp/session/engine_library.h"

#include <dlfcn.h>

#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/log/log_interfaces.h"

namespace devlink {

namespace {

template <class Pointer>
bool bind_call(void* library, const char* name, Pointer* call) {
  *call = reinterpret_cast<Pointer>(dlsym(library, name));
  return *call != nullptr;
}

#define DEVLINK_BIND(name) bind_call(library, #name, &calls->name)&&
bool bind_calls(void* library, EngineCalls* calls) { return DEVLINK_ENGINE_CALLS(DEVLINK_BIND) true; }
#undef DEVLINK_BIND

}  // namespace

const EngineCalls* engine_calls() {
  static const EngineCalls* const bound = []() -> const EngineCalls* {
    // The library the build was made against, by its run-time name; it
    // stays loaded until the process ends, as the engine's exit handler
    // runs then.
    void* library = dlopen(DEVLINK_ENGINE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    static EngineCalls calls;
    if (library && bind_calls(library, &calls)) return &calls;
    snmp_log.get_logger()->log(kLogError, "dlopen(%s): %s", DEVLINK_ENGINE_LIBRARY,
                               library ? "a function is missing" : dlerror());
    return nullptr;
  }();
  return bound;
}

}  // namespace devlink
