// The Winsock 1.1 host network helper: IPv4 and IPX texts by scan patterns,
// names through gethostbyname and gethostbyaddr.
#include <cstdio>
#include <cstring>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/datagram_socket.h"
#include "devlink/snmp/transport/npmc_socket_api.h"
#include "devlink/snmp/transport/pmc_host_network.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"

namespace devlink {

namespace {

// Exactly four numbers below 256 and nothing after the fourth.
bool read_ipv4(const char* text, unsigned parts[4]) {
  char after = 0;
  if (std::sscanf(text, "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &after) != 4) return false;
  for (int i = 0; i < 4; ++i)
    if (parts[i] > 255) return false;
  return true;
}

// A new address of each entry of a host entry, port 0.
int address_of(const hostent& entry, const char* raw, IPmcNetworkAddress** out) {
  in_addr address{};
  // Copies four bytes, so raw must point to an IPv4 address; copying also avoids relying on its
  // alignment.
  std::memcpy(&address, raw, sizeof address);
  // The text lies in a buffer owned by Winsock that the thread's next inet_ntoa overwrites, so it
  // goes to set() before any further conversion.
  const char* text = NPmcSocketAPI::functions().inet_ntoa(address);
  if (!text) return kErrSystem;
  int status = kOk;
  IPmcNetworkAddress* made = create_network_address(&status);
  if (!made) return status;
  if ((status = made->set(text, family_to_protocol(entry.h_addrtype), 0))) {
    made->destroy();
    return status;
  }
  *out = made;
  return kOk;
}

}  // namespace

int CPmcHostNetworkWs1::address_kind(const char* text, int* kind) {
  if (!kind) return kErrInvalidArg;
  *kind = IPmcNetworkAddress::kProtocolNone;
  // Checked after kind is cleared, so a null text also leaves kProtocolNone behind.
  if (!text) return kErrInvalidArg;
  unsigned parts[4];
  if (read_ipv4(text, parts)) {
    *kind = IPmcNetworkAddress::kProtocolUdpIpv4;
    return kOk;
  }
  if (!is_ipx_text(text)) return kErrNoData;
  *kind = IPmcNetworkAddress::kProtocolIpx;
  return kOk;
}

int CPmcHostNetworkWs1::numeric_text(const char* text, std::unique_ptr<CPmsByteString>* out) {
  if (!out) return kErrInvalidArg;
  int kind = IPmcNetworkAddress::kProtocolNone;
  if (const int status = address_kind(text, &kind)) return status;
  // Returned as given, case included, so same_address() treats IPX texts that differ only in the
  // case of their digits as different.
  if (kind == IPmcNetworkAddress::kProtocolIpx) return make_byte_string(text, out);
  unsigned parts[4];
  // The result needs no check: address_kind has just accepted the same text, so all four parts are
  // filled and at most 255.
  read_ipv4(text, parts);
  char rewritten[16];
  std::snprintf(rewritten, sizeof rewritten, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
  return make_byte_string(rewritten, out);
}

int CPmcHostNetworkWs1::resolve_name(const char* name, IPmcAddressList** out) {
  if (!name || !out) return kErrInvalidArg;
  // Must stay open while entry is read, because the host entry is memory that belongs to Winsock.
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v11);
  if (startup.status()) return startup.status();
  const hostent* entry = NPmcSocketAPI::functions().gethostbyname(name);
  if (!entry) return kErrSystem;
  int status = kOk;
  PmsPtr<IPmcAddressList> list(create_list<IPmcNetworkAddress>(&status));
  if (!list) return status;
  // The array ends with a null pointer. An entry without addresses gives an empty list and
  // success.
  for (char** raw = entry->h_addr_list; raw && *raw; ++raw) {
    IPmcNetworkAddress* address = nullptr;
    if ((status = address_of(*entry, *raw, &address))) return status;
    // A successful push leaves the address to the list; after a failed one it is still ours to
    // destroy. The caller gets the list only once every address is in it.
    if ((status = list->push_back(address))) {
      address->destroy();
      return status;
    }
  }
  *out = list.release();
  return kOk;
}

int CPmcHostNetworkWs1::reverse_lookup(const char* text, std::unique_ptr<CPmsByteString>* out) {
  if (!text || !out) return kErrInvalidArg;
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v11);
  if (startup.status()) return startup.status();
  const ULONG address = NPmcSocketAPI::functions().inet_addr(text);
  if (address == INADDR_NONE && std::strncmp(text, "255.255.255.255", 15) != 0) return kErrSystem;
  // inet_addr already gives network byte order, so the four bytes are passed on unchanged.
  const hostent* entry = NPmcSocketAPI::functions().gethostbyaddr(reinterpret_cast<const char*>(&address), 4, AF_INET);
  if (!entry || !entry->h_name) return kErrSystem;
  return make_byte_string(entry->h_name, out);
}

int CPmcHostNetworkWs1::local_host_address(int protocol, IPmcNetworkAddress** out) {
  if (!out) return kErrInvalidArg;
  // Comes before the general check so that IPX gets its own status; unknown protocols get
  // kErrInvalidArg.
  if (protocol == IPmcNetworkAddress::kProtocolIpx) return kErrNotSupported;
  if (protocol != IPmcNetworkAddress::kProtocolNone && protocol != IPmcNetworkAddress::kProtocolUdpIpv4 &&
      protocol != IPmcNetworkAddress::kProtocolUdpIpv6)
    return kErrInvalidArg;
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v11);
  if (startup.status()) return startup.status();
  char host[1025];
  if (NPmcSocketAPI::functions().gethostname(host, sizeof host) != 0) return kErrSystem;
  const hostent* entry = NPmcSocketAPI::functions().gethostbyname(host);
  if (!entry || !entry->h_addr_list || !entry->h_addr_list[0]) return kErrSystem;
  // Takes the first address the resolver lists for this host's own name. The protocol argument was
  // only validated; the result's protocol follows the family of the entry.
  return address_of(*entry, entry->h_addr_list[0], out);
}

int CPmcHostNetworkWs1::service_port(const char* service, int, uint16_t* port) {
  if (!service || !port) return kErrInvalidArg;
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v11);
  if (startup.status()) return startup.status();
  // The entry's port is in network byte order: "snmp", port 161 (0x00A1), reads as 0xA100 = 41216
  // on a little-endian machine until ntohs turns it back. The lookup is for "udp" whatever
  // protocol is passed.
  const servent* entry = NPmcSocketAPI::functions().getservbyname(service, "udp");
  if (!entry) return kErrSystem;
  *port = NPmcSocketAPI::functions().ntohs(static_cast<u_short>(entry->s_port));
  return kOk;
}

}  // namespace devlink
