// ExtensionAgentProvider: the host's IPv4 tables through the MIB-II SNMP
// extension agent ("inetmib1.dll"), walked column by column with GETNEXT
// over ifNumber, ifTable, ipAddrTable and ipRouteTable.
#pragma once

#include <win/snmp.h>

#include <initializer_list>

#include "devlink/snmp/binding/library_binding.h"
#include "devlink/snmp/transport/local_table_provider.h"

namespace devlink {

class ExtensionAgentProvider final : public LibraryBinding, public ILocalTableProvider {
 public:
  struct Functions {
    BOOL (*SnmpExtensionInit)(DWORD, HANDLE*, AsnObjectIdentifier*) = nullptr;
    BOOL (*SnmpExtensionInitEx)(AsnObjectIdentifier*) = nullptr;
    BOOL (*SnmpExtensionQuery)(BYTE, SnmpVarBindList*, AsnInteger32*, AsnInteger32*) = nullptr;
    BOOL(*SnmpExtensionTrap)
    (AsnObjectIdentifier*, AsnInteger32*, AsnInteger32*, AsnTimeticks*, SnmpVarBindList*) = nullptr;
  };

  // The MIB-II columns by the numbers of the query lists; kEndOfColumns ends
  // a list.
  enum Column : int {
    kIfNumber = 1,
    kIfIndex,
    kIfDescr,
    kIfType,
    kIpAdEntAddr,
    kIpAdEntIfIndex,
    kIpAdEntNetMask,
    kIpAdEntBcastAddr,
    kIpRouteDest,
    kIpRouteIfIndex,
    kIpRouteNextHop,
    kIpRouteType,
    kIpRouteMask,
    kEndOfColumns,
  };

  ExtensionAgentProvider() = default;
  // Test seam: a provider over an agent's entry points, without a library.
  explicit ExtensionAgentProvider(const Functions& functions) : functions_(functions) {}

  RowList<RouteRow>* get_route_table(int* status) override;
  int get_interface_count(int* status) override;
  RowList<InterfaceRow>* get_interface_table(int* status) override;
  RowList<AddressRow>* get_address_table(int* status) override;

 protected:
  const char* library_name() const override { return "inetmib1.dll"; }
  // All four entry points, then the agent's start (FALSE: kErrLibraryMissing).
  int bind_functions(HMODULE module) override;

 private:
  template <class Row, class Fill>
  RowList<Row>* walk(std::initializer_list<Column> columns, Fill fill, int* status);

  Functions functions_;
};

}  // namespace devlink
