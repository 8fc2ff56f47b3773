// The socket-library binding by name and the host network helper on this
// machine, checked against getifaddrs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <win/testing.h>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/npmc_ip_help_api.h"
#include "devlink/snmp/transport/npmc_socket_api.h"
#include "devlink/snmp/transport/pmc_host_network.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"
#include "platform/net/system_interfaces.h"

namespace devlink {
namespace {

using qvtest::SystemInterface;

// Decides which interfaces the IPv6 expectations count: loopback ones are out, and at least one
// address other than "::" is needed. An interface with no IPv6 address at all gives false too,
// since any_of over an empty list is false.
bool counted_ipv6(const SystemInterface& entry) {
  return !entry.loopback && std::any_of(entry.ipv6.begin(), entry.ipv6.end(), [](auto& a) { return a != "::"; });
}

// Restores the usual binding and variant after a test that changed them.
class Rebinding : public ::testing::Test {
 protected:
  // Runs after a failed assertion as well, so the binding a test swapped in does not reach the
  // next test. The provider is reset along with it, because its variant depends on the library
  // that was bound.
  void TearDown() override {
    NPmcSocketAPI::rebind_for_test({});
    reset_transport_provider_for_test();
  }
};

TEST_F(Rebinding, MissingEntriesFailTheBinding) {
  const HMODULE ip_helper = LoadLibraryW(u"iphlpapi.dll");
  // A real system library that lacks the wanted functions serves as the incomplete one:
  // iphlpapi.dll here for the socket binding, ws2_32.dll further down for the IP Helper binding.
  EXPECT_EQ(NPmcSocketAPI::set_api(ip_helper), kErrSystem);  // no "WSAStartup"
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(NPmcSocketAPI::ensure_loaded(), kOk);  // the failed binding changed nothing
  EXPECT_TRUE(NPmcSocketAPI::load());
  EXPECT_NE(NPmcSocketAPI::functions().getaddrinfo, nullptr);

  // The IP Helper binding keeps a missing function null and still succeeds.
  ASSERT_EQ(NPmcIpHelpAPI::load(), kOk);
  EXPECT_EQ(NPmcIpHelpAPI::set_api(LoadLibraryW(u"ws2_32.dll")), kOk);
  EXPECT_EQ(NPmcIpHelpAPI::functions().GetAdaptersInfo, nullptr);
  // Starts as true, so the false expected below must have been written by the call, which still
  // reports kOk.
  bool available = true;
  EXPECT_EQ(CPmcHostNetworkWs2().transport_available(IPmcNetworkAddress::kProtocolUdpIpv6, &available), kOk);
  EXPECT_FALSE(available);  // no GetAdaptersAddresses, no socket test
  // TearDown restores only the socket library and the provider, so the IP Helper binding has to be
  // put back here. Otherwise later tests would run with GetAdaptersInfo null.
  EXPECT_EQ(NPmcIpHelpAPI::set_api(ip_helper), kOk);
  EXPECT_NE(NPmcIpHelpAPI::functions().GetAdaptersInfo, nullptr);
}

TEST_F(Rebinding, Winsock11LibraryChoosesTheWs1Variant) {
  // The first name cannot be loaded, so the binding falls through to wsock32.dll. load() then
  // answers false while ensure_loaded() answers kOk: a library is bound, but one without
  // getaddrinfo.
  NPmcSocketAPI::rebind_for_test({"ws2_32-missing.dll", "wsock32.dll"});
  // Comes after the rebinding, so that get_transport_provider() below chooses its variant from the
  // new library.
  reset_transport_provider_for_test();
  EXPECT_FALSE(NPmcSocketAPI::load());
  EXPECT_EQ(NPmcSocketAPI::ensure_loaded(), kOk);
  EXPECT_EQ(NPmcSocketAPI::functions().getaddrinfo, nullptr);
  EXPECT_NE(dynamic_cast<CPmcHostNetworkWs1*>(get_transport_provider()), nullptr);
  int status = 0;
  // The Ws1 variant does not read IPv6 text, so no object is made and the status is kErrNoData.
  EXPECT_EQ(create_network_address_from_text("::1", 161, &status), nullptr);
  EXPECT_EQ(status, kErrNoData);
  PmcAddressPtr address(create_network_address_from_text("010.001.002.003", 161, &status));
  ASSERT_EQ(status, kOk);
  EXPECT_EQ(address->normalize(), kOk);
  EXPECT_STREQ(address->host_text(), "10.1.2.3");
  EXPECT_EQ(NPmcSocketAPI::start_v11(), kOk);
  NPmcSocketAPI::cleanup();
}

TEST_F(Rebinding, NoSocketLibrary) {
  NPmcSocketAPI::rebind_for_test({"missing.dll"});
  EXPECT_FALSE(NPmcSocketAPI::load());
  EXPECT_EQ(NPmcSocketAPI::ensure_loaded(), kErrLibraryMissing);
  EXPECT_EQ(NPmcSocketAPI::start_v22(), kErrLibraryMissing);
  int kind = 0;
  // Even a plain IPv4 text needs the socket library to be classified, so the missing library is
  // reported instead of a kind.
  EXPECT_EQ(CPmcHostNetworkWs2().address_kind("10.0.0.5", &kind), kErrLibraryMissing);
  NPmcSocketAPI::cleanup();  // nothing loaded: nothing to do
}

// Compares the provider with the interface list that the test support reads from the system. It
// needs the usual binding in place: the assertion in SetUp stops a test whose provider is not the
// Ws2 variant. host_ is borrowed and is not released here.
class HostNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    system_ = qvtest::SystemInterfaces();
    host_ = get_transport_provider();
    ASSERT_NE(dynamic_cast<CPmcHostNetworkWs2*>(host_), nullptr);
  }
  void TearDown() override { qvtest::Reset(); }

