#include "devlink/snmp/transport/npmc_ip_help_api.h"

#include <atomic>
#include <mutex>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/binding/api_library.h"
#include "devlink/snmp/binding/proc_binding.h"
#include "devlink/snmp/log/log_category.h"

namespace devlink {

namespace NPmcIpHelpAPI {

namespace {

using Binding = ProcBinding<Functions>;

template <auto Member>
constexpr auto slot = &assign_proc<Functions, Member>;

constexpr Binding kFunctions[] = {
    {"GetBestInterfaceEx", slot<&Functions::GetBestInterfaceEx>},
    {"GetAdaptersInfo", slot<&Functions::GetAdaptersInfo>},
    {"GetAdaptersAddresses", slot<&Functions::GetAdaptersAddresses>},
};

struct State {
  std::mutex lock;
  std::atomic<HMODULE> module{nullptr};
  Functions functions;

  ~State() {
    if (HMODULE loaded = module.exchange(nullptr)) free_api_library(loaded);
  }
};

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
    entry.assign(state().functions, proc);
  }
  return kOk;
}

int load() {
  State& s = state();
  if (s.module.load(std::memory_order_acquire)) return kOk;
  std::lock_guard guard(s.lock);
  if (s.module.load(std::memory_order_acquire)) return kOk;
  HMODULE module = load_api_library("iphlpapi.dll");
  if (!module) return kErrLibraryMissing;
  set_api(module);
  s.module.store(module, std::memory_order_release);
  return kOk;
}

}  // namespace NPmcIpHelpAPI

}  // namespace devlink
