// This machine's network interfaces and IPv4 routes as the system reports
// them (getifaddrs, /proc/net/route), without the Windows structures, for
// the IP Helper.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/host_resolver.h"

namespace qvplat {

struct InterfaceAddress {
  HostAddress address;
  HostAddress mask;
  int prefix_length = 0;
  bool has_broadcast = false;
};

struct NetworkInterface {
  std::string name;
  std::uint32_t index = 0;
  std::uint32_t type = 1;  // the Windows interface type (IF_TYPE_*)
  std::vector<std::uint8_t> hardware_address;
  std::uint32_t mtu = 0;
  bool up = false;                          // administratively
  bool running = false;                     // operationally
  std::vector<InterfaceAddress> addresses;  // IPv4 and IPv6, in the system's order
};

struct IPv4Route {
  std::uint32_t destination = 0;  // network order, as are mask and next hop
  std::uint32_t mask = 0;
  std::uint32_t next_hop = 0;
  std::uint32_t interface_index = 0;
  std::uint32_t metric = 0;
};

// Every interface, ordered by index; empty when the system list cannot be read.
std::vector<NetworkInterface> ListInterfaces();
// The routes of the main IPv4 table that are up.
std::vector<IPv4Route> ListIPv4Routes();
// The index of the interface whose address the system sends from to reach
// the destination; nullopt when no route leads there.
std::optional<std::uint32_t> BestInterfaceFor(const HostAddress& destination);

}  // namespace qvplat
