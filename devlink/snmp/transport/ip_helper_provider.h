// IpHelperProvider: the host's IPv4 tables through the IP Helper library
// ("iphlpapi.dll"): GetIpForwardTable, GetIpAddrTable, GetIfTable and
// GetNumberOfInterfaces, each table asked for in sorted order.
#pragma once

#include <win/iphlpapi.h>

#include "devlink/snmp/binding/library_binding.h"
#include "devlink/snmp/transport/local_table_provider.h"

namespace devlink {

class IpHelperProvider final : public LibraryBinding, public ILocalTableProvider {
 public:
  struct Functions {
    DWORD (*GetIpForwardTable)(PMIB_IPFORWARDTABLE, ULONG*, BOOL) = nullptr;
    DWORD (*GetNumberOfInterfaces)(PDWORD) = nullptr;
    DWORD (*GetIfTable)(PMIB_IFTABLE, ULONG*, BOOL) = nullptr;
    DWORD (*GetIpAddrTable)(PMIB_IPADDRTABLE, ULONG*, BOOL) = nullptr;
  };

  RowList<RouteRow>* get_route_table(int* status) override;
  int get_interface_count(int* status) override;
  RowList<InterfaceRow>* get_interface_table(int* status) override;
  RowList<AddressRow>* get_address_table(int* status) override;

 protected:
  const char* library_name() const override { return "iphlpapi.dll"; }
  // The first missing function gives kErrLibraryMissing.
  int bind_functions(HMODULE module) override;

 private:
  Functions functions_;
};

}  // namespace devlink
