// IPmcHostNetwork.
#include "devlink/snmp/transport/pmc_host_network.h"

#include <strings.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/local_address_chooser.h"
#include "devlink/snmp/transport/npmc_ip_help_api.h"
#include "devlink/snmp/transport/npmc_socket_api.h"
#include "devlink/snmp/transport/pmc_adapter_list.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"

namespace devlink {

namespace {

// The lock guards both the creation and the reset of instance.
struct Provider {
  std::mutex lock;
  std::unique_ptr<IPmcHostNetwork> instance;
};

Provider& provider() {
  static Provider p;
  return p;
}

// Probes by opening a socket and releasing it at once; whatever the reason for a failure, the
// answer is false.
bool can_open_socket(int protocol) {
  DataGramSocket* socket = nullptr;
  if (open_datagram_socket(protocol, &socket) != kOk) return false;
  socket->release();
  return true;
}

bool all_zero(const BYTE* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (bytes[i]) return false;
  return true;
}

// Null when the entry has no socket address or one of another family. The entry itself must not be
// null.
const sockaddr_in6* ipv6_of(const IP_ADAPTER_UNICAST_ADDRESS* unicast) {
  const sockaddr* address = unicast->Address.lpSockaddr;
  if (!address || address->sa_family != AF_INET6) return nullptr;
  return reinterpret_cast<const sockaddr_in6*>(address);
}

bool nonzero_ipv6(const IP_ADAPTER_UNICAST_ADDRESS* unicast) {
  const sockaddr_in6* v6 = ipv6_of(unicast);
  return v6 && !all_zero(v6->sin6_addr.u.Byte, 16);
}

// The full "xxxx:xxxx:...:xxxx" text of 16 address bytes.
std::string full_ipv6_text(const BYTE* bytes) {
  std::string text;
  // Room for a colon, four hex digits and the terminator.
  char group[6];
  for (int i = 0; i < 16; i += 2) {
    // Only the first group has no colon: bytes 20 01 0d b8 give "2001" and then ":0db8". Zero
    // groups are written out, not shortened to "::".
    std::snprintf(group, sizeof group, i ? ":%02x%02x" : "%02x%02x", bytes[i], bytes[i + 1]);
    text += group;
  }
  return text;
}

// The return value says whether the adapter list settled the question, with the answer in the two
// outputs; false tells the caller to probe with a socket instead.
bool ipv4_transport_from_adapters(bool* available, int* status) {
  PmcAdapterInfoList list;
  ULONG first = 0;
  *status = list.read(&first);
  // Having no adapters is a definite "not available", so the failure that read() made of it is
  // turned back into success.
  if (first == ERROR_NO_DATA) {
    *available = false;
    *status = kOk;
    return true;
  }
  // Settled as an error: the caller returns this status without trying a socket.
  if (*status == kErrNoMemory) return true;
  if (*status != kOk) return false;
  *available = false;
  for (const auto* adapter : list.adapters())
    if (std::strcmp(adapter->IpAddressList.IpAddress.String, "0.0.0.0") != 0) *available = true;
  return true;
}

}  // namespace

bool is_ipx_text(const char* text) {
  // Eight digits, a colon and twelve digits make 21, as in "00000001:00A0C9112233"; the scan must
  // then fill all ten byte fields.
  if (!text || std::strlen(text) != 21) return false;
  unsigned fields[10];
  return std::sscanf(text, "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x", &fields[0], &fields[1], &fields[2], &fields[3],
                     &fields[4], &fields[5], &fields[6], &fields[7], &fields[8], &fields[9]) == 10;
}

IPmcHostNetwork* get_transport_provider(int* status) {
  Provider& p = provider();
  // Held across both the library load and the creation, so callers racing for the first use get
  // the same object.
  std::lock_guard guard(p.lock);
  if (!p.instance) {
    // Also false when no socket library could be loaded, so the Winsock 1.1 variant is chosen then
    // too, and kept until a reset.
    if (NPmcSocketAPI::load())
      p.instance.reset(new (std::nothrow) CPmcHostNetworkWs2);
    else
      p.instance.reset(new (std::nothrow) CPmcHostNetworkWs1);
  }
  put_status(status, p.instance ? kOk : kErrNoMemory);
  // The provider keeps ownership; callers must not delete the pointer.
  return p.instance.get();
}

void reset_transport_provider_for_test() {
  Provider& p = provider();
  std::lock_guard guard(p.lock);
  // Pointers handed out earlier are dangling after this.
  p.instance.reset();
}

int same_address(const char* a, const char* b, bool* same) {
  if (!same) return kErrInvalidArg;
  *same = false;
  int status = kOk;
  IPmcHostNetwork* host = get_transport_provider(&status);
  if (!host) return status;
  std::unique_ptr<CPmsByteString> first, second;
  if ((status = host->numeric_text(a, &first)) || (status = host->numeric_text(b, &second))) return status;
  *same = first->equals_string(second.get());
  return kOk;
}

int CPmcHostNetwork::local_address_for(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) {
  if (!destination || !out) return kErrInvalidArg;
  const int protocol = destination->protocol();
  if (protocol == IPmcNetworkAddress::kProtocolUdpIpv4 || protocol == IPmcNetworkAddress::kProtocolIpx)
    return chooser_local_address_for(destination, out);
  if (protocol != IPmcNetworkAddress::kProtocolUdpIpv6) return kErrInvalidArg;
  // A reference to the static table, so taking it before load() is fine: the condition below calls
  // load() first and reads the pointers afterwards.
  const auto& ip_help = NPmcIpHelpAPI::functions();
  if (NPmcIpHelpAPI::load() != kOk || !ip_help.GetBestInterfaceEx || !ip_help.GetAdaptersAddresses)
    return kErrNotSupported;
  // Declared before results on purpose: locals are destroyed in reverse order, so freeaddrinfo
  // runs before WSACleanup on every return path.
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v22);
  if (startup.status()) return startup.status();
  const auto& api = NPmcSocketAPI::functions();
  // Testing getaddrinfo covers getnameinfo and freeaddrinfo too, as set_api binds the three
  // together or leaves all null.
  if (!api.getaddrinfo || !destination->host_text()) return kErrNotSupported;
  ADDRINFOA hints{};
  // AI_NUMERICHOST makes a host name fail here instead of going to the resolver.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST;
  hints.ai_socktype = SOCK_DGRAM;
  PADDRINFOA found = nullptr;
  if (api.getaddrinfo(destination->host_text(), nullptr, &hints, &found) != 0) return kErrSystem;
  const std::unique_ptr<ADDRINFOA, void (*)(PADDRINFOA)> results(found, api.freeaddrinfo);
  DWORD index = 0;
  // Asks the routing table for the interface that leads to the destination; the loop below looks
  // for the adapter with that index.
  if (ip_help.GetBestInterfaceEx(found->ai_addr, &index) != NO_ERROR) return kErrNotSupported;
  PmcAdapterAddressList list;
  // Uncounted adapters are kept, since the route may lead through loopback or a tunnel, as it does
  // for "::1".
  const int read = list.read(static_cast<ULONG>(found->ai_family), false);
  if (read) return read == kErrNoMemory ? kErrNoMemory : kErrSystem;
  for (const auto* adapter : list.adapters()) {
    // An adapter has separate indexes for IPv6 and IPv4, so the one of the destination's family
    // must be compared.
    const DWORD adapter_index = found->ai_family == AF_INET6 ? adapter->Ipv6IfIndex : adapter->IfIndex;
    const auto* first = adapter->FirstUnicastAddress;
    bool family_matches = false;
    for (const auto* unicast = first; unicast; unicast = unicast->Next)
      family_matches |= unicast->Address.lpSockaddr && unicast->Address.lpSockaddr->sa_family == found->ai_family;
    if (!family_matches || adapter_index != index) continue;
    char host[NI_MAXHOST];
    if (api.getnameinfo(first->Address.lpSockaddr, first->Address.iSockaddrLength, host, sizeof host, nullptr, 0,
                        NI_NUMERICHOST) != 0)
      return kErrSystem;
    int status = kOk;
    IPmcNetworkAddress* local = create_network_address(&status);
    if (!local) return status;
    // The local address takes over the destination's port. Until it is stored in out it belongs to
    // this function, hence the destroy() on failure.
    if ((status = local->set(host, protocol, destination->port()))) {
      local->destroy();
      return status;
    }
    *out = local;
    return kOk;
  }
  return kErrSystem;
}

