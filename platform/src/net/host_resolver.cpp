// Host names and addresses without the Windows socket structures, so that the
// machine's resolver (whose structures share the Windows names) is called from
// a file of its own.
#include "net/host_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "base/machine_settings.h"

namespace qvplat {

namespace {

bool Wanted(AddressFamily have, AddressFamily want) { return want == AddressFamily::any || want == have; }

// Four decimal numbers below 256 joined by dots, leading zeros allowed
// ("192.168.001.010" is 192.168.1.10, not octal).
bool ParseDottedDecimal(const std::string& text, std::array<std::uint8_t, 16>& bytes) {
  // Bytes already stored stay in the array when a later part fails, so callers must drop it on
  // false.
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    // The last part takes the rest of the text, so in "1.2.3.4.5" it is "4.5", which ParseDecimal
    // refuses for its dot. Fewer than three dots fail just below.
    const size_t end = part < 3 ? text.find('.', start) : text.size();
    if (end == std::string::npos) return false;
    const auto number = ParseDecimal(text.substr(start, end - start), 3);
    if (!number || *number > 255) return false;
    bytes[part] = static_cast<std::uint8_t>(*number);
    start = end + 1;
  }
  return true;
}

std::optional<HostAddress> ParseIPv6(const std::string& text) {
  std::string address = text;
  std::uint32_t scope = 0;
  if (const size_t percent = text.find('%'); percent != std::string::npos) {
    // The scope must be a decimal number: "fe80::1%3" gives scope 3, while an interface name after
    // the percent sign is refused. Nine digits stay within 32 bits.
    const auto number = ParseDecimal(text.substr(percent + 1), 9);
    if (!number) return std::nullopt;
    scope = static_cast<std::uint32_t>(*number);
    // inet_pton does not take the scope suffix, so it is cut off first.
    address.resize(percent);
  }
  HostAddress out;
  out.family = AddressFamily::ipv6;
  out.scope_id = scope;
  if (inet_pton(AF_INET6, address.c_str(), out.bytes.data()) != 1) return std::nullopt;
  return out;
}

bool SameAddress(const HostAddress& a, const HostAddress& b) {
  // All 16 bytes are compared for IPv4 too, although only the first four carry the address, so the
  // rest must keep their initial value.
  return a.family == b.family && a.bytes == b.bytes && a.scope_id == b.scope_id;
}

LookupStatus FromTable(const std::vector<std::string>& table, AddressFamily family,
                       std::vector<HostAddress>& addresses) {
  // An empty list marks a name that is to be treated as unknown, whereas a list without a usable
  // address of the wanted family gives no_address.
  if (table.empty()) return LookupStatus::unknown_host;
  for (const auto& text : table)
    if (auto address = ParseNumericAddress(text, family)) addresses.push_back(*address);
  return addresses.empty() ? LookupStatus::no_address : LookupStatus::found;
}

LookupStatus FromResolver(const std::string& name, AddressFamily family, std::vector<HostAddress>& addresses) {
  addrinfo hints{};
  hints.ai_family = family == AddressFamily::ipv4 ? AF_INET : (family == AddressFamily::ipv6 ? AF_INET6 : AF_UNSPEC);
  // With a single socket type the resolver does not repeat each address for every type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int error = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
  if (error == EAI_NONAME) return LookupStatus::unknown_host;
#ifdef EAI_NODATA
  // Some systems lack this code, and the name then exists without an address of the wanted family.
  if (error == EAI_NODATA) return LookupStatus::no_address;
#endif
  if (error == EAI_ADDRFAMILY) return LookupStatus::no_address;
  if (error != 0) return LookupStatus::failed;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    const auto address = FromSockaddr(entry->ai_addr);
    if (!address) continue;
    // Repeated addresses are dropped while the resolver's order is kept.
    const bool seen =
        std::any_of(addresses.begin(), addresses.end(), [&](const HostAddress& a) { return SameAddress(a, *address); });
    if (!seen) addresses.push_back(*address);
  }
  ::freeaddrinfo(found);
  return addresses.empty() ? LookupStatus::no_address : LookupStatus::found;
}

}  // namespace

