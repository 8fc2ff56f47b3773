// Host names and addresses without the Windows socket structures, so that
// the machine's resolver (whose structures share the Windows names) is
// called from a file of its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The machine's own socket address; only files that include the machine's
// socket headers can make one.
struct sockaddr;

namespace qvplat {

enum class AddressFamily { any, ipv4, ipv6 };

struct HostAddress {
  AddressFamily family = AddressFamily::ipv4;  // ipv4 or ipv6
  std::array<std::uint8_t, 16> bytes{};        // network order; the first 4 for IPv4
  std::uint32_t scope_id = 0;
};

enum class LookupStatus { found, unknown_host, no_address, failed };

// Text of 1 to max_digits decimal digits and nothing else.
std::optional<unsigned long> ParseDecimal(const std::string& text, size_t max_digits);
// Numeric text of the family ("10.0.0.5", "2001:db8::1", "fe80::1%3"); the
// four IPv4 numbers are decimal, leading zeros allowed.
std::optional<HostAddress> ParseNumericAddress(const std::string& text, AddressFamily family);
// The loose IPv4 forms of inet_addr ("127.1", "0x7f.1"), network order.
std::optional<std::uint32_t> ParseLooseIPv4(const std::string& text);
// Numeric text; an IPv6 scope is written as "%n".
std::string NumericText(const HostAddress& address);
// The address of an AF_INET or AF_INET6 socket address; nullopt for another
// family or none.
std::optional<HostAddress> FromSockaddr(const ::sockaddr* address);

// The addresses of a name: the test table, then numeric text, then the
// machine's resolver (which answers each address once), filtered by family.
LookupStatus LookupHost(const std::string& name, AddressFamily family, std::vector<HostAddress>& addresses);
// The name of an address: the first name of the test table that holds it,
// then the machine's resolver; nullopt when neither knows one.
std::optional<std::string> NameOfAddress(const HostAddress& address);

}  // namespace qvplat
