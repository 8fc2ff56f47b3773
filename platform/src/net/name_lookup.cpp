// Host name lookup for Winsock.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win/ws2tcpip.h>

#include "base/fail.h"
#include "base/machine_settings.h"
#include "net/host_resolver.h"
#include "net/posix_socket.h"
#include "net/winsock_state.h"

namespace {

using qvplat::AddressFamily;
using qvplat::HostAddress;
using qvplat::LookupStatus;

// Answers the Winsock name functions, in char and wide forms, by converting between Windows
// address structures and the HostAddress values the resolver works on. The classic calls return
// pointers into buffers kept per thread, which a later call on the same thread overwrites. The
// getaddrinfo family instead builds heap lists that must go back to the matching free function.
// The wide functions wrap the narrow ones and convert text on the way in and out. Lookups are
// refused until Winsock has been started, while inet_ntoa and inet_addr only convert and do not
// check.
bool Started() { return qvplat::WinsockStarted(); }

// AF_UNSPEC is a real answer, any, and not a failure. An unlisted value gives nullopt, which
// getaddrinfo reports as EAI_FAMILY.
std::optional<AddressFamily> FamilyOf(int family) {
  switch (family) {
    case AF_UNSPEC: return AddressFamily::any;
    case AF_INET: return AddressFamily::ipv4;
    case AF_INET6: return AddressFamily::ipv6;
  }
  return std::nullopt;
}

// The wildcard or loopback address of each wanted family, IPv6 first as the
// system lists them.
std::vector<HostAddress> LocalAddresses(AddressFamily family, bool passive) {
  std::vector<HostAddress> out;
  if (family != AddressFamily::ipv4) {
    HostAddress v6;
    v6.family = AddressFamily::ipv6;
    // Counts on a fresh HostAddress holding zero bytes: left alone it is the wildcard ::, and with
    // the last byte set it is the loopback ::1.
    if (!passive) v6.bytes[15] = 1;
    out.push_back(v6);
  }
  if (family != AddressFamily::ipv6) {
    // No family is set here, so a fresh HostAddress must already stand for ipv4. AddressOf relies
    // on the same default.
    HostAddress v4;
    if (!passive) v4.bytes = {127, 0, 0, 1};
    out.push_back(v4);
  }
  return out;
}

// A missing service is port 0 and succeeds. Text that ParseDecimal rejects, or a number above
// 65535, gives nullopt, which becomes EAI_SERVICE.
std::optional<u_short> PortOf(PCSTR service) {
  if (!service) return u_short{0};
  const auto port = qvplat::ParseDecimal(service, 5);
  if (!port || *port > 0xFFFF) return std::nullopt;
  // Swaps the two bytes for a little-endian machine: port 80 is 0x0050 and becomes 0x5000, which
  // lies in memory as 00 50.
  return static_cast<u_short>(((*port & 0xFF) << 8) | (*port >> 8));  // network order
}

// One result entry with its address in the same allocation.
struct AddressEntry {
  // Must stay the first member: NewEntry hands out its address, and freeaddrinfo casts that
  // pointer back to the whole AddressEntry.
  addrinfo info;
  union {
    sockaddr_in v4;
    sockaddr_in6 v6;
  } address;
};

// Expects port in network order. The empty braces zero the entry, so ai_next ends the list and
// ai_canonname can be deleted even where no name was set. ai_addr points into the entry itself and
// must not be freed apart from it.
addrinfo* NewEntry(const HostAddress& host, u_short port, const ADDRINFOA& hints) {
  auto* entry = new AddressEntry{};
  entry->info.ai_socktype = hints.ai_socktype;
  entry->info.ai_protocol = hints.ai_protocol;
  if (host.family == AddressFamily::ipv6) {
    entry->info.ai_family = AF_INET6;
    entry->info.ai_addrlen = sizeof(sockaddr_in6);
    entry->address.v6.sin6_family = AF_INET6;
    entry->address.v6.sin6_port = port;
    std::memcpy(entry->address.v6.sin6_addr.u.Byte, host.bytes.data(), 16);
    entry->address.v6.sin6_scope_id = host.scope_id;
  } else {
    entry->info.ai_family = AF_INET;
    entry->info.ai_addrlen = sizeof(sockaddr_in);
    entry->address.v4.sin_family = AF_INET;
    entry->address.v4.sin_port = port;
    std::memcpy(&entry->address.v4.sin_addr, host.bytes.data(), 4);
  }
  entry->info.ai_addr = reinterpret_cast<sockaddr*>(&entry->address);
  return &entry->info;
}

// Success maps to 0, which lets getaddrinfo test the result directly in its condition. A status
// without a case of its own ends as EAI_FAIL.
int ErrorOf(LookupStatus status) {
  switch (status) {
    case LookupStatus::found: return 0;
    case LookupStatus::unknown_host: return EAI_NONAME;
    case LookupStatus::no_address: return EAI_NODATA;
    case LookupStatus::failed: break;
  }
  return EAI_FAIL;
}

// The length is checked for a sockaddr_in before the family is read, and again for the larger
// sockaddr_in6 once the family is known. The port stays in network order and is written only on
// success.
std::optional<HostAddress> AddressOf(const sockaddr* address, int length, u_short& port) {
  if (!address || length < static_cast<int>(sizeof(sockaddr_in))) return std::nullopt;
  HostAddress out;
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    std::memcpy(out.bytes.data(), &v4->sin_addr, 4);
    port = v4->sin_port;
    return out;
  }
  if (address->sa_family != AF_INET6 || length < static_cast<int>(sizeof(sockaddr_in6))) return std::nullopt;
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
  out.family = AddressFamily::ipv6;
  std::memcpy(out.bytes.data(), v6->sin6_addr.u.Byte, 16);
  out.scope_id = v6->sin6_scope_id;
  port = v6->sin6_port;
  return out;
}

