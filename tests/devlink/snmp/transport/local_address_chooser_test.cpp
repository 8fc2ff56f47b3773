// The local IPv4 tables and the choice of the local address for a
// destination: over hand-made tables, over a fake extension agent, and over
// this machine's tables through both providers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/extension_agent_provider.h"
#include "devlink/snmp/transport/ip_helper_provider.h"
#include "devlink/snmp/transport/local_address_chooser.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"

namespace devlink {
namespace {

// Packs four octets with the first one highest, so ip(10, 0, 0, 5) is 0x0A000005. Masks can then
// be applied with a plain bitwise and.
constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; }

// Stands in for the system's tables. A test edits the two vectors before it moves the provider
// into a chooser. The interface table stays empty, which shows that the choice of an address rests
// on routes and addresses alone.
class TableProvider final : public ILocalTableProvider {
 public:
  std::vector<RouteRow> routes;
  std::vector<AddressRow> addresses;

  RowList<RouteRow>* get_route_table(int* status) override { return copy(routes, status); }
  int get_interface_count(int* status) override {
    put_status(status, kOk);
    return 0;
  }
  RowList<InterfaceRow>* get_interface_table(int* status) override { return copy(std::vector<InterfaceRow>{}, status); }
  RowList<AddressRow>* get_address_table(int* status) override { return copy(addresses, status); }

