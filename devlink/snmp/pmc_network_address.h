// IPmcNetworkAddress: host text, transport protocol and port, the one address
// type that passes between the API, the targets, the sessions and the
// sockets. CPmcNetworkAddress implements it with the host network helper.
#pragma once

#include <cstdint>
#include <memory>

#include "devlink/snmp/pms_byte_string.h"

namespace devlink {

class IPmcNetworkAddress {
 public:
  enum EProtocol : int {
    kProtocolNone = 0,
    kProtocolUdpIpv4 = 1,
    kProtocolIpx = 2,
    kProtocolReserved = 3,  // known to the API's mapping, no transport
    kProtocolUdpIpv6 = 4,
  };

  virtual void destroy() = 0;
  virtual int set_text(const char* text) = 0;
  // A protocol or port of 0 keeps the stored one.
  virtual int set(const char* text, int protocol, uint16_t port) = 0;
  virtual CPmsByteString* host_text_object() = 0;
  // host receives a copy the caller owns; protocol and port may be nullptr.
  virtual int get(std::unique_ptr<CPmsByteString>* host, int* protocol, uint16_t* port) const = 0;
  virtual int set_protocol(int protocol) = 0;
  virtual int set_port(uint16_t port) = 0;
  virtual int protocol() const = 0;
  virtual uint16_t port() const = 0;
  virtual bool equals(const IPmcNetworkAddress* other) const = 0;
  virtual int clone(IPmcNetworkAddress** out) const = 0;
  virtual bool is_numeric() const = 0;
  virtual int normalize() = 0;
  // nullptr while the host text is empty.
  virtual const char* host_text() const = 0;

 protected:
  ~IPmcNetworkAddress() = default;
};

struct PmcAddressDestroy {
  void operator()(IPmcNetworkAddress* address) const { address->destroy(); }
};
using PmcAddressPtr = std::unique_ptr<IPmcNetworkAddress, PmcAddressDestroy>;

}  // namespace devlink