// A null buffer means the text was not asked for and counts as success. The size must include the
// terminator: "host" needs 5, and with 4 nothing is written.
bool FitsInto(const std::string& text, char* out, DWORD size) {
  if (!out) return true;
  if (text.size() + 1 > size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

// Host names are ASCII; the wide forms convert at the edge.
std::optional<std::string> Narrow(PCWSTR text) {
  // Keeps a missing name distinct from an empty one, so that GetAddrInfoW can pass null on to
  // getaddrinfo.
  if (!text) return std::nullopt;
  std::string out;
  // Works by UTF-16 unit, so a character outside the basic plane, being a surrogate pair, turns
  // into two question marks.
  for (; *text; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
  return out;
}

// The buffer must hold one unit for each byte plus the terminator. Going through unsigned char
// keeps a byte such as 0xE9 at 0x00E9, where a signed char would be extended to 0xFFE9.
void Widen(const char* text, PWSTR out) {
  for (; *text; ++text, ++out) *out = static_cast<unsigned char>(*text);
  *out = u'\0';
}

// The storage behind a returned hostent. The entry points into the other members, so they have to
// live as long as it does and be refilled together.
struct HostEntryBuffer {
  std::string name;
  std::vector<std::array<char, 4>> addresses;
  std::vector<char*> address_list;
  char* no_aliases[1] = {nullptr};
  hostent entry{};
};

// Each thread's last answer of gethostbyname or gethostbyaddr.
hostent* FillHostEntry(const std::string& name, const std::vector<HostAddress>& found) {
  thread_local HostEntryBuffer buffer;
  buffer.name = name;
  buffer.addresses.clear();
  for (const auto& address : found)
    buffer.addresses.push_back({static_cast<char>(address.bytes[0]), static_cast<char>(address.bytes[1]),
                                static_cast<char>(address.bytes[2]), static_cast<char>(address.bytes[3])});
  buffer.address_list.clear();
  // Pointers are taken only after the last address is stored, since a growing vector may move its
  // elements and leave earlier pointers dangling. The null added afterwards ends the list.
  for (auto& bytes : buffer.addresses) buffer.address_list.push_back(bytes.data());
  buffer.address_list.push_back(nullptr);
  // The fixed AF_INET and length 4 fit both callers: gethostbyname asks for ipv4 alone, and
  // gethostbyaddr accepts no other type.
  buffer.entry = hostent{buffer.name.data(), buffer.no_aliases, AF_INET, 4, buffer.address_list.data()};
  return &buffer.entry;
}

// Holds the copied service next to the servent that points into it, for the same reason as
// HostEntryBuffer.
struct ServiceEntryBuffer {
  qvplat::ServiceEntry service;
  std::vector<char*> aliases;
  servent entry{};
};

}  // namespace

int gethostname(char* name, int name_length) {
  if (!Started()) return SOCKET_ERROR;
  const std::string host = qvplat::HostName();
  // The name is copied whole or not at all. A host name of 7 letters needs a name_length of at
  // least 8.
  if (!name || name_length <= 0 || host.size() + 1 > static_cast<size_t>(name_length)) {
    WSASetLastError(WSAEFAULT);
    return SOCKET_ERROR;
  }
  std::memcpy(name, host.c_str(), host.size() + 1);
  return 0;
}

hostent* gethostbyname(const char* name) {
  if (!Started()) return nullptr;
  if (!name) {
    WSASetLastError(WSAEFAULT);
    return nullptr;
  }
  std::vector<HostAddress> found;
  const LookupStatus status = qvplat::LookupHost(name, AddressFamily::ipv4, found);
  if (status != LookupStatus::found) {
    WSASetLastError(ErrorOf(status));
    return nullptr;
  }
  // The name becomes a temporary string before the buffer is refilled, so it may point into this
  // thread's previous answer.
  return FillHostEntry(name, found);
}

hostent* gethostbyaddr(const char* address, int length, int type) {
  if (!Started()) return nullptr;
  if (!address || type != AF_INET || length < 4) {
    // Null is a bad pointer; a type other than AF_INET and a length under 4 share the other code.
    WSASetLastError(address ? WSAEAFNOSUPPORT : WSAEFAULT);
    return nullptr;
  }
  HostAddress host;
  std::memcpy(host.bytes.data(), address, 4);
  const auto name = qvplat::NameOfAddress(host);
  if (!name) {
    WSASetLastError(WSAHOST_NOT_FOUND);
    return nullptr;
  }
  return FillHostEntry(*name, {host});
}

servent* getservbyname(const char* name, const char* protocol) {
  if (!Started()) return nullptr;
  if (!name) {
    WSASetLastError(WSAEFAULT);
    return nullptr;
  }
  const auto found = qvplat::FindService(name, protocol ? protocol : "");
  if (!found) {
    WSASetLastError(WSANO_DATA);
    return nullptr;
  }
  thread_local ServiceEntryBuffer buffer;
  buffer.service = *found;
  buffer.aliases.clear();
  // The pointers go to the strings of the thread's own copy, because found is gone once the
  // function returns.
  for (auto& alias : buffer.service.aliases) buffer.aliases.push_back(alias.data());
  buffer.aliases.push_back(nullptr);
  // FindService gives the port in host order, but servent holds it in network order in a signed
  // short. On a little-endian machine 443, 0x01BB, is stored as 0xBB01 and reads as a negative
  // number.
  const u_short port = static_cast<u_short>(buffer.service.port);
  buffer.entry = servent{buffer.service.name.data(), buffer.aliases.data(), buffer.service.protocol.data(),
                         static_cast<short>(htons(port))};
  return &buffer.entry;
}

char* inet_ntoa(in_addr address) {
  thread_local char text[16];
  HostAddress host;
  std::memcpy(host.bytes.data(), &address, 4);
  qvplat::CopyWinsockText(qvplat::NumericText(host).c_str(), text, sizeof text);
  return text;
}

ULONG inet_addr(const char* text) {
  if (!text) return INADDR_NONE;
  return qvplat::ParseLooseIPv4(text).value_or(INADDR_NONE);
}

// The checks run in a fixed order: flags, family, presence of a name, then service. Addresses then
// come from one of three sources: the local ones when no node is named, a numeric parse under
// AI_NUMERICHOST, or the resolver. The result is set to null first, so a later failure leaves no
// stale list behind.
int getaddrinfo(PCSTR node_name, PCSTR service_name, const ADDRINFOA* hints, PADDRINFOA* result) {
  if (!result) return qvplat::Fail(WSAEINVAL, WSAEINVAL);
  *result = nullptr;
  if (!Started()) return WSANOTINITIALISED;
  const ADDRINFOA none{};
  const ADDRINFOA& want = hints ? *hints : none;
  if (want.ai_flags & ~(AI_PASSIVE | AI_CANONNAME | AI_NUMERICHOST)) return qvplat::Fail(EAI_BADFLAGS, EAI_BADFLAGS);
  const auto family = FamilyOf(want.ai_family);
  if (!family) return qvplat::Fail(EAI_FAMILY, EAI_FAMILY);
  if (!node_name && !service_name) return qvplat::Fail(EAI_NONAME, EAI_NONAME);
  const auto port = PortOf(service_name);
  if (!port) return qvplat::Fail(EAI_SERVICE, EAI_SERVICE);
  std::vector<HostAddress> found;
  if (!node_name) {
    found = LocalAddresses(*family, want.ai_flags & AI_PASSIVE);
  } else if (want.ai_flags & AI_NUMERICHOST) {
    auto numeric = qvplat::ParseNumericAddress(node_name, *family);
    if (!numeric) return qvplat::Fail(EAI_NONAME, EAI_NONAME);
    found.push_back(*numeric);
  } else if (const int error = ErrorOf(qvplat::LookupHost(node_name, *family, found))) {
    return qvplat::Fail(error, error);
  }
  // Points at the link to fill next, first the caller's result and then the ai_next of the newest
  // entry. This keeps the order of found without a special case for the first entry.
  addrinfo** tail = result;
  for (const auto& address : found) {
    *tail = NewEntry(address, *port, want);
    tail = &(*tail)->ai_next;
  }
  // The canonical name is the node name as given and hangs on the first entry alone. A successful
  // lookup must therefore have left at least one address in found.
  if ((want.ai_flags & AI_CANONNAME) && node_name) {
    const size_t n = std::strlen(node_name);
    (*result)->ai_canonname = new char[n + 1];
    std::memcpy((*result)->ai_canonname, node_name, n + 1);
  }
  return 0;
}

// Takes only lists made by getaddrinfo, because of the cast to AddressEntry. The link is read
// before its entry is deleted, and null is an empty list.
void freeaddrinfo(PADDRINFOA info) {
  while (info) {
    addrinfo* next = info->ai_next;
    delete[] info->ai_canonname;
    delete reinterpret_cast<AddressEntry*>(info);
    info = next;
  }
}

int GetAddrInfoW(PCWSTR node_name, PCWSTR service_name, const ADDRINFOW* hints, PADDRINFOW* result) {
  if (!result) return qvplat::Fail(WSAEINVAL, WSAEINVAL);
  *result = nullptr;
  const auto node = Narrow(node_name), service = Narrow(service_name);
  ADDRINFOA narrow_hints{};
  if (hints) {
    narrow_hints.ai_flags = hints->ai_flags;
    narrow_hints.ai_family = hints->ai_family;
    narrow_hints.ai_socktype = hints->ai_socktype;
    narrow_hints.ai_protocol = hints->ai_protocol;
  }
  addrinfo* narrow = nullptr;
  if (const int error = getaddrinfo(node ? node->c_str() : nullptr, service ? service->c_str() : nullptr,
                                    hints ? &narrow_hints : nullptr, &narrow))
    return error;
  addrinfoW** tail = result;
  for (const addrinfo* entry = narrow; entry; entry = entry->ai_next) {
    auto* wide = new addrinfoW{
        entry->ai_flags, entry->ai_family, entry->ai_socktype, entry->ai_protocol, entry->ai_addrlen, nullptr,
        nullptr,         nullptr};
    // Here the address is an allocation of its own, unlike in the narrow list, so neither free
    // function can release the other's lists.
    wide->ai_addr = reinterpret_cast<sockaddr*>(new BYTE[entry->ai_addrlen]);
    std::memcpy(wide->ai_addr, entry->ai_addr, entry->ai_addrlen);
    if (entry->ai_canonname) {
      wide->ai_canonname = new WCHAR[std::strlen(entry->ai_canonname) + 1];
      Widen(entry->ai_canonname, wide->ai_canonname);
    }
    *tail = wide;
    tail = &wide->ai_next;
  }
  // The wide list has copied the addresses and names by now and shares no memory with the narrow
  // one.
  freeaddrinfo(narrow);
  return 0;
}

void FreeAddrInfoW(PADDRINFOW info) {
  while (info) {
    addrinfoW* next = info->ai_next;
    delete[] info->ai_canonname;
    delete[] reinterpret_cast<BYTE*>(info->ai_addr);
    delete info;
    info = next;
  }
}

int getnameinfo(const sockaddr* address, int address_length, char* host, DWORD host_size, char* service,
                DWORD service_size, int flags) {
  if (!Started()) return WSANOTINITIALISED;
  // A null buffer or a zero size means that part is not wanted, but at least one part must be.
  if ((!host || !host_size) && (!service || !service_size)) return qvplat::Fail(EAI_NONAME, EAI_NONAME);
  u_short port = 0;
  const auto peer = AddressOf(address, address_length, port);
  if (!peer) return qvplat::Fail(EAI_FAMILY, EAI_FAMILY);
  // The numeric text is the fallback: it stays when no name is found, unless NI_NAMEREQD turns
  // that into an error.
  std::string host_text = qvplat::NumericText(*peer);
  if (host && !(flags & NI_NUMERICHOST)) {
    if (auto name = qvplat::NameOfAddress(*peer)) {
      host_text = *name;
      // Keeps the part before the first dot, "pc" from "pc.lan". Without a dot find gives npos,
      // and substr then keeps the whole name.
      if (flags & NI_NOFQDN) host_text = host_text.substr(0, host_text.find('.'));
    } else if (flags & NI_NAMEREQD) {
      return qvplat::Fail(EAI_NONAME, EAI_NONAME);
    }
  }
  // Undoes the network order, 0x5000 back to 80, and writes the port as a decimal number whatever
  // the flags say.
  const std::string service_text = std::to_string(((port & 0xFF) << 8) | (port >> 8));
  // The host is written before the service is checked, so a failure on the service can leave the
  // host buffer filled.
  if (!FitsInto(host_text, host_size ? host : nullptr, host_size) ||
      !FitsInto(service_text, service_size ? service : nullptr, service_size))
    return qvplat::Fail(EAI_FAIL, EAI_FAIL);
  return 0;
}

int GetNameInfoW(const sockaddr* address, int address_length, PWSTR host, DWORD host_size, PWSTR service,
                 DWORD service_size, int flags) {
  // Each narrow byte widens to one unit, so buffers of the caller's own sizes are enough. An empty
  // vector stands for a part not wanted and is passed on as null.
  std::vector<char> narrow_host(host && host_size ? host_size : 0);
  std::vector<char> narrow_service(service && service_size ? service_size : 0);
  const int error = getnameinfo(address, address_length, narrow_host.empty() ? nullptr : narrow_host.data(), host_size,
                                narrow_service.empty() ? nullptr : narrow_service.data(), service_size, flags);
  if (error) return error;
  if (!narrow_host.empty()) Widen(narrow_host.data(), host);
  if (!narrow_service.empty()) Widen(narrow_service.data(), service);
  return 0;
}
