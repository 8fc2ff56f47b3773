// NPmcIpHelpAPI.
#include "devlink/snmp/transport/npmc_ip_help_api.h"

#include <string>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/binding/api_library.h"
#include "devlink/snmp/binding/proc_binding.h"
#include "devlink/snmp/log/log_category.h"

namespace devlink {

namespace NPmcIpHelpAPI {

namespace {

using Binding = ProcBinding<Functions>;

constexpr Binding kFunctions[] = {
    {"GetBestInterfaceEx", proc_slot<&Functions::GetBestInterfaceEx>},
    {"GetAdaptersInfo", proc_slot<&Functions::GetAdaptersInfo>},
    {"GetAdaptersAddresses", proc_slot<&Functions::GetAdaptersAddresses>},
};

struct State {
  ApiLibrary library;
  Functions functions;
};

// The process's single table, built on the first call; C++ runs that construction once even when
// several threads arrive together.
State& state() {
  static State instance;
  return instance;
}

}  // namespace

const Functions& functions() { return state().functions; }

int set_api(HMODULE module) {
  TraceScope trace(socket_log, "NPmcIpHelpAPI::set_api");
  for (const Binding& entry : kFunctions) {
    FARPROC proc = GetProcAddress(module, entry.name);
    if (!proc)
      socket_log.get_logger()->log(kLogError, "[NPmcIpHelpAPI::set_api] fail GetProcAddress \"%s\": GetLastError()=%d",
                                   entry.name, static_cast<int>(GetLastError()));
    // Assigned even when proc is null, so one missing function leaves its slot null while the rest
    // are still bound.
    entry.assign(state().functions, proc);
  }
  // A missing function is logged but is no failure, so a successful load() does not prove that a
  // given pointer is set; callers test the one they need before calling it.
  return kOk;
}

int load() {
  static const std::string kLibraryNames[] = {"iphlpapi.dll"};
  return state().library.load(kLibraryNames, set_api);
}

}  // namespace NPmcIpHelpAPI

}  // namespace devlink
