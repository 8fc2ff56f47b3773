// IP Helper over the system's interface list and IPv4 routes. Each answer is
// built as one block whose pointers already point into the caller's buffer,
// then copied there whole when it fits.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <win/iphlpapi.h>
#include <win/ws2tcpip.h>

#include "net/interface_list.h"

namespace {

using qvplat::AddressFamily;
using qvplat::HostAddress;
using qvplat::NetworkInterface;

// A block laid out for the address `target`: offsets into bytes become
// pointers into the target once the bytes are copied there.
class Block {
 public:
  // The target may be null, as in a size query; it is then only a number to add offsets to, and
  // CopyTo copies nothing.
  explicit Block(void* target) : target_(reinterpret_cast<std::uintptr_t>(target)) {}

  // Room for count objects of T, zero-filled; answers the offset.
  template <class T>
  size_t Add(size_t count = 1) {
    // Rounds the end up to the alignment of T: with 13 bytes used and an alignment of 8, (13 + 7)
    // / 8 * 8 gives 16. The offset is aligned from the start of the block, so the caller's buffer
    // has to be aligned as well.
    const size_t offset = (bytes_.size() + alignof(T) - 1) / alignof(T) * alignof(T);
    // Growing can move the bytes, which invalidates references got from At. That is why the
    // builders below keep offsets and call At again after an Add.
    bytes_.resize(offset + sizeof(T) * count);
    return offset;
  }
  template <class T>
  T& At(size_t offset) {
    return *reinterpret_cast<T*>(bytes_.data() + offset);
  }
  // Where the object at the offset will lie in the target.
  template <class T>
  T* Target(size_t offset) const {
    return reinterpret_cast<T*>(target_ + offset);
  }
  size_t AddText(const std::string& text) {
    // The extra char stays zero from Add and ends the text.
    const size_t offset = Add<char>(text.size() + 1);
    std::memcpy(bytes_.data() + offset, text.c_str(), text.size());
    return offset;
  }
  size_t AddWideText(const std::string& text) {
    const size_t offset = Add<WCHAR>(text.size() + 1);
    // One byte becomes one WCHAR. The cast to unsigned char keeps a byte such as 0xE9 at 0x00E9
    // instead of extending its sign.
    for (size_t i = 0; i < text.size(); ++i)
      At<WCHAR>(offset + i * sizeof(WCHAR)) = static_cast<unsigned char>(text[i]);
    return offset;
  }
  // The two-call protocol: the needed size when the buffer is missing or
  // too small, else the block copied into it.
  DWORD CopyTo(void* buffer, ULONG* size, DWORD too_small) const {
    if (!buffer || *size < bytes_.size()) {
      *size = static_cast<ULONG>(bytes_.size());
      return too_small;
    }
    // The pointers inside were worked out for the constructor's target, so the buffer has to be
    // that same address.
    std::memcpy(buffer, bytes_.data(), bytes_.size());
    return NO_ERROR;
  }

