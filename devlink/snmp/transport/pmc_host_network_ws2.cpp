// The Winsock 2 host network helper: getaddrinfo and getnameinfo, with
// numeric-only hints wherever a text must not be resolved as a name.
#include <cstdlib>
#include <memory>
#include <new>

#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/datagram_socket.h"
#include "devlink/snmp/transport/npmc_socket_api.h"
#include "devlink/snmp/transport/pmc_host_network.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"

namespace devlink {

namespace {

using AddressResults = std::unique_ptr<ADDRINFOA, void (*)(PADDRINFOA)>;

// getaddrinfo with AF_UNSPEC or the family, SOCK_DGRAM and the flags.
int lookup(const char* node, const char* service, int flags, int family, AddressResults& out) {
  // The braces zero every hint that is not set below, as getaddrinfo requires of the fields a
  // caller leaves unused.
  ADDRINFOA hints{};
  hints.ai_flags = flags;
  hints.ai_family = family;
  hints.ai_socktype = SOCK_DGRAM;
  PADDRINFOA found = nullptr;
  // Success with an empty list counts as a failure too, so a caller that gets kOk may dereference
  // the first result without a test.
  if (NPmcSocketAPI::functions().getaddrinfo(node, service, &hints, &found) != 0 || !found) return kErrSystem;
  // The assignment brings the deleter along with the list. Callers start with a null deleter,
  // which unique_ptr does not call while its pointer is null.
  out = AddressResults(found, NPmcSocketAPI::functions().freeaddrinfo);
  return kOk;
}

// AI_NUMERICHOST makes getaddrinfo parse the text only, so a host name fails here instead of
// starting a name query. AF_UNSPEC lets the text itself decide the family.
int numeric_lookup(const char* text, AddressResults& out) {
  return lookup(text, nullptr, AI_PASSIVE | AI_NUMERICHOST, AF_UNSPEC, out);
}

// A new address from one result: its numeric host, the protocol of its
// family and its port.
int address_of(const ADDRINFOA& result, IPmcNetworkAddress** out) {
  char host[NI_MAXHOST], service[NI_MAXSERV];
  // Both numeric flags are needed: the host must not trigger a reverse lookup, and the port must
  // come back as digits for atoi below.
  if (NPmcSocketAPI::functions().getnameinfo(result.ai_addr, static_cast<int>(result.ai_addrlen), host, sizeof host,
                                             service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return kErrSystem;
  int status = kOk;
  IPmcNetworkAddress* address = create_network_address(&status);
  if (!address) return status;
  // A lookup made without a service yields port 0, which set() takes as "keep the stored one"; the
  // new address holds 0 already, so the result is the same.
  status = address->set(host, family_to_protocol(result.ai_family), static_cast<uint16_t>(std::atoi(service)));
  // Until *out is written this function is the sole owner, so a failed set() must destroy the
  // address here.
  if (status) {
    address->destroy();
    return status;
  }
  *out = address;
  return kOk;
}

// The codes a family is defined for (IPX has no lookups here).
bool lookup_protocol_known(int protocol) {
  // False for kProtocolIpx (2) and kProtocolReserved (3) as well as for unknown codes;
  // kProtocolNone passes.
  return protocol == IPmcNetworkAddress::kProtocolNone || protocol == IPmcNetworkAddress::kProtocolUdpIpv4 ||
         protocol == IPmcNetworkAddress::kProtocolUdpIpv6;
}

// getnameinfo of a numeric address text, with the socket API started around it.
int name_info_text(const char* text, int flags, std::unique_ptr<CPmsByteString>* out) {
  // Declared before the results, so that the list is freed before this scope ends.
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v22);
  if (startup.status()) return startup.status();
  AddressResults found(nullptr, nullptr);
  if (const int status = numeric_lookup(text, found)) return status;
  char host[NI_MAXHOST];
  // The null service buffer asks for the host alone. The caller's flags choose the form:
  // NI_NUMERICHOST writes the address, NI_NAMEREQD demands a name.
  if (NPmcSocketAPI::functions().getnameinfo(found->ai_addr, static_cast<int>(found->ai_addrlen), host, sizeof host,
                                             nullptr, 0, flags) != 0)
    return kErrSystem;
  return make_byte_string(host, out);
}

}  // namespace

// Sorts a text by its form without any name query. *kind is reset before the text is checked, so
// each later failure leaves kProtocolNone in it.
int CPmcHostNetworkWs2::address_kind(const char* text, int* kind) {
  if (!kind) return kErrInvalidArg;
  *kind = IPmcNetworkAddress::kProtocolNone;
  if (!text) return kErrInvalidArg;
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v22);
  if (startup.status()) return startup.status();
  // IPX texts are settled here because the numeric lookup below is only for the families
  // getaddrinfo parses.
  if (is_ipx_text(text)) {
    *kind = IPmcNetworkAddress::kProtocolIpx;
    return kOk;
  }
  AddressResults found(nullptr, nullptr);
  if (const int status = numeric_lookup(text, found)) return status;
  *kind = family_to_protocol(found->ai_family);
  return kOk;
}

// The text is parsed twice: address_kind refuses null and non-numeric texts and finds IPX, then
// name_info_text parses it again and writes it back. For example, "0:0:0:0:0:0:0:1" comes back as
// "::1". An IPX text is copied unchanged.
int CPmcHostNetworkWs2::numeric_text(const char* text, std::unique_ptr<CPmsByteString>* out) {
  if (!out) return kErrInvalidArg;
  int kind = IPmcNetworkAddress::kProtocolNone;
  if (const int status = address_kind(text, &kind)) return status;
  if (kind == IPmcNetworkAddress::kProtocolIpx) return make_byte_string(text, out);
  return name_info_text(text, NI_NUMERICHOST, out);
}

// Unlike the numeric helpers, this passes no AI_NUMERICHOST, so a name query may run and block.
// *out is written only on success, and the list it then receives belongs to the caller.
int CPmcHostNetworkWs2::resolve_name(const char* name, IPmcAddressList** out) {
  if (!name || !out) return kErrInvalidArg;
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v22);
  if (startup.status()) return startup.status();
  AddressResults found(nullptr, nullptr);
  if (const int status = lookup(name, nullptr, AI_PASSIVE, AF_UNSPEC, found)) return status;
  int status = kOk;
  PmsPtr<IPmcAddressList> list(create_list<IPmcNetworkAddress>(&status));
  if (!list) return status;
  for (const ADDRINFOA* result = found.get(); result; result = result->ai_next) {
    IPmcNetworkAddress* address = nullptr;
    status = address_of(*result, &address);
    if (status == kErrSystem) continue;  // a result getnameinfo cannot write
    if (status) return status;
    // The list owns an address only once push_back has succeeded; before that it has to be
    // destroyed here.
    if ((status = list->push_back(address))) {
      address->destroy();
      return status;
    }
  }
  *out = list.release();
  return kOk;
}

