// LocalAddressChooser.
#include "devlink/snmp/transport/local_address_chooser.h"

#include <cstdio>

#include "devlink/snmp/transport/extension_agent_provider.h"
#include "devlink/snmp/transport/ip_helper_provider.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"

namespace devlink {

namespace {

// A provider of the kind with its library bound; null with the status.
template <class Provider>
std::unique_ptr<ILocalTableProvider> bound_provider(int* status) {
  // The unique_ptr frees a provider whose initialize fails, so a provider that is handed out has
  // its functions bound. The status must not be null.
  auto provider = std::unique_ptr<Provider>(new (std::nothrow) Provider);
  if (!provider) {
    *status = kErrNoMemory;
    return nullptr;
  }
  if ((*status = provider->initialize())) return nullptr;
  return provider;
}

bool read_dotted(const char* text, uint32_t* value) {
  int parts[4];
  if (std::sscanf(text, "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) return false;
  *value = 0;
  for (const int part : parts) *value = *value << 8 | (static_cast<uint32_t>(part) & 0xFF);
  return true;
}

}  // namespace

int LocalAddressChooser::choose_provider(int kind) {
  std::lock_guard guard(lock_);
  return choose_locked(kind);
}

// Expects lock_ to be held. The first provider that binds stays for the chooser's lifetime, and
// later calls answer kOk whatever kind they ask for.
int LocalAddressChooser::choose_locked(int kind) {
  if (provider_) return kOk;
  int status = kOk;
  switch (kind) {
    // A failed first attempt leaves provider_ null, so the second call really tries the agent;
    // when both fail, the agent's status is the one returned.
    case kAutomatic: return choose_locked(kIpHelper) == kOk ? kOk : choose_locked(kExtensionAgent);
    case kIpHelper: provider_ = bound_provider<IpHelperProvider>(&status); return status;
    case kExtensionAgent: provider_ = bound_provider<ExtensionAgentProvider>(&status); return status;
  }
  return kErrInvalidArg;
}

// local_address_for calls this while it already holds lock_, which is why the mutex has to be
// recursive.
RowList<RouteRow>* LocalAddressChooser::get_route_table(int* status) {
  std::lock_guard guard(lock_);
  if (provider_) return provider_->get_route_table(status);
  put_status(status, kErrNotBound);
  return nullptr;
}

int LocalAddressChooser::get_interface_count(int* status) {
  std::lock_guard guard(lock_);
  if (provider_) return provider_->get_interface_count(status);
  put_status(status, kErrNotBound);
  return 0;
}

RowList<InterfaceRow>* LocalAddressChooser::get_interface_table(int* status) {
  std::lock_guard guard(lock_);
  if (provider_) return provider_->get_interface_table(status);
  put_status(status, kErrNotBound);
  return nullptr;
}

RowList<AddressRow>* LocalAddressChooser::get_address_table(int* status) {
  std::lock_guard guard(lock_);
  if (provider_) return provider_->get_address_table(status);
  put_status(status, kErrNotBound);
  return nullptr;
}

// The address of the first address row of the interface: 0, or kErrInvalidArg
// when the interface has none, or the address table's failure.
int LocalAddressChooser::address_of_interface(int interface_index, uint32_t* address, int* status) {
  // Read on the first route that needs an address, then reused for further routes of the same
  // request. The status must not be null, as its value is returned on failure.
  if (!addresses_) {
    addresses_.reset(get_address_table(status));
    if (!addresses_) return *status;
  }
  for (size_t i = 0; i < addresses_->count(); ++i)
    if (addresses_->at(i)->interface_index == interface_index) {
      *address = addresses_->at(i)->address;
      return kOk;
    }
  return kErrInvalidArg;
}

int LocalAddressChooser::local_address_for(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) {
  if (!destination || !out || !destination->is_numeric()) return kErrInvalidArg;
  *out = nullptr;
  if (destination->protocol() != IPmcNetworkAddress::kProtocolUdpIpv4) return kErrNotSupported;
  std::lock_guard guard(lock_);
  // The tables are read afresh for every request and dropped at its end.
  struct DropTables {
    LocalAddressChooser& chooser;
    ~DropTables() {
      chooser.addresses_.reset();
      chooser.routes_.reset();
    }
  } drop{*this};
  // The guard of lock_ is declared before drop, so the tables are dropped while the lock is still
  // held.
  addresses_.reset();
  routes_.reset();
  // The result is not needed: without a provider, get_route_table below answers kErrNotBound.
  choose_locked(kAutomatic);
  int status = kOk;
  routes_.reset(get_route_table(&status));
  if (!routes_) return status;
  int made = kOk;
  PmcAddressPtr local(create_network_address(&made));
  if (!local) return made;
  uint32_t wanted = 0;
  if (!read_dotted(destination->host_text(), &wanted)) return kErrInvalidArg;

  // The first row whose destination equals the wanted address wins, whatever its mask. If its
  // interface has no address, the request ends there and no other route is tried.
  const RouteRow* chosen = nullptr;
  for (size_t i = 0; i < routes_->count() && !chosen; ++i)
    if (routes_->at(i)->destination == wanted) chosen = routes_->at(i);
  uint32_t address = 0;
  bool found = false;
  if (chosen) {
    if (const int result = address_of_interface(chosen->interface_index, &address, &status)) return result;
    found = true;
  } else {
    uint32_t best_mask = 0;
    for (size_t i = 0; i < routes_->count(); ++i) {
      const RouteRow& route = *routes_->at(i);
      if (route.mask <= best_mask || (route.destination & route.mask) != (wanted & route.mask)) continue;
      if (const int result = address_of_interface(route.interface_index, &address, &status)) return result;
      best_mask = route.mask;
      found = true;
    }
  }
  for (size_t i = 0; i < routes_->count() && !found; ++i)
    if (routes_->at(i)->destination == 0) {
      if (const int result = address_of_interface(routes_->at(i)->interface_index, &address, &status)) return result;
      found = true;
    }
  if (!found) return kErrSystem;
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(address >> 24),
                static_cast<int>(address >> 16 & 0xFF), static_cast<int>(address >> 8 & 0xFF),
                static_cast<int>(address & 0xFF));
  if (const int result = local->set(text, destination->protocol(), destination->port())) return result;
  *out = local.release();
  return kOk;
}

namespace {

// This lock guards the creation of the chooser, which the chooser's own lock_ cannot do.
struct ProcessChooser {
  std::mutex lock;
  std::unique_ptr<LocalAddressChooser> chooser;
};

ProcessChooser& process_chooser() {
  static ProcessChooser instance;
  return instance;
}

}  // namespace

int chooser_local_address_for(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) {
  ProcessChooser& p = process_chooser();
  std::lock_guard guard(p.lock);
  // Kept between calls, so the provider is bound once while the tables are read for each request.
  // After a failed allocation the pointer stays null and the next call tries again.
  if (!p.chooser) p.chooser.reset(new (std::nothrow) LocalAddressChooser);
  if (!p.chooser) return kErrNoMemory;
  return p.chooser->local_address_for(destination, out);
}

}  // namespace devlink
