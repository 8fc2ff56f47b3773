// The local host's address in the text forms the job data carry.
#include "framework/base/host_address.h"

#include <cstring>
#include <optional>
#include <string>

#include <win/ws2tcpip.h>

namespace Qvpf {

namespace {

// Looks up the host's own name, picks one address from the results and copies its text into the
// caller's buffer. Both public queries run through QueryAddress, which checks the buffer, holds a
// Winsock session open and calls the finder for the family. A finder returns an Answer, text or
// status, and Deliver turns that into the buffer, the status and the 1 or 0 returned. IPv6 takes
// one step more: the chosen text is parsed back into bytes and written as hexadecimal.
constexpr WORD kWinsockVersion = MAKEWORD(2, 2);
constexpr int kHostNameLength = 260;
constexpr char kIPv4Loopback[] = "127.0.0.1";
constexpr char kIPv6Loopback[] = "::1";

// Winsock 2.2 for the scope; status 5 when it cannot be had.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data{};
    // WSAStartup can succeed yet grant a lower version, so the two flags differ: m_started decides
    // whether WSACleanup is owed, m_granted whether the session is usable.
    m_started = WSAStartup(kWinsockVersion, &data) == 0;
    m_granted = m_started && data.wVersion == kWinsockVersion;
  }
  ~WinsockSession() {
    if (m_started) WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool Ready() const { return m_granted; }

 private:
  bool m_started = false;
  bool m_granted = false;
};

class AddressList {
 public:
  AddressList() = default;
  ~AddressList() {
    if (m_list) freeaddrinfo(m_list);
  }
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  // Call it once per object: a second call would overwrite m_list without freeing the first list.
  bool Lookup(const char* name, int family, int flags) {
    ADDRINFOA hints{};
    hints.ai_family = family;
    hints.ai_flags = flags;
    return getaddrinfo(name, nullptr, &hints, &m_list) == 0 && m_list;
  }
  const addrinfo* First() const { return m_list; }

 private:
  addrinfo* m_list = nullptr;
};

struct Answer {
  std::string text;
  WORD status = kAddressFound;
};

std::optional<std::string> HostName() {
  char name[kHostNameLength] = {};
  if (gethostname(name, kHostNameLength) != 0) return std::nullopt;
  return std::string(name);
}

// The address when there is one, else the fallback, else the status.
Answer Choose(const std::optional<std::string>& found, const std::optional<std::string>& fallback, WORD status) {
  if (found) return {*found};
  if (fallback) return {*fallback};
  return {std::string(), status};
}

Answer FindIPv4Address() {
  const auto name = HostName();
  if (!name) return {std::string(), kAddressNoHostName};
  const hostent* host = gethostbyname(name->c_str());
  if (!host || host->h_addrtype != AF_INET || host->h_length != 4) return {std::string(), kAddressUnresolved};
  std::optional<std::string> link_local, last_text, found;
  for (char** entry = host->h_addr_list; entry && *entry; ++entry) {
    in_addr address{};
    std::memcpy(&address, *entry, sizeof address);
    if (address.S_un.S_un_b.s_b1 == 169 && address.S_un.S_un_b.s_b2 == 254) {
      // inet_ntoa returns a buffer that its next call reuses; assigning it to the string takes a
      // copy in time.
      if (!link_local) link_local = inet_ntoa(address);
      continue;
    }
    last_text = inet_ntoa(address);
    if (*last_text != kIPv4Loopback) {
      found = last_text;
      break;
    }
  }
  return Choose(found, link_local, last_text ? kAddressOnlyLoopback : kAddressNone);
}

std::optional<std::string> NumericText(const addrinfo& entry) {
  char text[NI_MAXHOST] = {};
  if (getnameinfo(entry.ai_addr, static_cast<int>(entry.ai_addrlen), text, NI_MAXHOST, nullptr, 0, NI_NUMERICHOST) != 0)
    return std::nullopt;
  return std::string(text);
}

// fe80::1 and fe80::ffff:ffff:fffd are reserved, not a host's own address.
bool IsReservedLinkLocal(const in6_addr& address) {
  static constexpr UCHAR kReserved[][16] = {
      {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD},
  };
  for (const auto& reserved : kReserved)
    if (std::memcmp(address.u.Byte, reserved, sizeof reserved) == 0) return true;
  return false;
}

Answer ChooseIPv6Text(const addrinfo* list) {
  std::optional<std::string> link_local, last_text, found;
  bool reserved_seen = false;
  for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
    // The lookup asks for AF_UNSPEC, so IPv4 entries can be in the list; the length check guards
    // the cast below.
    if (entry->ai_family != AF_INET6 || entry->ai_addrlen < sizeof(sockaddr_in6)) continue;
    const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr;
    if (address.u.Byte[0] == 0xFE && address.u.Byte[1] == 0x80) {
      if (link_local) continue;
      if (IsReservedLinkLocal(address)) {
        // Remembered so that a host with nothing else reports kAddressOnlyLoopback instead of
        // kAddressNone.
        reserved_seen = true;
        continue;
      }
      link_local = NumericText(*entry);
      if (link_local) reserved_seen = false;
      continue;
    }
    const auto text = NumericText(*entry);
    // An entry that cannot be turned into text is passed over and does not count as seen.
    if (!text) continue;
    last_text = text;
    if (*text != kIPv6Loopback) {
      found = text;
      break;
    }
  }
  return Choose(found, link_local, last_text || reserved_seen ? kAddressOnlyLoopback : kAddressNone);
}