// The text must be a numeric address, since name_info_text parses it with numeric_lookup.
// NI_NAMEREQD turns an address without a name into kErrSystem instead of returning its digits.
int CPmcHostNetworkWs2::reverse_lookup(const char* text, std::unique_ptr<CPmsByteString>* out) {
  if (!text || !out) return kErrInvalidArg;
  return name_info_text(text, NI_NAMEREQD, out);
}

// IPX is tested first to get its own code, kErrNotSupported; kProtocolReserved falls through to
// kErrInvalidArg.
int CPmcHostNetworkWs2::local_host_address(int protocol, IPmcNetworkAddress** out) {
  if (!out) return kErrInvalidArg;
  if (protocol == IPmcNetworkAddress::kProtocolIpx) return kErrNotSupported;
  if (!lookup_protocol_known(protocol)) return kErrInvalidArg;
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v22);
  if (startup.status()) return startup.status();
  char host[NI_MAXHOST];
  if (NPmcSocketAPI::functions().gethostname(host, sizeof host) != 0) return kErrSystem;
  AddressResults found(nullptr, nullptr);
  if (const int status = lookup(host, nullptr, AI_PASSIVE, protocol_to_family(protocol), found)) return status;
  // Only the first result is used, and its port is 0 because the lookup named no service.
  return address_of(*found, out);
}

// Looks up the service with no host, so the result is a wildcard address that carries the port.
// With the usual services entry, "snmp" gives 161.
int CPmcHostNetworkWs2::service_port(const char* service, int protocol, uint16_t* port) {
  if (!service || !port) return kErrInvalidArg;
  if (!lookup_protocol_known(protocol)) return kErrInvalidArg;
  NPmcSocketAPI::StartupScope startup(NPmcSocketAPI::start_v22);
  if (startup.status()) return startup.status();
  AddressResults found(nullptr, nullptr);
  if (const int status = lookup(nullptr, service, AI_PASSIVE, protocol_to_family(protocol), found)) return status;
  char number[NI_MAXSERV];
  // getnameinfo deals with the network byte order of the port. Without NI_NUMERICSERV it could
  // write the service name, which atoi would read as 0.
  if (NPmcSocketAPI::functions().getnameinfo(found->ai_addr, static_cast<int>(found->ai_addrlen), nullptr, 0, number,
                                             sizeof number, NI_NUMERICSERV) != 0)
    return kErrSystem;
  *port = static_cast<uint16_t>(std::atoi(number));
  return kOk;
}

}  // namespace devlink
