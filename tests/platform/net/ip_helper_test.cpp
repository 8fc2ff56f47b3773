// IP Helper tables of this machine against getifaddrs, each read in two
// calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win/iphlpapi.h>
#include <win/snmp.h>
#include <win/windows.h>
#include <win/ws2tcpip.h>

#include "platform/net/system_interfaces.h"

namespace {

using qvtest::SystemInterface;

// The two-call protocol: a size answer first, then the filled block.
template <class Call>
std::unique_ptr<BYTE[]> TwoCalls(Call call, DWORD too_small) {
  // The null call yields the size, a buffer one byte short must fail and have the full size
  // written back, and the exact size must succeed. The sizes are compared between calls, so the
  // table must not change meanwhile. The error for a short buffer is a parameter because the
  // adapter calls and the table calls report different ones.
  ULONG size = 0;
  EXPECT_EQ(call(nullptr, &size), too_small);
  EXPECT_GT(size, 0u);
  ULONG short_size = size - 1;
  auto block = std::make_unique<BYTE[]>(size);
  EXPECT_EQ(call(block.get(), &short_size), too_small);
  EXPECT_EQ(short_size, size);
  EXPECT_EQ(call(block.get(), &size), static_cast<DWORD>(NO_ERROR));
  // The caller must keep the block while it walks the entries, since the casts and the links
  // between entries refer to this memory.
  return block;
}

// Gives an address as numeric text without its scope, so "fe80::1%2" becomes "fe80::1" and can be
// compared with the system's list. Without a '%', find gives npos and the whole text is kept.
std::string Numeric(const sockaddr* address) {
  char text[NI_MAXHOST];
  const int length = address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  EXPECT_EQ(getnameinfo(address, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST), 0);
  std::string out = text;
  return out.substr(0, out.find('%'));
}

// Starts Winsock, which the name functions need, and takes a fresh list of the system's interfaces
// for each test. The tests compare the tables with that list, so an empty one stops them early
// instead of letting loops pass without comparing anything.
class IpHelper : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    system_ = qvtest::SystemInterfaces();
    ASSERT_FALSE(system_.empty());
  }
  void TearDown() override { WSACleanup(); }
  // The pointer refers to an element of system_ and holds while that vector is unchanged; an
  // unknown name gives null.
  const SystemInterface* Named(const char* name) const {
    for (const auto& entry : system_)
      if (entry.name == name) return &entry;
    return nullptr;
  }
  std::vector<SystemInterface> system_;
};

TEST_F(IpHelper, AdaptersInfoListsEveryInterfaceWithItsIPv4Addresses) {
  const auto block =
      TwoCalls([](BYTE* b, ULONG* s) { return GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(b), s); },
               ERROR_BUFFER_OVERFLOW);
  size_t count = 0;
  // Each adapter must be known by name, and the count taken along the way must equal the number of
  // system interfaces, so a shortened list fails too.
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_INFO*>(block.get()); adapter;
       adapter = adapter->Next, ++count) {
    const SystemInterface* system = Named(adapter->AdapterName);
    ASSERT_NE(system, nullptr) << adapter->AdapterName;
    EXPECT_EQ(adapter->Index, system->index);
    EXPECT_EQ(adapter->Type == MIB_IF_TYPE_LOOPBACK, system->loopback);
    std::vector<std::string> addresses;
    for (const IP_ADDR_STRING* a = &adapter->IpAddressList; a; a = a->Next) addresses.push_back(a->IpAddress.String);
    EXPECT_EQ(addresses, system->ipv4.empty() ? std::vector<std::string>{"0.0.0.0"} : system->ipv4);
    if (!system->mac.empty() && adapter->AddressLength >= 6) {
      // Six pairs of digits, five dashes and the NUL make 18.
      char mac[18];
      std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-%02X-%02X-%02X", adapter->Address[0], adapter->Address[1],
                    adapter->Address[2], adapter->Address[3], adapter->Address[4], adapter->Address[5]);
      EXPECT_EQ(mac, system->mac);
    }
  }
  EXPECT_EQ(count, system_.size());
  EXPECT_EQ(GetAdaptersInfo(nullptr, nullptr), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
}

