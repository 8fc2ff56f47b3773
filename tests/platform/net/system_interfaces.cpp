/*
 * Folds the flat list of getifaddrs, which has an entry for each address, into one record for each
 * interface name. SystemInterfaces passes every entry through EntryOf, then lets the address
 * family decide which field it fills. If getifaddrs fails, the result is empty. PtonCanonical
 * stands apart and brings a numeric address into the C library's own spelling.
 */
#include "platform/net/system_interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <cstdio>

namespace qvtest {

namespace {

// The reference holds only until the next new name, since push_back may move the records.
SystemInterface& EntryOf(std::vector<SystemInterface>& list, const ifaddrs& entry) {
  for (auto& known : list)
    if (known.name == entry.ifa_name) return known;
  list.push_back({entry.ifa_name, if_nametoindex(entry.ifa_name), (entry.ifa_flags & IFF_LOOPBACK) != 0, {}, {}, {}});
  return list.back();
}

}  // namespace

std::vector<SystemInterface> SystemInterfaces() {
  ifaddrs* list = nullptr;
  std::vector<SystemInterface> out;
  if (getifaddrs(&list) != 0) return out;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    SystemInterface& interface = EntryOf(out, *entry);
    // The record is made before this check, so an interface without an address is still listed.
    if (!entry->ifa_addr) continue;
    char text[INET6_ADDRSTRLEN] = {};
    switch (entry->ifa_addr->sa_family) {
      case AF_INET:
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
        interface.ipv4.push_back(text);
        break;
      case AF_INET6:
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr, text, sizeof text);
        interface.ipv6.push_back(text);
        break;
      case AF_PACKET: {
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        // Shorter hardware addresses leave mac empty; of longer ones the first six bytes are used.
        if (link->sll_halen < 6) break;
        // Six pairs of digits, five dashes and the NUL make 18.
        char mac[18];
        std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-%02X-%02X-%02X", link->sll_addr[0], link->sll_addr[1],
                      link->sll_addr[2], link->sll_addr[3], link->sll_addr[4], link->sll_addr[5]);
        interface.mac = mac;
        break;
      }
    }
  }
  freeifaddrs(list);
  return out;
}

std::string PtonCanonical(const std::string& text) {
  unsigned char bytes[16];
  char out[INET6_ADDRSTRLEN];
  // IPv4 is tried first. "0:0:0:0:0:0:0:1" fails there, is read as IPv6 and gives "6 ::1".
  for (const int family : {AF_INET, AF_INET6})
    if (inet_pton(family, text.c_str(), bytes) == 1 && inet_ntop(family, bytes, out, sizeof out))
      return (family == AF_INET ? "4 " : "6 ") + std::string(out);
  return "";
}

}  // namespace qvtest
