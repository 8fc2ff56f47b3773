// This machine's network interfaces and IPv4 routes as the system reports them
// (getifaddrs, /proc/net/route), without the Windows structures, for the IP
// Helper.
#include "net/interface_list.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace qvplat {

namespace {

// Windows interface types of the system's hardware types.
struct TypePair {
  unsigned short hardware;
  std::uint32_t windows;
};
constexpr TypePair kTypes[] = {
    {ARPHRD_ETHER, 6},     {ARPHRD_LOOPBACK, 24}, {ARPHRD_PPP, 23},    {ARPHRD_IEEE80211, 71}, {ARPHRD_TUNNEL, 131},
    {ARPHRD_TUNNEL6, 131}, {ARPHRD_SIT, 131},     {ARPHRD_IPGRE, 131}, {ARPHRD_NONE, 131},
};

std::uint32_t WindowsType(unsigned short hardware) {
  for (const auto& pair : kTypes)
    if (pair.hardware == hardware) return pair.windows;
  return 1;
}

int PrefixLength(const HostAddress& mask) {
  int bits = 0;
  for (const std::uint8_t byte : mask.bytes) bits += std::popcount(byte);
  return bits;
}

std::uint32_t Mtu(const std::string& name) {
  std::ifstream file("/sys/class/net/" + name + "/mtu");
  // Stays 0 when the file cannot be opened or read as a number.
  std::uint32_t mtu = 0;
  file >> mtu;
  return mtu;
}

// The system list has a record per address, so one interface can turn up several times; the name
// joins its records, and the flags, index and MTU come from the first. The reference points into
// the vector and holds only until the next entry is added.
NetworkInterface& Entry(std::vector<NetworkInterface>& list, const ifaddrs& entry) {
  for (auto& known : list)
    if (known.name == entry.ifa_name) return known;
  NetworkInterface added;
  added.name = entry.ifa_name;
  added.index = if_nametoindex(entry.ifa_name);
  added.up = entry.ifa_flags & IFF_UP;
  added.running = entry.ifa_flags & IFF_RUNNING;
  // Set from the flag, so that AddLinkLayer can tell a loopback and leave its type alone.
  if (entry.ifa_flags & IFF_LOOPBACK) added.type = 24;
  added.mtu = Mtu(added.name);
  list.push_back(added);
  return list.back();
}

void AddLinkLayer(NetworkInterface& interface, const sockaddr_ll& link) {
  if (interface.type != 24) interface.type = WindowsType(link.sll_hatype);
  // The reported length is capped so that the copy stays inside sll_addr.
  const size_t length = std::min<size_t>(link.sll_halen, sizeof link.sll_addr);
  interface.hardware_address.assign(link.sll_addr, link.sll_addr + length);
}

struct IfaddrsFree {
  void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

}  // namespace

std::vector<NetworkInterface> ListInterfaces() {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return {};
  const std::unique_ptr<ifaddrs, IfaddrsFree> list(raw);
  std::vector<NetworkInterface> out;
  for (const ifaddrs* entry = raw; entry; entry = entry->ifa_next) {
    NetworkInterface& interface = Entry(out, *entry);
    // The entry was made above, so an interface without any address is still listed.
    if (!entry->ifa_addr) continue;
    if (entry->ifa_addr->sa_family == AF_PACKET) {
      AddLinkLayer(interface, *reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr));
      continue;
    }
    const auto address = FromSockaddr(entry->ifa_addr);
    if (!address) continue;
    // A record without a usable netmask gets an all-zero one, hence prefix length 0.
    InterfaceAddress added{*address, FromSockaddr(entry->ifa_netmask).value_or(HostAddress{}), 0,
                           address->family == AddressFamily::ipv4 && (entry->ifa_flags & IFF_BROADCAST)};
    added.mask.family = address->family;
    added.prefix_length = PrefixLength(added.mask);
    interface.addresses.push_back(added);
  }
  // GetIfTable passes this order on without sorting again, and in BestInterfaceFor it lets the
  // lowest index win.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
  return out;
}

std::vector<IPv4Route> ListIPv4Routes() {
  std::ifstream file("/proc/net/route");
  std::string line;
  std::getline(file, line);  // the column names
  std::vector<IPv4Route> out;
  constexpr unsigned kRouteUp = 0x1;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string name;
    IPv4Route route;
    // The columns are read strictly in order; references and use are read only to get past them.
    // The base switches with the columns, as the flags are hexadecimal and the metric decimal.
    unsigned flags = 0, references = 0, use = 0;
    // The addresses are the raw network-order words, printed in hexadecimal.
    fields >> name >> std::hex >> route.destination >> route.next_hop >> flags >> std::dec >> references >> use >>
        route.metric >> std::hex >> route.mask;
    // A line with too few fields fails the stream and is skipped like a route that is down.
    if (!fields || !(flags & kRouteUp)) continue;
    route.interface_index = if_nametoindex(name.c_str());
    // if_nametoindex answers 0 for a name it does not know, such as an interface removed since the
    // file was read.
    if (route.interface_index) out.push_back(route);
  }
  return out;
}

std::optional<std::uint32_t> BestInterfaceFor(const HostAddress& destination) {
  const bool v6 = destination.family == AddressFamily::ipv6;
  const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (v6) {
    auto* to = reinterpret_cast<sockaddr_in6*>(&storage);
    to->sin6_family = AF_INET6;
    to->sin6_port = htons(9);
    std::memcpy(&to->sin6_addr, destination.bytes.data(), 16);
    to->sin6_scope_id = destination.scope_id;
    length = sizeof *to;
  } else {
    auto* to = reinterpret_cast<sockaddr_in*>(&storage);
    to->sin_family = AF_INET;
    to->sin_port = htons(9);
    std::memcpy(&to->sin_addr, destination.bytes.data(), 4);
    length = sizeof *to;
  }
  // Connecting a datagram socket sends nothing; it only picks the source.
  const bool routed = connect(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0 &&
                      (length = sizeof storage, getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) == 0);
  // Closed before the result is looked at, so the failing path releases it too.
  close(fd);
  if (!routed) return std::nullopt;
  const auto source = FromSockaddr(reinterpret_cast<const sockaddr*>(&storage));
  if (!source) return std::nullopt;
  for (const auto& interface : ListInterfaces())
    for (const auto& address : interface.addresses)
      if (address.address.family == source->family && address.address.bytes == source->bytes) return interface.index;
  return std::nullopt;
}

}  // namespace qvplat
