// The host network questions of the exported API, answered by the process's
// host network object, which each helper makes on first use.
#include "devlink/api/host_network_helpers.h"

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/pmc_host_network.h"

namespace devlink {
namespace {

// Runs ask with the host network object, made first when missing.
template <class Ask>
int with_host_network(Ask ask) {
  int status = kOk;
  IPmcHostNetwork* network = get_transport_provider(&status);
  if (!network) return status;
  return ask(network);
}

}  // namespace

int resolve_host_text(const char* host, std::unique_ptr<CPmsByteString>* numeric) {
  if (!host || !numeric) return kErrInvalidArg;
  return with_host_network([&](IPmcHostNetwork* network) { return network->numeric_text(host, numeric); });
}

int detect_address_kind_of(const char* address, int* kind) {
  if (!address || !kind) return kErrInvalidArg;
  return with_host_network([&](IPmcHostNetwork* network) { return network->address_kind(address, kind); });
}

int is_address_text(const char* address, bool* is_address) {
  if (!address || !is_address) return kErrInvalidArg;
  return with_host_network([&](IPmcHostNetwork* network) {
    int kind = 0;
    network->address_kind(address, &kind);
    *is_address = kind != 0;
    return kOk;
  });
}

int same_host_text(const char* a, const char* b, bool* same) {
  if (!a || !b) return kErrInvalidArg;
  return same_address(a, b, same);
}

int query_transport_available(int protocol, bool* available) {
  if (!available) return kErrInvalidArg;
  return with_host_network([&](IPmcHostNetwork* network) { return network->transport_available(protocol, available); });
}

}  // namespace devlink
