// IPmcNetworkAddress: host text, transport protocol and port, the one address
// type that passes between the API, the targets, the sessions and the
// sockets. CPmcNetworkAddress implements it with the host network helper.
#pragma once

#include <cstdint>
#include <memory>

#include "devlink/snmp/base/pms_byte_string.h"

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

  // The release operation of the lists that own addresses.
  void release() { destroy(); }

 protected:
  ~IPmcNetworkAddress() = default;
};

// The host text of an address for log lines and prefix tests: "" when the
// address or its host text is missing, so that neither needs a check.
const char* host_of(const IPmcNetworkAddress* address);

// The address type of the library. The kind and canonical form of host texts
// are asked of the host network object (IPmcHostNetwork); stored texts have
// the hexadecimal capitals A-F in lower case.
class CPmcNetworkAddress final : public IPmcNetworkAddress {
 public:
  CPmcNetworkAddress() = default;
  CPmcNetworkAddress(const CPmcNetworkAddress&) = delete;
  CPmcNetworkAddress& operator=(const CPmcNetworkAddress&) = delete;

  void destroy() override { delete this; }
  // Sets the text and, through its kind, the protocol; an address that has
  // a protocol refuses a text of another kind (kErrInvalidArg).
  int set_text(const char* text) override;
  int set(const char* text, int protocol, uint16_t port) override;
  CPmsByteString* host_text_object() override { return host_.get(); }
  int get(std::unique_ptr<CPmsByteString>* host, int* protocol, uint16_t* port) const override;
  int set_protocol(int protocol) override;
  int set_port(uint16_t port) override;
  int protocol() const override { return protocol_; }
  uint16_t port() const override { return port_; }
  // Same host, same protocol, and the other's port 0 or equal: a port of 0
  // on the other side matches any port.
  bool equals(const IPmcNetworkAddress* other) const override;
  int clone(IPmcNetworkAddress** out) const override;
  bool is_numeric() const override;
  // The host text becomes its canonical numeric form.
  int normalize() override;
  const char* host_text() const override;

 private:
  ~CPmcNetworkAddress() = default;

  std::unique_ptr<CPmsByteString> host_;
  int protocol_ = kProtocolNone;
  uint16_t port_ = 0;
};

struct PmcAddressDestroy {
  void operator()(IPmcNetworkAddress* address) const { address->destroy(); }
};
using PmcAddressPtr = std::unique_ptr<IPmcNetworkAddress, PmcAddressDestroy>;

}  // namespace devlink