 private:
  std::uintptr_t target_;
  std::vector<BYTE> bytes_;
};

// Copies the first 4 bytes as they lie, so the word is in network order, ready for the IP Helper
// structures; meaningful for IPv4 addresses only.
std::uint32_t Word(const HostAddress& address) {
  std::uint32_t word = 0;
  std::memcpy(&word, address.bytes.data(), 4);
  return word;
}

std::string Dotted(std::uint32_t network_order) {
  HostAddress address;
  std::memcpy(address.bytes.data(), &network_order, 4);
  return qvplat::NumericText(address);
}

// At most size - 1 characters are copied and no terminator is forced, so the entry must be
// zero-filled beforehand. The chain pointer Next is left alone.
void SetAddressString(IP_ADDR_STRING& entry, std::uint32_t address, std::uint32_t mask) {
  std::strncpy(entry.IpAddress.String, Dotted(address).c_str(), sizeof entry.IpAddress.String - 1);
  std::strncpy(entry.IpMask.String, Dotted(mask).c_str(), sizeof entry.IpMask.String - 1);
}

// The order is kept, so the first IPv4 address found here is the one AddAdapterInfo puts into the
// entry itself.
std::vector<qvplat::InterfaceAddress> AddressesOf(const NetworkInterface& interface, AddressFamily family) {
  std::vector<qvplat::InterfaceAddress> out;
  for (const auto& address : interface.addresses)
    if (family == AddressFamily::any || address.address.family == family) out.push_back(address);
  return out;
}

void CopyText(const std::string& text, char* out, size_t size) {
  std::strncpy(out, text.c_str(), size - 1);
  out[size - 1] = '\0';
}

// The default gateway the routes give an interface, 0 without one.
std::uint32_t GatewayOf(const NetworkInterface& interface, const std::vector<qvplat::IPv4Route>& routes) {
  // A default route has both destination and mask 0; the first one listed for this interface is
  // taken.
  for (const auto& route : routes)
    if (route.interface_index == interface.index && route.destination == 0 && route.mask == 0) return route.next_hop;
  return 0;
}

// Reserves the entry first, fills a local copy and writes that into the block, then appends the
// further addresses. The caller links the entries through the returned offset.
size_t AddAdapterInfo(Block& block, const NetworkInterface& interface, const std::vector<qvplat::IPv4Route>& routes) {
  const size_t at = block.Add<IP_ADAPTER_INFO>();
  IP_ADAPTER_INFO info{};
  info.ComboIndex = info.Index = interface.index;
  CopyText(interface.name, info.AdapterName, sizeof info.AdapterName);
  CopyText(interface.name, info.Description, sizeof info.Description);
  info.AddressLength =
      static_cast<UINT>(std::min<size_t>(interface.hardware_address.size(), MAX_ADAPTER_ADDRESS_LENGTH));
  std::memcpy(info.Address, interface.hardware_address.data(), info.AddressLength);
  info.Type = interface.type;
  SetAddressString(info.GatewayList, GatewayOf(interface, routes), 0);
  // Without an IPv4 address, IpAddressList still holds one element, with address and mask 0.
  const auto addresses = AddressesOf(interface, AddressFamily::ipv4);
  SetAddressString(info.IpAddressList, addresses.empty() ? 0 : Word(addresses[0].address),
                   addresses.empty() ? 0 : Word(addresses[0].mask));
  block.At<IP_ADAPTER_INFO>(at) = info;
  // The further addresses follow the entry, chained behind the first.
  size_t previous = at + offsetof(IP_ADAPTER_INFO, IpAddressList);
  // With three addresses the chain runs from the entry's own IpAddressList to the second address
  // and on to the third, whose Next stays null from the zero fill.
  for (size_t i = 1; i < addresses.size(); ++i) {
    const size_t node = block.Add<IP_ADDR_STRING>();
    SetAddressString(block.At<IP_ADDR_STRING>(node), Word(addresses[i].address), Word(addresses[i].mask));
    block.At<IP_ADDR_STRING>(previous).Next = block.Target<IP_ADDR_STRING>(node);
    previous = node;
  }
  return at;
}

// The Windows socket address of a host address.
size_t AddSocketAddress(Block& block, const HostAddress& address, SOCKET_ADDRESS& out) {
  // The result in out must not lie in the block, because Add may move the block under it; the
  // callers pass a local and copy it in later. The pointer stored in it is already a target
  // address.
  if (address.family == AddressFamily::ipv6) {
    const size_t at = block.Add<sockaddr_in6>();
    sockaddr_in6& v6 = block.At<sockaddr_in6>(at);
    v6.sin6_family = AF_INET6;
    std::memcpy(v6.sin6_addr.u.Byte, address.bytes.data(), 16);
    v6.sin6_scope_id = address.scope_id;
    out = SOCKET_ADDRESS{block.Target<sockaddr>(at), static_cast<INT>(sizeof(sockaddr_in6))};
    return at;
  }
  const size_t at = block.Add<sockaddr_in>();
  sockaddr_in& v4 = block.At<sockaddr_in>(at);
  v4.sin_family = AF_INET;
  std::memcpy(&v4.sin_addr, address.bytes.data(), 4);
  out = SOCKET_ADDRESS{block.Target<sockaddr>(at), static_cast<INT>(sizeof(sockaddr_in))};
  return at;
}

HostAddress NetworkOf(const qvplat::InterfaceAddress& address) {
  HostAddress network = address.address;
  for (size_t i = 0; i < network.bytes.size(); ++i) network.bytes[i] &= address.mask.bytes[i];
  return network;
}

// Links the entries (unicast addresses, prefixes) in order from the adapter's field.
template <class Entry>
void LinkEntries(Block& block, const std::vector<size_t>& entries, size_t head, Entry* IP_ADAPTER_ADDRESSES::*field) {
  // The field then stays null from the zero fill, as does Next of the last entry below.
  if (entries.empty()) return;
  block.At<IP_ADAPTER_ADDRESSES>(head).*field = block.Target<Entry>(entries.front());
  for (size_t i = 1; i < entries.size(); ++i) block.At<Entry>(entries[i - 1]).Next = block.Target<Entry>(entries[i]);
}

// The adapter entry is reserved first, then the texts and address entries are appended, and only
// then is the entry filled in. A reference to it taken earlier would dangle as soon as an Add
// moved the block.
size_t AddAdapterAddresses(Block& block, const NetworkInterface& interface, AddressFamily family, ULONG flags) {
  const size_t at = block.Add<IP_ADAPTER_ADDRESSES>();
  const size_t name = block.AddText(interface.name);
  const size_t wide_name = block.AddWideText(interface.name);
  const size_t suffix = block.AddWideText("");
  std::vector<size_t> unicast, prefixes;
  const auto addresses = AddressesOf(interface, family);
  // Skipping is done by looping over an empty vector. Both arms of the conditional have one type,
  // and the loop keeps the result alive.
  for (const auto& address : flags& GAA_FLAG_SKIP_UNICAST ? decltype(addresses){} : addresses) {
    const size_t entry = block.Add<IP_ADAPTER_UNICAST_ADDRESS>();
    SOCKET_ADDRESS socket_address{};
    AddSocketAddress(block, address.address, socket_address);
    // Taken only after AddSocketAddress, which may move the block.
    IP_ADAPTER_UNICAST_ADDRESS& added = block.At<IP_ADAPTER_UNICAST_ADDRESS>(entry);
    added.Head.Length = sizeof added;
    added.Address = socket_address;
    added.PrefixOrigin = IpPrefixOriginManual;
    added.SuffixOrigin = IpSuffixOriginManual;
    added.DadState = IpDadStatePreferred;
    added.ValidLifetime = added.PreferredLifetime = added.LeaseLifetime = 0xFFFFFFFF;
    added.OnLinkPrefixLength = static_cast<BYTE>(address.prefix_length);
    unicast.push_back(entry);
  }
  // The prefixes come only on request and are derived from the same family-filtered addresses,
  // with the host bits cleared by NetworkOf.
  for (const auto& address : flags& GAA_FLAG_INCLUDE_PREFIX ? addresses : decltype(addresses){}) {
    const size_t entry = block.Add<IP_ADAPTER_PREFIX>();
    SOCKET_ADDRESS socket_address{};
    AddSocketAddress(block, NetworkOf(address), socket_address);
    IP_ADAPTER_PREFIX& added = block.At<IP_ADAPTER_PREFIX>(entry);
    added.Head.Length = sizeof added;
    added.Address = socket_address;
    added.PrefixLength = static_cast<ULONG>(address.prefix_length);
    prefixes.push_back(entry);
  }
  // No Add follows from here on, so this reference stays good to the end, through LinkEntries as
  // well.
  IP_ADAPTER_ADDRESSES& adapter = block.At<IP_ADAPTER_ADDRESSES>(at);
  adapter.Length = sizeof adapter;
  adapter.IfIndex = adapter.Ipv6IfIndex = interface.index;
  adapter.AdapterName = block.Target<char>(name);
  // The system's name serves as both texts, and the two pointers share one copy.
  adapter.Description = adapter.FriendlyName = block.Target<WCHAR>(wide_name);
  adapter.DnsSuffix = block.Target<WCHAR>(suffix);
  adapter.PhysicalAddressLength =
      static_cast<ULONG>(std::min<size_t>(interface.hardware_address.size(), MAX_ADAPTER_ADDRESS_LENGTH));
  std::memcpy(adapter.PhysicalAddress, interface.hardware_address.data(), adapter.PhysicalAddressLength);
  adapter.Mtu = interface.mtu;
  adapter.IfType = interface.type;
  // An interface that is enabled but not running, for instance without a link, is reported down.
  adapter.OperStatus = interface.up && interface.running ? IfOperStatusUp : IfOperStatusDown;
  adapter.ZoneIndices[1] = adapter.ZoneIndices[2] = interface.index;  // interface and link scope
  adapter.Luid.Value = interface.index;
  LinkEntries(block, unicast, at, &IP_ADAPTER_ADDRESSES::FirstUnicastAddress);
  LinkEntries(block, prefixes, at, &IP_ADAPTER_ADDRESSES::FirstPrefix);
  return at;
}

std::uint32_t HostOrder(std::uint32_t network_order) { return ntohl(network_order); }

// The main routes, with the connected network and the host route of every
// local IPv4 address added where the system keeps them in other tables.
std::vector<MIB_IPFORWARDROW> ForwardRows() {
  std::vector<MIB_IPFORWARDROW> rows;
  auto add = [&](std::uint32_t destination, std::uint32_t mask, std::uint32_t next_hop, std::uint32_t index,
                 std::uint32_t metric) {
    // Next hop and metric do not count in this comparison, so of two rows with the same
    // destination, mask and interface the one added first wins.
    const bool known = std::any_of(rows.begin(), rows.end(), [&](const MIB_IPFORWARDROW& row) {
      return row.dwForwardDest == destination && row.dwForwardMask == mask && row.dwForwardIfIndex == index;
    });
    if (known) return;
    MIB_IPFORWARDROW row{};
    row.dwForwardDest = destination;
    row.dwForwardMask = mask;
    row.dwForwardNextHop = next_hop;
    row.dwForwardIfIndex = index;
    // A next hop of 0 means the destination is reached on the link itself.
    row.dwForwardType = next_hop ? MIB_IPROUTE_TYPE_INDIRECT : MIB_IPROUTE_TYPE_DIRECT;
    row.dwForwardProto = MIB_IPPROTO_NETMGMT;
    row.dwForwardMetric1 = metric;
    row.dwForwardMetric2 = row.dwForwardMetric3 = row.dwForwardMetric4 = row.dwForwardMetric5 = 0xFFFFFFFF;
    rows.push_back(row);
  };
  // The system's routes go in first, so that their next hops and metrics take precedence over the
  // rows derived below.
  for (const auto& route : qvplat::ListIPv4Routes())
    add(route.destination, route.mask, route.next_hop, route.interface_index, route.metric);
  for (const auto& interface : qvplat::ListInterfaces())
    for (const auto& address : AddressesOf(interface, AddressFamily::ipv4)) {
      add(Word(address.address) & Word(address.mask), Word(address.mask), 0, interface.index, 256);
      add(Word(address.address), 0xFFFFFFFF, 0, interface.index, 256);
    }
  return rows;
}

// A MIB table: the count, then the rows.
template <class Table, class Row>
DWORD CopyTable(const std::vector<Row>& rows, Table* table, ULONG* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  // Room for one row is asked for even when there are none, so an empty table also needs a buffer.
  const size_t needed = offsetof(Table, table) + sizeof(Row) * std::max<size_t>(rows.size(), 1);
  if (!table || *size < needed) {
    *size = static_cast<ULONG>(needed);
    return ERROR_INSUFFICIENT_BUFFER;
  }
  table->dwNumEntries = static_cast<DWORD>(rows.size());
  std::memcpy(reinterpret_cast<BYTE*>(table) + offsetof(Table, table), rows.data(), sizeof(Row) * rows.size());
  return NO_ERROR;
}

// A family outside these three gives nullopt, which GetAdaptersAddresses answers with
// ERROR_INVALID_PARAMETER.
std::optional<AddressFamily> FamilyOf(ULONG family) {
  switch (family) {
    case AF_UNSPEC: return AddressFamily::any;
    case AF_INET: return AddressFamily::ipv4;
    case AF_INET6: return AddressFamily::ipv6;
  }
  return std::nullopt;
}

}  // namespace

ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapter_info, ULONG* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  const auto interfaces = qvplat::ListInterfaces();
  if (interfaces.empty()) return ERROR_NO_DATA;
  const auto routes = qvplat::ListIPv4Routes();
  // The block is built in full even when only the size is asked for. The system is listed anew on
  // each call, so the interfaces, and the needed size with them, may have changed by the second
  // call.
  Block block(adapter_info);
  std::vector<size_t> entries;
  for (const auto& interface : interfaces) entries.push_back(AddAdapterInfo(block, interface, routes));
  for (size_t i = 1; i < entries.size(); ++i)
    block.At<IP_ADAPTER_INFO>(entries[i - 1]).Next = block.Target<IP_ADAPTER_INFO>(entries[i]);
  return block.CopyTo(adapter_info, size, ERROR_BUFFER_OVERFLOW);
}