std::optional<unsigned long> ParseDecimal(const std::string& text, size_t max_digits) {
  if (text.empty() || text.size() > max_digits) return std::nullopt;
  // std::stoul would accept leading spaces and signs, so the digits are checked first. It throws
  // on overflow, so `max_digits` has to stay small; the callers here pass 3 and 9.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  return std::stoul(text);
}

std::optional<HostAddress> ParseNumericAddress(const std::string& text, AddressFamily family) {
  // IPv4 is tried first, on an object of its own, so a failed attempt leaves nothing behind for
  // the IPv6 one. The family stays at the default of HostAddress.
  if (Wanted(AddressFamily::ipv4, family)) {
    HostAddress out;
    if (ParseDottedDecimal(text, out.bytes)) return out;
  }
  if (Wanted(AddressFamily::ipv6, family)) return ParseIPv6(text);
  return std::nullopt;
}

std::optional<std::uint32_t> ParseLooseIPv4(const std::string& text) {
  in_addr address{};
  if (text.empty() || inet_aton(text.c_str(), &address) == 0) return std::nullopt;
  return address.s_addr;
}

std::string NumericText(const HostAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  const bool v6 = address.family == AddressFamily::ipv6;
  inet_ntop(v6 ? AF_INET6 : AF_INET, address.bytes.data(), text, sizeof text);
  std::string out = text;
  // The scope is written in the decimal form that ParseIPv6 reads, and left out when zero.
  if (v6 && address.scope_id) out += "%" + std::to_string(address.scope_id);
  return out;
}

LookupStatus LookupHost(const std::string& name, AddressFamily family, std::vector<HostAddress>& addresses) {
  addresses.clear();
  if (name.empty()) return LookupStatus::unknown_host;
  // The host table comes before everything else, so a listed name never reaches the resolver, even
  // when its list is empty or it looks like an address.
  if (const auto table = HostAddresses(name)) return FromTable(*table, family, addresses);
  // Parsing for any family lets an address of the other family end as no_address instead of being
  // looked up as a name.
  if (auto numeric = ParseNumericAddress(name, AddressFamily::any)) {
    if (!Wanted(numeric->family, family)) return LookupStatus::no_address;
    addresses.push_back(*numeric);
    return LookupStatus::found;
  }
  return FromResolver(name, family, addresses);
}

std::optional<std::string> NameOfAddress(const HostAddress& address) {
  // The table's texts are parsed before comparing, so different spellings of one address match.
  // The first entry that lists it gives the name.
  for (const auto& entry : HostTable())
    for (const auto& text : entry.addresses)
      if (auto listed = ParseNumericAddress(text, address.family); listed && SameAddress(*listed, address))
        return entry.name;
  sockaddr_storage storage{};
  // The length passed on must be that of the structure for the chosen family, not of the whole
  // storage.
  socklen_t length = 0;
  if (address.family == AddressFamily::ipv6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    std::memcpy(&v6->sin6_addr, address.bytes.data(), 16);
    v6->sin6_scope_id = address.scope_id;
    length = sizeof *v6;
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    v4->sin_family = AF_INET;
    std::memcpy(&v4->sin_addr, address.bytes.data(), 4);
    length = sizeof *v4;
  }
  char host[NI_MAXHOST] = {};
  // NI_NAMEREQD makes the call fail when no name is known, where it would otherwise return the
  // address as text.
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
    return std::nullopt;
  return std::string(host);
}

std::optional<HostAddress> FromSockaddr(const sockaddr* address) {
  if (!address) return std::nullopt;
  HostAddress out;
  // The address bytes are copied as they are, in network order, which is also the order inet_pton
  // and inet_ntop use.
  if (address->sa_family == AF_INET) {
    std::memcpy(out.bytes.data(), &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
    return out;
  }
  if (address->sa_family != AF_INET6) return std::nullopt;
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
  out.family = AddressFamily::ipv6;
  std::memcpy(out.bytes.data(), &v6->sin6_addr, 16);
  out.scope_id = v6->sin6_scope_id;
  return out;
}

}  // namespace qvplat