TEST_F(IpHelper, AdaptersAddressesGiveTheUnicastAddressesOfTheFamily) {
  for (const ULONG family : {ULONG{AF_INET}, ULONG{AF_INET6}}) {
    const auto block = TwoCalls(
        [family](BYTE* b, ULONG* s) {
          // 0x1E includes bit 0x10, on which the prefix check below depends.
          return GetAdaptersAddresses(family, 0x1E, nullptr, reinterpret_cast<PIP_ADAPTER_ADDRESSES>(b), s);
        },
        ERROR_BUFFER_OVERFLOW);
    for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(block.get()); adapter; adapter = adapter->Next) {
      const SystemInterface* system = Named(adapter->AdapterName);
      ASSERT_NE(system, nullptr);
      // The index is expected in this field in the IPv4 round as well as in the IPv6 one.
      EXPECT_EQ(adapter->Ipv6IfIndex, system->index);
      EXPECT_EQ(adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK, system->loopback);
      EXPECT_EQ(std::u16string(adapter->FriendlyName), std::u16string(system->name.begin(), system->name.end()));
      std::vector<std::string> addresses;
      for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
        EXPECT_EQ(unicast->Address.lpSockaddr->sa_family, static_cast<u_short>(family));
        addresses.push_back(Numeric(unicast->Address.lpSockaddr));
      }
      // The comparison includes order: addresses must come in the order in which the system list
      // holds them.
      EXPECT_EQ(addresses, family == AF_INET ? system->ipv4 : system->ipv6);
      EXPECT_EQ(adapter->FirstUnicastAddress != nullptr, adapter->FirstPrefix != nullptr);  // flag 0x10
    }
  }
  ULONG size = 0;
  // 10 is the Linux number of AF_INET6; the Windows one is 23, so this family is refused.
  EXPECT_EQ(GetAdaptersAddresses(10, 0, nullptr, nullptr, &size), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
}