 private:
  // Builds a new list with its own copy of each row, so the caller can free the result while the
  // vectors stay intact for the next lookup.
  template <class Row>
  RowList<Row>* copy(const std::vector<Row>& rows, int* status) {
    RowList<Row>* list = RowList<Row>::create(status);
    for (const Row& row : rows) list->push_back(new Row(row));
    return list;
  }
};

std::unique_ptr<TableProvider> sample_tables() {
  auto tables = std::make_unique<TableProvider>();
  tables->routes = {{0, 0, ip(10, 0, 0, 1), 4, 1},
                    {ip(192, 168, 0, 0), ip(255, 255, 0, 0), 0, 3, 2},
                    {ip(192, 168, 10, 0), ip(255, 255, 255, 0), 0, 3, 3}};
  tables->addresses = {{1, ip(255, 0, 0, 0), 1, ip(10, 0, 0, 5)},
                       {2, ip(255, 255, 0, 0), 1, ip(192, 168, 1, 5)},
                       {3, ip(255, 255, 255, 0), 1, ip(192, 168, 10, 5)}};
  return tables;
}

// The chooser's answer for a destination text: the local text, or the status.
std::string answer(LocalAddressChooser& chooser, const char* destination_text) {
  int status = 0;
  PmcAddressPtr destination(create_network_address_from_text(destination_text, 161, &status));
  // Text that yields no address is set on an empty one all the same, so the chooser itself has to
  // judge it and the test sees its status.
  if (!destination) {
    destination.reset(create_network_address());
    destination->set(destination_text, 1, 161);
  }
  IPmcNetworkAddress* raw = nullptr;
  status = chooser.local_address_for(destination.get(), &raw);
  if (status) return "status " + std::to_string(status);
  PmcAddressPtr local(raw);
  // The local address takes over the port of the destination.
  EXPECT_EQ(local->port(), 161);
  return local->host_text();
}

TEST(LocalAddressChooser, ExactRouteThenLongestMaskThenDefault) {
  LocalAddressChooser chooser(sample_tables());
  EXPECT_EQ(answer(chooser, "192.168.10.20"), "192.168.10.5");
  EXPECT_EQ(answer(chooser, "192.168.200.1"), "192.168.1.5");
  EXPECT_EQ(answer(chooser, "8.8.8.8"), "10.0.0.5");
  // Addresses of another family give -5, while text that is no address at all gives -2.
  EXPECT_EQ(answer(chooser, "::1"), "status -5");
  EXPECT_EQ(answer(chooser, "printer.example"), "status -2");
  EXPECT_EQ(answer(chooser, "00000001:0080c7123456"), "status -5");

  auto tables = sample_tables();
  tables->routes.push_back({ip(192, 168, 10, 20), ip(255, 255, 0, 0), 0, 3, 1});  // exact, shorter mask
  LocalAddressChooser exact(std::move(tables));
  // The new route names the host itself, so it beats the 24-bit route despite its shorter mask,
  // and its interface 1 has the address 10.0.0.5.
  EXPECT_EQ(answer(exact, "192.168.10.20"), "10.0.0.5");
}

TEST(LocalAddressChooser, RouteWithoutAddressRowAndNoRoute) {
  auto tables = sample_tables();
  tables->addresses.pop_back();  // interface 3 has no address
  LocalAddressChooser missing(std::move(tables));
  // The 24-bit route is still chosen, and the lookup fails at its interface. It does not fall back
  // to the wider routes, whose interfaces do have addresses.
  EXPECT_EQ(answer(missing, "192.168.10.20"), "status -2");
  auto no_default = sample_tables();
  no_default->routes.erase(no_default->routes.begin());
  LocalAddressChooser unreachable(std::move(no_default));
  // Without the default no route covers the destination, which has a code of its own.
  EXPECT_EQ(answer(unreachable, "8.8.8.8"), "status -1");
}

TEST(LocalAddressChooser, TablesNeedAProvider) {
  LocalAddressChooser chooser;
  int status = 0;
  EXPECT_EQ(chooser.get_route_table(&status), nullptr);
  EXPECT_EQ(status, kErrNotBound);
  // The count is 0 here as it would be on a machine without interfaces, so only the status tells
  // the two apart.
  EXPECT_EQ(chooser.get_interface_count(&status), 0);
  EXPECT_EQ(status, kErrNotBound);
  EXPECT_EQ(chooser.choose_provider(5), kErrInvalidArg);
}

// A fake extension agent: one route row, then (by mode) the end of its
// view, the same row again, or an ancestor of the column.
struct FakeAgent {
  // The modes are three ways in which a walk can fail to advance: an error with unchanged names,
  // the same names once more, and a name that sorts before the one asked for.
  enum Mode { kEndOfView, kRepeat, kAncestor } mode = kEndOfView;
  int queries = 0;
};
// The query is a plain function without a context argument, so its state has to be global. The
// test resets it before each walk.
FakeAgent agent;

// The binding owns its name, so the old one is freed first, and both steps use the SNMP utility
// allocator to match whoever frees the binding later. The length counts sub-identifiers, not
// bytes.
void set_name(SnmpVarBind& binding, std::vector<UINT> name) {
  SnmpUtilMemFree(binding.name.ids);
  binding.name.ids = static_cast<UINT*>(SnmpUtilMemAlloc(static_cast<UINT>(name.size() * sizeof(UINT))));
  std::copy(name.begin(), name.end(), binding.name.ids);
  binding.name.idLength = static_cast<UINT>(name.size());
}

void set_address(AsnAny& value, uint32_t address) {
  // The value is a union, so its stream may be freed only while the type says that it holds an
  // address. After an integer the same bytes would be read as a pointer.
  if (value.asnType == ASN_IPADDRESS) SnmpUtilMemFree(value.asnValue.address.stream);
  value.asnType = ASN_IPADDRESS;
  value.asnValue.address.stream = static_cast<BYTE*>(SnmpUtilMemAlloc(4));
  for (int i = 0; i < 4; ++i) value.asnValue.address.stream[i] = static_cast<BYTE>(address >> (24 - 8 * i));
  value.asnValue.address.length = 4;
  // Marks the stream as allocated, so that the utility functions free it along with the value.
  value.asnValue.address.dynamic = TRUE;
}

BOOL fake_query(BYTE request, SnmpVarBindList* list, AsnInteger32* error_status, AsnInteger32* error_index) {
  EXPECT_EQ(request, SNMP_PDU_GETNEXT);
  ++agent.queries;
  *error_status = *error_index = 0;
  if (agent.queries > 1 && agent.mode == FakeAgent::kEndOfView) {
    *error_status = SNMP_ERRORSTATUS_NOSUCHNAME;  // the names stay as they were
    *error_index = 1;
    return TRUE;
  }
  const UINT columns[] = {1, 2, 7, 8, 11};
  for (UINT i = 0; i < list->len; ++i) {
    SnmpVarBind& binding = list->list[i];
    if (agent.queries > 1 && agent.mode == FakeAgent::kAncestor) {
      set_name(binding, {1, 3, 6, 1, 2, 1, 4, 21});
      continue;
    }
    // The last four numbers are the row's index, its destination 10.0.0.0. In the repeat mode the
    // second query gives this very name again.
    set_name(binding, {1, 3, 6, 1, 2, 1, 4, 21, 1, columns[i], 10, 0, 0, 0});
    if (columns[i] == 2 || columns[i] == 8) {
      binding.value.asnType = ASN_INTEGER;
      binding.value.asnValue.number = columns[i] == 2 ? 7 : 3;
    } else {
      set_address(binding.value, columns[i] == 1 ? ip(10, 0, 0, 0) : columns[i] == 7 ? 0 : ip(255, 0, 0, 0));
    }
  }
  return TRUE;
}

TEST(ExtensionAgentProvider, WalkEndsWhereTheAgentStopsMovingOn) {
  ExtensionAgentProvider::Functions functions;
  functions.SnmpExtensionQuery = fake_query;
  for (const auto mode : {FakeAgent::kEndOfView, FakeAgent::kRepeat, FakeAgent::kAncestor}) {
    agent = FakeAgent{mode, 0};
    ExtensionAgentProvider provider(functions);
    // Starts at a value the call does not return here, so kOk must have been written by it.
    int status = -99;
    RowListPtr<RouteRow> routes(provider.get_route_table(&status));
    ASSERT_EQ(status, kOk);
    ASSERT_EQ(routes->count(), 1u) << mode;
    // One query fetches the row and the second shows that the walk is over. A provider that missed
    // the lack of progress would add the row again or never stop.
    EXPECT_EQ(agent.queries, 2);
    const RouteRow& row = *routes->first();
    EXPECT_EQ(row.destination, ip(10, 0, 0, 0));
    EXPECT_EQ(row.mask, ip(255, 0, 0, 0));
    EXPECT_EQ(row.interface_index, 7);
    EXPECT_EQ(row.route_type, 3);
  }
  int status = 0;
  // Without a query function there is nothing to call, which is reported as a missing library.
  EXPECT_EQ(ExtensionAgentProvider(ExtensionAgentProvider::Functions{}).get_route_table(&status), nullptr);
  EXPECT_EQ(status, kErrLibraryMissing);
}

// Both readers of this machine's tables give the same rows.
TEST(LocalTables, BothProvidersReadTheSameMachineTables) {
  IpHelperProvider ip_helper;
  ExtensionAgentProvider extension_agent;
  ASSERT_EQ(ip_helper.initialize(), kOk);
  ASSERT_EQ(extension_agent.initialize(), kOk);
  int status = 0;
  RowListPtr<AddressRow> addresses(ip_helper.get_address_table(&status));
  RowListPtr<AddressRow> agent_addresses(extension_agent.get_address_table(&status));
  ASSERT_TRUE(addresses && agent_addresses);
  ASSERT_EQ(addresses->count(), agent_addresses->count());
  ASSERT_FALSE(addresses->is_empty());
  for (size_t i = 0; i < addresses->count(); ++i) {
    // Rows are compared by position, so both providers must also agree on the order.
    EXPECT_EQ(addresses->at(i)->address, agent_addresses->at(i)->address);
    EXPECT_EQ(addresses->at(i)->interface_index, agent_addresses->at(i)->interface_index);
    EXPECT_EQ(addresses->at(i)->mask, agent_addresses->at(i)->mask);
  }
  RowListPtr<InterfaceRow> interfaces(ip_helper.get_interface_table(&status));
  RowListPtr<InterfaceRow> agent_interfaces(extension_agent.get_interface_table(&status));
  ASSERT_TRUE(interfaces && agent_interfaces);
  ASSERT_EQ(interfaces->count(), agent_interfaces->count());
  for (size_t i = 0; i < interfaces->count(); ++i) {
    EXPECT_EQ(interfaces->at(i)->description, agent_interfaces->at(i)->description);
    EXPECT_EQ(interfaces->at(i)->interface_type, agent_interfaces->at(i)->interface_type);
  }
  EXPECT_EQ(ip_helper.get_interface_count(&status), static_cast<int>(interfaces->count()));
  EXPECT_EQ(extension_agent.get_interface_count(&status), static_cast<int>(interfaces->count()));
  RowListPtr<RouteRow> routes(ip_helper.get_route_table(&status));
  RowListPtr<RouteRow> agent_routes(extension_agent.get_route_table(&status));
  ASSERT_TRUE(routes && agent_routes);
  EXPECT_FALSE(agent_routes->is_empty());
  EXPECT_LE(agent_routes->count(), routes->count());  // one route per destination there

  // Each local address is reached through itself, by either provider.
  auto agent_provider = std::make_unique<ExtensionAgentProvider>();
  ASSERT_EQ(agent_provider->initialize(), kOk);
  LocalAddressChooser by_agent(std::move(agent_provider));
  // No provider is chosen here, yet the lookups below succeed: local_address_for finds one by
  // itself, while the table getters report kErrNotBound in that state.
  LocalAddressChooser chooser;
  for (size_t i = 0; i < addresses->count(); ++i) {
    const uint32_t a = addresses->at(i)->address;
    // Undoes the packing octet by octet. The shift binds tighter than the &, so a >> 16 & 255
    // takes the second octet.
    const std::string text = std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." +
                             std::to_string(a >> 8 & 255) + "." + std::to_string(a & 255);
    EXPECT_EQ(answer(chooser, text.c_str()), text);
    EXPECT_EQ(answer(by_agent, text.c_str()), text);
  }
}

}  // namespace
}  // namespace devlink