int CPmcHostNetwork::transport_available(int protocol, bool* available) {
  if (!available) return kErrInvalidArg;
  *available = false;
  if (protocol == IPmcNetworkAddress::kProtocolUdpIpv4) {
    int status = kOk;
    // When settled, available already holds the answer; otherwise the socket probe below decides.
    if (ipv4_transport_from_adapters(available, &status)) return status;
    *available = can_open_socket(protocol);
    return kOk;
  }
  if (protocol != IPmcNetworkAddress::kProtocolUdpIpv6) {
    *available = can_open_socket(protocol);
    return kOk;
  }
  PmcAdapterAddressList list;
  const int status = list.read(AF_INET6, true);
  // Only lack of memory is reported. Other failures, such as a missing library, end as "not
  // available" with kOk.
  if (status == kErrNoMemory) return status;
  // The counted list holds only adapters with a unicast address, so the pointer passed to
  // nonzero_ipv6 is not null. Just the first address of each adapter is tested.
  for (const auto* adapter : status ? std::vector<const IP_ADAPTER_ADDRESSES*>{} : list.adapters())
    if (nonzero_ipv6(adapter->FirstUnicastAddress)) *available = true;
  return kOk;
}

int CPmcHostNetwork::interface_count(int protocol, int* count) {
  if (!count) return kErrInvalidArg;
  *count = 0;
  if (protocol == IPmcNetworkAddress::kProtocolUdpIpv4) {
    PmcAdapterInfoList list;
    if (const int status = list.read()) return status;
    *count = static_cast<int>(list.adapters().size());
    return kOk;
  }
  if (protocol != IPmcNetworkAddress::kProtocolUdpIpv6) return kErrInvalidArg;
  PmcAdapterAddressList list;
  if (const int status = list.read(AF_INET6, true)) return status;
  *count = static_cast<int>(list.adapters().size());
  return kOk;
}