ULONG GetAdaptersAddresses(ULONG family, ULONG flags, PVOID reserved, PIP_ADAPTER_ADDRESSES addresses, ULONG* size) {
  const auto wanted = FamilyOf(family);
  if (!size || reserved || !wanted) return ERROR_INVALID_PARAMETER;
  const auto interfaces = qvplat::ListInterfaces();
  if (interfaces.empty()) return ERROR_NO_DATA;
  Block block(addresses);
  std::vector<size_t> entries;
  // An adapter without addresses of the wanted family still gets its entry, with an empty unicast
  // list.
  for (const auto& interface : interfaces) entries.push_back(AddAdapterAddresses(block, interface, *wanted, flags));
  for (size_t i = 1; i < entries.size(); ++i)
    block.At<IP_ADAPTER_ADDRESSES>(entries[i - 1]).Next = block.Target<IP_ADAPTER_ADDRESSES>(entries[i]);
  return block.CopyTo(addresses, size, ERROR_BUFFER_OVERFLOW);
}

DWORD GetBestInterfaceEx(sockaddr* destination, PDWORD best_index) {
  if (!destination || !best_index) return ERROR_INVALID_PARAMETER;
  // Starts as ipv4, so only the IPv6 branch sets the family. The port of the destination plays no
  // part.
  HostAddress host;
  if (destination->sa_family == AF_INET) {
    std::memcpy(host.bytes.data(), &reinterpret_cast<const sockaddr_in*>(destination)->sin_addr, 4);
  } else if (destination->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(destination);
    host.family = AddressFamily::ipv6;
    std::memcpy(host.bytes.data(), v6->sin6_addr.u.Byte, 16);
    host.scope_id = v6->sin6_scope_id;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  const auto index = qvplat::BestInterfaceFor(host);
  if (!index) return ERROR_NETWORK_UNREACHABLE;
  *best_index = *index;
  return NO_ERROR;
}

DWORD GetIpForwardTable(PMIB_IPFORWARDTABLE table, ULONG* size, BOOL order) {
  auto rows = ForwardRows();
  if (order)
    std::sort(rows.begin(), rows.end(), [](const MIB_IPFORWARDROW& a, const MIB_IPFORWARDROW& b) {
      // Ordered by destination, then mask, next hop and interface. AddRoutes in the MIB agent
      // relies on this when it keeps the first route of a destination.
      return std::make_tuple(HostOrder(a.dwForwardDest), HostOrder(a.dwForwardMask), HostOrder(a.dwForwardNextHop),
                             a.dwForwardIfIndex) < std::make_tuple(HostOrder(b.dwForwardDest),
                                                                   HostOrder(b.dwForwardMask),
                                                                   HostOrder(b.dwForwardNextHop), b.dwForwardIfIndex);
    });
  return CopyTable(rows, table, size);
}

DWORD GetIpAddrTable(PMIB_IPADDRTABLE table, ULONG* size, BOOL order) {
  std::vector<MIB_IPADDRROW> rows;
  for (const auto& interface : qvplat::ListInterfaces())
    for (const auto& address : AddressesOf(interface, AddressFamily::ipv4)) {
      MIB_IPADDRROW row{};
      row.dwAddr = Word(address.address);
      row.dwIndex = interface.index;
      row.dwMask = Word(address.mask);
      // Tells whether the address has a broadcast, as 1 or 0, and is not itself an address.
      row.dwBCastAddr = address.has_broadcast ? 1 : 0;
      row.dwReasmSize = 65535;
      row.wType = 1;  // primary
      rows.push_back(row);
    }
  if (order)
    std::sort(rows.begin(), rows.end(),
              [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) { return HostOrder(a.dwAddr) < HostOrder(b.dwAddr); });
  return CopyTable(rows, table, size);
}

DWORD GetIfTable(PMIB_IFTABLE table, ULONG* size, BOOL) {
  std::vector<MIB_IFROW> rows;
  for (const auto& interface : qvplat::ListInterfaces()) {  // already by index
    MIB_IFROW row{};
    // Stops one short of the array, so the zero from row{} remains as terminator. A longer name is
    // cut.
    for (size_t i = 0; i < interface.name.size() && i + 1 < MAX_INTERFACE_NAME_LEN; ++i)
      row.wszName[i] = static_cast<unsigned char>(interface.name[i]);
    row.dwIndex = interface.index;
    row.dwType = interface.type;
    row.dwMtu = interface.mtu;
    row.dwPhysAddrLen = static_cast<DWORD>(std::min<size_t>(interface.hardware_address.size(), MAXLEN_PHYSADDR));
    std::memcpy(row.bPhysAddr, interface.hardware_address.data(), row.dwPhysAddrLen);
    row.dwAdminStatus = interface.up ? MIB_IF_ADMIN_STATUS_UP : MIB_IF_ADMIN_STATUS_DOWN;
    // Depends on the running flag alone, unlike OperStatus in AddAdapterAddresses, which needs the
    // interface to be up too.
    row.dwOperStatus = interface.running ? IF_OPER_STATUS_OPERATIONAL : IF_OPER_STATUS_NON_OPERATIONAL;
    // The length leaves out the terminator, for which one byte of bDescr is kept free.
    row.dwDescrLen = static_cast<DWORD>(std::min<size_t>(interface.name.size(), MAXLEN_IFDESCR - 1));
    std::memcpy(row.bDescr, interface.name.data(), row.dwDescrLen);
    rows.push_back(row);
  }
  return CopyTable(rows, table, size);
}

// A system list that cannot be read counts as 0 interfaces and still answers NO_ERROR.
DWORD GetNumberOfInterfaces(PDWORD count) {
  if (!count) return ERROR_INVALID_PARAMETER;
  *count = static_cast<DWORD>(qvplat::ListInterfaces().size());
  return NO_ERROR;
}