TEST_F(IpHelper, BestInterfaceOfTheLoopbackIsTheLoopback) {
  const SystemInterface* loopback = nullptr;
  for (const auto& entry : system_)
    if (entry.loopback) loopback = &entry;
  ASSERT_NE(loopback, nullptr);
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
  DWORD index = 0;
  ASSERT_EQ(GetBestInterfaceEx(reinterpret_cast<sockaddr*>(&v4), &index), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(index, loopback->index);
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  // Setting the last of the sixteen bytes gives ::1.
  v6.sin6_addr.u.Byte[15] = 1;
  // A machine may have IPv6 turned off on its loopback, and then there is no interface to expect.
  if (!loopback->ipv6.empty()) {
    ASSERT_EQ(GetBestInterfaceEx(reinterpret_cast<sockaddr*>(&v6), &index), static_cast<DWORD>(NO_ERROR));
    EXPECT_EQ(index, loopback->index);
  }
  EXPECT_EQ(GetBestInterfaceEx(nullptr, &index), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(IpHelper, MibTablesInTwoCallsAndInOrder) {
  // These tables report a short buffer with ERROR_INSUFFICIENT_BUFFER, unlike the adapter calls
  // above.
  const auto addresses =
      TwoCalls([](BYTE* b, ULONG* s) { return GetIpAddrTable(reinterpret_cast<PMIB_IPADDRTABLE>(b), s, TRUE); },
               ERROR_INSUFFICIENT_BUFFER);
  const auto* address_table = reinterpret_cast<const MIB_IPADDRTABLE*>(addresses.get());
  size_t system_count = 0;
  for (const auto& entry : system_) system_count += entry.ipv4.size();
  ASSERT_EQ(address_table->dwNumEntries, system_count);
  // The rows follow the 4-byte entry count directly.
  const auto* address_rows = reinterpret_cast<const MIB_IPADDRROW*>(addresses.get() + 4);
  for (DWORD i = 1; i < address_table->dwNumEntries; ++i)
    EXPECT_LT(ntohl(address_rows[i - 1].dwAddr), ntohl(address_rows[i].dwAddr));

  const auto routes =
      TwoCalls([](BYTE* b, ULONG* s) { return GetIpForwardTable(reinterpret_cast<PMIB_IPFORWARDTABLE>(b), s, TRUE); },
               ERROR_INSUFFICIENT_BUFFER);
  const auto* route_table = reinterpret_cast<const MIB_IPFORWARDTABLE*>(routes.get());
  const auto* route_rows = reinterpret_cast<const MIB_IPFORWARDROW*>(routes.get() + 4);
  bool loopback_network = false;
  for (DWORD i = 0; i < route_table->dwNumEntries; ++i) {
    if (i) {
      // Equal neighbours are allowed here, unlike for addresses, because several routes can share
      // a destination.
      EXPECT_LE(ntohl(route_rows[i - 1].dwForwardDest), ntohl(route_rows[i].dwForwardDest));
    }
    loopback_network |=
        route_rows[i].dwForwardDest == inet_addr("127.0.0.0") && route_rows[i].dwForwardMask == inet_addr("255.0.0.0");
  }
  EXPECT_TRUE(loopback_network);

  const auto interfaces =
      TwoCalls([](BYTE* b, ULONG* s) { return GetIfTable(reinterpret_cast<PMIB_IFTABLE>(b), s, TRUE); },
               ERROR_INSUFFICIENT_BUFFER);
  const auto* interface_table = reinterpret_cast<const MIB_IFTABLE*>(interfaces.get());
  ASSERT_EQ(interface_table->dwNumEntries, system_.size());
  const auto* interface_rows = reinterpret_cast<const MIB_IFROW*>(interfaces.get() + 4);
  for (DWORD i = 0; i < interface_table->dwNumEntries; ++i) {
    // The description is taken by its length, not up to a NUL. Passing c_str() to the search then
    // cuts it at the first NUL, so the name is found whether or not the length counts one.
    const std::string description(reinterpret_cast<const char*>(interface_rows[i].bDescr),
                                  interface_rows[i].dwDescrLen);
    ASSERT_NE(Named(description.c_str()), nullptr);
    EXPECT_EQ(interface_rows[i].dwIndex, Named(description.c_str())->index);
  }
  DWORD count = 0;
  EXPECT_EQ(GetNumberOfInterfaces(&count), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(count, system_.size());
}

// A GETNEXT walk of one column through the built-in extension agent.
std::vector<LONG> WalkIntegers(std::vector<UINT> column) {
  auto query = reinterpret_cast<BOOL (*)(BYTE, SnmpVarBindList*, AsnInteger32*, AsnInteger32*)>(
      GetProcAddress(LoadLibraryW(u"inetmib1.dll"), "SnmpExtensionQuery"));
  SnmpVarBind binding{};
  binding.name.idLength = static_cast<UINT>(column.size());
  // The name comes from the SNMP allocator because the agent may replace it during a query, and
  // whatever is there at the end is released with SnmpUtilMemFree.
  binding.name.ids = static_cast<UINT*>(SnmpUtilMemAlloc(binding.name.idLength * sizeof(UINT)));
  std::copy(column.begin(), column.end(), binding.name.ids);
  binding.value.asnType = ASN_NULL;
  SnmpVarBindList list{&binding, 1};
  std::vector<LONG> values;
  // The binding is both question and answer: the name written by one call is where the next
  // GETNEXT starts.
  for (;;) {
    AsnInteger32 status = 0, index = 0;
    EXPECT_TRUE(query(SNMP_PDU_GETNEXT, &list, &status, &index));
    if (status) {
      EXPECT_EQ(status, SNMP_ERRORSTATUS_NOSUCHNAME);  // the end of the view
      break;
    }
    // An answer belongs to the column if it is longer and begins with it. For a ten-part column,
    // eleven parts with the same first ten are kept; a changed tenth part means the walk has moved
    // on.
    if (binding.name.idLength <= column.size() || !std::equal(column.begin(), column.end(), binding.name.ids)) break;
    values.push_back(binding.value.asnValue.number);
  }
  SnmpUtilMemFree(binding.name.ids);
  // The answer that ended the walk may be a string from another column, whose bytes need freeing;
  // integers and nulls own no memory.
  if (binding.value.asnType != ASN_INTEGER && binding.value.asnType != ASN_NULL)
    SnmpUtilMemFree(binding.value.asnValue.string.stream);
  return values;
}

TEST_F(IpHelper, ExtensionAgentWalksTheInterfaceIndexes) {
  std::vector<LONG> expected;
  for (const auto& entry : system_) expected.push_back(static_cast<LONG>(entry.index));
  // GETNEXT answers in ascending order, while the system list need not be sorted.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(WalkIntegers({1, 3, 6, 1, 2, 1, 2, 2, 1, 1}), expected);
  EXPECT_EQ(WalkIntegers({1, 3, 6, 1, 2, 1, 4, 21, 1, 11, 255, 255, 255, 255}), std::vector<LONG>{});
}

}  // namespace