int CPmcHostNetwork::interface_mac(int protocol, const char* text, std::unique_ptr<CPmsByteString>* out) {
  if (!out || !text) return kErrInvalidArg;
  if (protocol == IPmcNetworkAddress::kProtocolUdpIpv4) {
    PmcAdapterInfoList list;
    if (const int status = list.read()) return status;
    // Only the first address of each adapter is compared, and byte for byte; an empty text takes
    // the first adapter.
    for (const auto* adapter : list.adapters())
      if (!*text || std::strcmp(adapter->IpAddressList.IpAddress.String, text) == 0)
        return make_byte_string(mac_text(adapter->Address).c_str(), out);
    return kErrNoData;
  }
  if (protocol != IPmcNetworkAddress::kProtocolUdpIpv6) return kErrInvalidArg;
  PmcAdapterAddressList list;
  if (const int status = list.read(AF_INET6, true)) return status;
  for (const auto* adapter : list.adapters())
    for (const auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
      if (!nonzero_ipv6(unicast)) continue;
      if (!*text) return make_byte_string(mac_text(adapter->PhysicalAddress).c_str(), out);
      const sockaddr_in6* v6 = ipv6_of(unicast);
      std::unique_ptr<CPmsByteString> numeric;
      // Brings the address into the canonical form; the caller's text is not converted, so it must
      // already be in that form, though case is ignored. The Winsock 1.1 variant knows no IPv6
      // texts, so there each address is skipped and the result is kErrNoData.
      if (numeric_text(full_ipv6_text(v6->sin6_addr.u.Byte).c_str(), &numeric) != kOk) continue;
      // With scope 12, both "fe80::1" and "fe80::1%12" match; with scope 0 only the plain form
      // does. When adapters share a link-local address, the plain form finds the first of them.
      const std::string scoped = std::string(numeric->c_str()) + "%" + std::to_string(v6->sin6_scope_id);
      if (strcasecmp(numeric->c_str(), text) == 0 || (v6->sin6_scope_id && strcasecmp(scoped.c_str(), text) == 0))
        return make_byte_string(mac_text(adapter->PhysicalAddress).c_str(), out);
    }
  return kErrNoData;
}

int CPmcHostNetwork::is_local_mac(const char* text, bool* local) {
  if (!text || !local) return kErrInvalidArg;
  *local = false;
  PmcAdapterInfoList ipv4;
  // The IPv6 list is read only if this one fails. The text must use dashes as mac_text writes
  // them: "00-1a-2b-3c-4d-5e" can match, a form with colons cannot.
  if (ipv4.read() == kOk) {
    for (const auto* adapter : ipv4.adapters())
      if (strcasecmp(mac_text(adapter->Address).c_str(), text) == 0) *local = true;
    return kOk;
  }
  PmcAdapterAddressList ipv6;
  if (ipv6.read(AF_INET6, true) == kOk)
    for (const auto* adapter : ipv6.adapters())
      if (strcasecmp(mac_text(adapter->PhysicalAddress).c_str(), text) == 0) *local = true;
  // Also reached when neither list could be read; the answer is then false with success.
  return kOk;
}

}  // namespace devlink
