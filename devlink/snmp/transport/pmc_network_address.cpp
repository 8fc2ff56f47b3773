// IPmcNetworkAddress.
#include "devlink/snmp/transport/pmc_network_address.h"

#include <cstring>
#include <new>
#include <string>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/pmc_host_network.h"

namespace devlink {

namespace {

// The text with the hexadecimal capitals A-F in lower case; other letters
// stay as they are.
int lower_hex_copy(const char* text, std::unique_ptr<CPmsByteString>* out) {
  // The steps that can throw for lack of memory run inside guard_alloc. As an example, "FE80::1"
  // becomes "fe80::1", while "Router" keeps its R. *out is replaced only after the copy has
  // succeeded.
  return guard_alloc([&] {
    std::string lowered(text);
    for (char& c : lowered)
      if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    auto copy = std::make_unique<CPmsByteString>();
    if (const int status = copy->assign(lowered.data(), lowered.size())) return status;
    *out = std::move(copy);
    return kOk;
  });
}

// Without a provider, the result is the status that get_transport_provider reported.
int kind_of(const char* text, int* kind) {
  int status = kOk;
  IPmcHostNetwork* host = get_transport_provider(&status);
  return host ? host->address_kind(text, kind) : status;
}

}  // namespace

// Everything that can fail comes before the first member is changed, so a refused text leaves the
// address as it was. An IPv4 address (protocol 1) given "::1" (kind 4) returns kErrInvalidArg and
// keeps its old text. The port is not touched.
int CPmcNetworkAddress::set_text(const char* text) {
  if (!text) return kErrInvalidArg;
  std::unique_ptr<CPmsByteString> lowered;
  if (const int status = lower_hex_copy(text, &lowered)) return status;
  int kind = kProtocolNone;
  if (const int status = kind_of(text, &kind)) return status;
  if (protocol_ != kProtocolNone && kind != protocol_) return kErrInvalidArg;
  if (protocol_ == kProtocolNone) protocol_ = kind;
  host_ = std::move(lowered);
  return kOk;
}

int CPmcNetworkAddress::set(const char* text, int protocol, uint16_t port) {
  if (!text) return kErrInvalidArg;
  std::unique_ptr<CPmsByteString> lowered;
  if (const int status = lower_hex_copy(text, &lowered)) return status;
  if (port != 0) port_ = port;
  if (protocol != kProtocolNone) protocol_ = protocol;
  host_ = std::move(lowered);
  return kOk;
}

// The copy is made first, so that a failure leaves protocol and port unwritten.
int CPmcNetworkAddress::get(std::unique_ptr<CPmsByteString>* host, int* protocol, uint16_t* port) const {
  if (!host || !host_) return kErrInvalidArg;
  if (const int status = host_->clone(host)) return status;
  if (protocol) *protocol = protocol_;
  if (port) *port = port_;
  return kOk;
}

// Stores 0 as well, which set() cannot do, and does not compare the protocol with the stored text.
int CPmcNetworkAddress::set_protocol(int protocol) {
  protocol_ = protocol;
  return kOk;
}

// The way to put a port back to 0, since set() would keep the old one.
int CPmcNetworkAddress::set_port(uint16_t port) {
  port_ = port;
  return kOk;
}

// The port rule makes this one-sided: port 161 equals an otherwise same address with port 0, but
// not the other way round. An address without host text equals nothing, itself included.
bool CPmcNetworkAddress::equals(const IPmcNetworkAddress* other) const {
  if (!other || !host_text() || !other->host_text()) return false;
  if (other->protocol() != protocol_ || (other->port() != 0 && other->port() != port_)) return false;
  // The same text is the same host; only different texts need their numeric
  // forms, which cost two lookups (every answer's sender is compared here).
  if (std::strcmp(host_text(), other->host_text()) == 0) return true;
  bool same = false;
  // A failed comparison counts as different hosts.
  return same_address(host_text(), other->host_text(), &same) == kOk && same;
}

int CPmcNetworkAddress::clone(IPmcNetworkAddress** out) const {
  if (!out || !host_text()) return kErrInvalidArg;
  auto* copy = new (std::nothrow) CPmcNetworkAddress;
  if (!copy) return kErrInvalidArg;
  // The copy starts with protocol and port 0, so values that set() skips as 0 are still right in
  // it.
  if (const int status = copy->set(host_text(), protocol_, port_)) {
    copy->destroy();
    return status;
  }
  *out = copy;
  return kOk;
}

// True for IPX texts too; a host name or a failed lookup gives false.
bool CPmcNetworkAddress::is_numeric() const {
  int kind = kProtocolNone;
  return host_text() && kind_of(host_text(), &kind) == kOk && kind != kProtocolNone;
}

// The canonical text is lowered again to keep the rule for stored texts. host_ changes last, so a
// failure keeps the old text; protocol and port stay as they are.
int CPmcNetworkAddress::normalize() {
  if (!host_text()) return kErrInvalidArg;
  int status = kOk;
  IPmcHostNetwork* host = get_transport_provider(&status);
  if (!host) return status;
  std::unique_ptr<CPmsByteString> canonical;
  if ((status = host->numeric_text(host_text(), &canonical))) return status;
  std::unique_ptr<CPmsByteString> lowered;
  if ((status = lower_hex_copy(canonical->c_str(), &lowered))) return status;
  host_ = std::move(lowered);
  return kOk;
}

// A missing string object and an empty one look the same to callers, and a non-null result has at
// least one character.
const char* CPmcNetworkAddress::host_text() const { return host_ && host_->length() ? host_->c_str() : nullptr; }

// The pointer is borrowed from the address and must not be kept beyond its current host text.
const char* host_of(const IPmcNetworkAddress* address) {
  const char* text = address ? address->host_text() : nullptr;
  return text ? text : "";
}

}  // namespace devlink
