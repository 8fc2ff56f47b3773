// IPmcHostNetwork: the process's questions about addresses and the local
// host: the kind of an address text, its numeric form, whether a transport
// can be used here, name and reverse lookups, local addresses and adapter
// MAC addresses. One instance for the process, chosen when it is created:
// CPmcHostNetworkWs2 when the socket library has the Winsock 2 name
// functions, CPmcHostNetworkWs1 otherwise (IPv4 and IPX only). Every status
// is 0 for success; what an operation hands out belongs to the caller.
#pragma once

#include <cstdint>
#include <memory>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_list.h"
#include "devlink/snmp/transport/pmc_network_address.h"

namespace devlink {

using IPmcAddressList = IPmsList<IPmcNetworkAddress>;

class IPmcHostNetwork {
 public:
  virtual ~IPmcHostNetwork() = default;

  // The canonical numeric form of an address text; an IPX text unchanged.
  virtual int numeric_text(const char* text, std::unique_ptr<CPmsByteString>* out) = 0;
  // The protocol code (IPmcNetworkAddress::EProtocol) of an address text;
  // kind 0 with a failure status when it is no numeric address.
  virtual int address_kind(const char* text, int* kind) = 0;
  // Every address a host name resolves to, in a new list.
  virtual int resolve_name(const char* name, IPmcAddressList** out) = 0;
  // The host name of a numeric address text (blocks on the resolver).
  virtual int reverse_lookup(const char* text, std::unique_ptr<CPmsByteString>* out) = 0;
  // An address of this host for the protocol; IPX gives kErrNotSupported.
  virtual int local_host_address(int protocol, IPmcNetworkAddress** out) = 0;
  // The UDP port of a service (a name or a number).
  virtual int service_port(const char* service, int protocol, uint16_t* port) = 0;
  // The local address through which this host reaches the destination.
  virtual int local_address_for(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) = 0;
  // Whether the protocol can be used on this host: an adapter with an
  // address for IPv4 and IPv6, a datagram socket for the others.
  virtual int transport_available(int protocol, bool* available) = 0;
  // The non-loopback adapters of IPv4 (1) or IPv6 (4).
  virtual int interface_count(int protocol, int* count) = 0;
  // The MAC address ("00-1A-2B-3C-4D-5E") of the adapter that holds the
  // address text (empty: the first adapter).
  virtual int interface_mac(int protocol, const char* text, std::unique_ptr<CPmsByteString>* out) = 0;
  // Whether a MAC text (any case) is one of this host's adapters.
  virtual int is_local_mac(const char* text, bool* local) = 0;
};

// The operations that both variants answer alike (through the IP Helper
// and the local interface tables).
class CPmcHostNetwork : public IPmcHostNetwork {
 public:
  int local_address_for(const IPmcNetworkAddress* destination, IPmcNetworkAddress** out) override;
  int transport_available(int protocol, bool* available) override;
  int interface_count(int protocol, int* count) override;
  int interface_mac(int protocol, const char* text, std::unique_ptr<CPmsByteString>* out) override;
  int is_local_mac(const char* text, bool* local) override;
};

// Winsock 2: getaddrinfo and getnameinfo, numeric texts only outside
// resolve_name.
class CPmcHostNetworkWs2 final : public CPmcHostNetwork {
 public:
  int numeric_text(const char* text, std::unique_ptr<CPmsByteString>* out) override;
  int address_kind(const char* text, int* kind) override;
  int resolve_name(const char* name, IPmcAddressList** out) override;
  int reverse_lookup(const char* text, std::unique_ptr<CPmsByteString>* out) override;
  int local_host_address(int protocol, IPmcNetworkAddress** out) override;
  int service_port(const char* service, int protocol, uint16_t* port) override;
};

// Winsock 1.1: scan patterns for IPv4 and IPX texts, gethostbyname and
// friends; IPv6 texts are of no known kind.
class CPmcHostNetworkWs1 final : public CPmcHostNetwork {
 public:
  int numeric_text(const char* text, std::unique_ptr<CPmsByteString>* out) override;
  int address_kind(const char* text, int* kind) override;
  int resolve_name(const char* name, IPmcAddressList** out) override;
  int reverse_lookup(const char* text, std::unique_ptr<CPmsByteString>* out) override;
  int local_host_address(int protocol, IPmcNetworkAddress** out) override;
  int service_port(const char* service, int protocol, uint16_t* port) override;
};

// The process's host network object, created on first use under the helper
// lock and kept until the library unloads; null with kErrNoMemory.
IPmcHostNetwork* get_transport_provider(int* status = nullptr);
// Test seam: the next get_transport_provider chooses its variant afresh.
void reset_transport_provider_for_test();

// Whether two address texts name the same host: their numeric texts are
// byte for byte equal. The first failing numeric_text status is returned.
int same_address(const char* a, const char* b, bool* same);

// The 21-character IPX text "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x" (network
// number, colon, node), which both variants recognise alike.
bool is_ipx_text(const char* text);

}  // namespace devlink