// The 16 bytes of the numeric address as 32 lower-case hexadecimal digits.
Answer HexOfIPv6Text(const std::string& text) {
  AddressList parsed;
  // AI_NUMERICHOST makes this a pure parse of the text, with no name resolution.
  if (!parsed.Lookup(text.c_str(), AF_INET6, AI_PASSIVE | AI_NUMERICHOST) ||
      parsed.First()->ai_addrlen < sizeof(sockaddr_in6))
    return {std::string(), kAddressLookupFailed};
  const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(parsed.First()->ai_addr)->sin6_addr;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (UCHAR byte : address.u.Byte) {
    // High half first: 2001:db8::1 becomes 20010db8000000000000000000000001.
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return {hex};
}

Answer FindIPv6Address() {
  const auto name = HostName();
  if (!name) return {std::string(), kAddressNoHostName};
  AddressList list;
  if (!list.Lookup(name->c_str(), AF_UNSPEC, AI_PASSIVE)) return {std::string(), kAddressLookupFailed};
  const Answer chosen = ChooseIPv6Text(list.First());
  if (chosen.status != kAddressFound) return chosen;
  return HexOfIPv6Text(chosen.text);
}

DWORD Deliver(const Answer& answer, char* address, size_t address_size, WORD* status) {
  if (status) *status = answer.status;
  // The size must exceed the text's length to leave room for the NUL: 32 digits need 33 bytes.
  if (answer.status != kAddressFound || answer.text.size() >= address_size) {
    address[0] = '\0';
    return 0;
  }
  std::memcpy(address, answer.text.c_str(), answer.text.size() + 1);
  return 1;
}

template <typename Find>
DWORD QueryAddress(char* address, size_t address_size, size_t minimum_size, WORD* status, Find find) {
  // Set before the buffer checks, so a null or too small buffer returns 0 with kAddressFound; the
  // return value, not the status, tells success.
  if (status) *status = kAddressFound;
  if (!address || address_size == 0) return 0;
  address[0] = '\0';
  if (address_size < minimum_size) return 0;
  // Must outlive find(), whose lookups need Winsock started; lists made in there are freed before
  // the session ends.
  WinsockSession session;
  if (!session.Ready()) return Deliver({std::string(), kAddressNoWinsock}, address, address_size, status);
  return Deliver(find(), address, address_size, status);
}

}  // namespace

DWORD GetLocalIPv4Address(char* address, size_t address_size, WORD* status) {
  return QueryAddress(address, address_size, kIPv4AddressBufferSize, status, FindIPv4Address);
}

DWORD GetLocalIPv6Address(char* address, size_t address_size, WORD* status) {
  return QueryAddress(address, address_size, kIPv6AddressBufferSize, status, FindIPv6Address);
}

}  // namespace Qvpf