  std::vector<SystemInterface> system_;
  IPmcHostNetwork* host_ = nullptr;
};

TEST_F(HostNetwork, TransportsAndCountsOfThisMachine) {
  const bool ipv4 = std::any_of(system_.begin(), system_.end(), [](auto& e) {
    return !e.loopback && std::any_of(e.ipv4.begin(), e.ipv4.end(), [](auto& a) { return a != "0.0.0.0"; });
  });
  const bool ipv6 = std::any_of(system_.begin(), system_.end(), counted_ipv6);
  // Protocols 2, 3 and 0 are answered with kOk and false, not with an error. Only 1 and 4 depend
  // on the addresses this machine has.
  const struct {
    int protocol;
    bool available;
  } cases[] = {{1, ipv4}, {4, ipv6}, {2, false}, {3, false}, {0, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so an output that is never written fails the
    // check.
    bool available = !c.available;
    EXPECT_EQ(host_->transport_available(c.protocol, &available), kOk);
    EXPECT_EQ(available, c.available) << c.protocol;
  }
  EXPECT_EQ(host_->transport_available(1, nullptr), kErrInvalidArg);
  int count = -1;
  ASSERT_EQ(host_->interface_count(1, &count), kOk);
  // The IPv4 count takes every interface that is not loopback, even one without an address, while
  // the IPv6 count needs a usable address. With one IPv4-only interface and one without addresses,
  // the counts are 2 for protocol 1 and 0 for protocol 4.
  EXPECT_EQ(count, std::count_if(system_.begin(), system_.end(), [](auto& e) { return !e.loopback; }));
  ASSERT_EQ(host_->interface_count(4, &count), kOk);
  EXPECT_EQ(count, std::count_if(system_.begin(), system_.end(), counted_ipv6));
  // Unlike transport_available, which answers false for protocol 2, counting its interfaces is an
  // invalid argument.
  EXPECT_EQ(host_->interface_count(2, &count), kErrInvalidArg);
}

TEST_F(HostNetwork, MacAddressesByAdapterAddress) {
  for (const auto& entry : system_) {
    if (entry.loopback || entry.mac.empty()) continue;
    SCOPED_TRACE(entry.name);
    std::unique_ptr<CPmsByteString> mac;
    // Only the first IPv4 address of an interface is looked up, but each of its IPv6 addresses is.
    if (!entry.ipv4.empty()) {
      ASSERT_EQ(host_->interface_mac(1, entry.ipv4[0].c_str(), &mac), kOk);
      EXPECT_STREQ(mac->c_str(), entry.mac.c_str());
    }
    for (const auto& ipv6 : entry.ipv6) {
      ASSERT_EQ(host_->interface_mac(4, ipv6.c_str(), &mac), kOk) << ipv6;
      EXPECT_STREQ(mac->c_str(), entry.mac.c_str());
    }
    std::string lower = entry.mac;
    // The lowered copy shows that is_local_mac ignores case. The lambda takes unsigned char
    // because std::tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    bool local = false;
    EXPECT_EQ(host_->is_local_mac(lower.c_str(), &local), kOk);
    EXPECT_TRUE(local);
  }
  std::unique_ptr<CPmsByteString> mac;
  // This address comes from a block reserved for documentation, so no adapter is expected to have
  // it.
  EXPECT_EQ(host_->interface_mac(1, "203.0.113.77", &mac), kErrNoData);
  EXPECT_EQ(host_->interface_mac(1, "127.0.0.1", &mac), kErrNoData);  // loopback adapters are skipped
  EXPECT_EQ(host_->interface_mac(2, "", &mac), kErrInvalidArg);
  bool local = true;
  // Text that is no MAC address is simply not local: the call succeeds and turns the preset true
  // into false.
  EXPECT_EQ(host_->is_local_mac("not-a-mac", &local), kOk);
  EXPECT_FALSE(local);
}

TEST_F(HostNetwork, LocalAddressForADestination) {
  int status = 0;
  for (const char* loopback : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(loopback);
    PmcAddressPtr destination(create_network_address_from_text(loopback, 161, &status));
    IPmcNetworkAddress* raw = nullptr;
    ASSERT_EQ(host_->local_address_for(destination.get(), &raw), kOk);
    // The caller owns the returned address, so the raw pointer goes straight into a smart pointer.
    PmcAddressPtr local(raw);
    EXPECT_STREQ(local->host_text(), loopback);
    EXPECT_EQ(local->protocol(), destination->protocol());
    // The local address takes over the destination's port, not one the system picked for a socket.
    EXPECT_EQ(local->port(), 161);
  }
  for (const auto& entry : system_)
    for (const auto& address : entry.ipv4) {
      PmcAddressPtr destination(create_network_address_from_text(address.c_str(), 0, &status));
      IPmcNetworkAddress* raw = nullptr;
      ASSERT_EQ(host_->local_address_for(destination.get(), &raw), kOk) << address;
      // The temporary pointer lives until the end of the full expression, so host_text() stays
      // valid during the comparison.
      EXPECT_STREQ(PmcAddressPtr(raw)->host_text(), address.c_str());  // the host route of a local address
    }
  PmcAddressPtr ipx(create_network_address_from_text("00000001:0080c7123456", 0, &status));
  IPmcNetworkAddress* raw = nullptr;
  // An IPX destination is a valid address without support here, hence kErrNotSupported; an address
  // with no host is an invalid argument. local_host_address draws the same line between protocol 2
  // and the unknown 7.
  EXPECT_EQ(host_->local_address_for(ipx.get(), &raw), kErrNotSupported);
  PmcAddressPtr none(create_network_address());
  EXPECT_EQ(host_->local_address_for(none.get(), &raw), kErrInvalidArg);
  EXPECT_EQ(host_->local_host_address(2, &raw), kErrNotSupported);
  EXPECT_EQ(host_->local_host_address(7, &raw), kErrInvalidArg);
}

TEST_F(HostNetwork, NameLookupsGoThroughTheHostTable) {
  qvtest::SetHostAddresses("printer.test", {"10.0.0.5", "2001:db8::1"});
  IPmcAddressList* raw = nullptr;
  ASSERT_EQ(host_->resolve_name("printer.test", &raw), kOk);
  PmsPtr<IPmcAddressList> list(raw);
  ASSERT_EQ(list->count(), 2u);
  PmsListCursor<IPmcNetworkAddress> cursor(list.get());
  EXPECT_STREQ(cursor.current()->host_text(), "10.0.0.5");
  EXPECT_EQ(cursor.current()->protocol(), IPmcNetworkAddress::kProtocolUdpIpv4);
  cursor.advance();
  EXPECT_STREQ(cursor.current()->host_text(), "2001:db8::1");
  EXPECT_EQ(cursor.current()->protocol(), IPmcNetworkAddress::kProtocolUdpIpv6);
  // raw can be reused because the first list already belongs to the smart pointer. The Ws1 variant
  // leaves out the IPv6 entry, so one of the two addresses remains.
  ASSERT_EQ(CPmcHostNetworkWs1().resolve_name("printer.test", &raw), kOk);
  PmsPtr<IPmcAddressList> ipv4_only(raw);
  EXPECT_EQ(ipv4_only->count(), 1u);
  std::unique_ptr<CPmsByteString> name;
  ASSERT_EQ(host_->reverse_lookup("10.0.0.5", &name), kOk);
  EXPECT_STREQ(name->c_str(), "printer.test");
  ASSERT_EQ(CPmcHostNetworkWs1().reverse_lookup("10.0.0.5", &name), kOk);
  EXPECT_STREQ(name->c_str(), "printer.test");
  qvtest::SetHostAddresses("unknown.test", {});
  EXPECT_EQ(host_->resolve_name("unknown.test", &raw), kErrSystem);
  uint16_t port = 0;
  EXPECT_EQ(CPmcHostNetworkWs1().service_port("snmp", 1, &port), kOk);
  EXPECT_EQ(port, 161);
  // A service given as digits is taken as the port number itself, so "162" yields 162, while
  // "snmp" above is looked up by name.
  EXPECT_EQ(host_->service_port("162", 1, &port), kOk);
  EXPECT_EQ(port, 162);
}

}  // namespace
}  // namespace devlink
