// LocalAddressChooser: picks the reader of the host's IPv4 tables (the IP
// Helper first, the MIB-II extension agent when that fails), forwards the
// table requests to it, and answers which local IPv4 address reaches a
// destination: an exact route, else the longest matching mask, else the
// default route, each through the address of the route's interface.
#pragma once

#include <memory>
#include <mutex>

#include "devlink/snmp/transport/local_table_provider.h"
#include "devlink/snmp/transport/pmc_network_address.h"

namespace devlink {

class LocalAddressChooser final : public ILocalTableProvider {
 public:
  enum ProviderKind : int { kAutomatic = 0, kExtensionAgent = 1, kIpHelper = 2 };

  LocalAddressChooser() = default;
  // Test seam: a chooser whose provider is already chosen.
  explicit LocalAddressChooser(std::unique_ptr<ILocalTableProvider> provider) : provider_(std::move(provider)) {}
  LocalAddressChooser(const LocalAddressChooser&) = delete;
  LocalAddressChooser& operator=(const LocalAddressChooser&) = delete;

  // The local address of this host for a numeric IPv4 destination, with the
  // destination's protocol and port: 0, kErrInvalidArg, kErrNotSupported
  // (not IPv4), kErrNotBound (no provider), kErrSystem (no route) or a
  // table's failure.
  int local_address_for(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out);
  // 0 when a provider is chosen (or already was); kErrInvalidArg for an
  // unknown kind, else the provider's failure.
  int choose_provider(int kind);

  // Forwarded to the chosen provider; kErrNotBound without one.
  RowList<RouteRow>* get_route_table(int* status) override;
  int get_interface_count(int* status) override;
  RowList<InterfaceRow>* get_interface_table(int* status) override;
  RowList<AddressRow>* get_address_table(int* status) override;

 private:
  int choose_locked(int kind);
  int address_of_interface(int interface_index, uint32_t* address, int* status);

  std::recursive_mutex lock_;
  std::unique_ptr<ILocalTableProvider> provider_;
  RowListPtr<AddressRow> addresses_;
  RowListPtr<RouteRow> routes_;
};

// The process's chooser, built on first use; its lock is held for the whole
// request.
int chooser_local_address_for(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out);

}  // namespace devlink
