// The small helpers through which the library opens datagram sockets for a
// protocol and creates address and text objects.
#include "devlink/snmp/transport/pmc_network_helpers.h"

#include <new>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/transport/pmc_host_network.h"

namespace devlink {

// Opens datagram sockets and builds address and byte string objects, handing failures back as
// status codes. Both socket openers end in create_datagram_socket, with port 0 standing for any
// port. An address made from a text first has its kind determined by the host network object, and
// only then is it allocated and filled.
int open_datagram_socket(int protocol, DataGramSocket** out) { return open_datagram_socket_on_port(protocol, 0, out); }

int open_datagram_socket_on_port(int protocol, uint16_t port, DataGramSocket** out) {
  if (!out) return kErrInvalidArg;
  return create_datagram_socket(protocol, port, out);
}

IPmcNetworkAddress* create_network_address(int* status) {
  IPmcNetworkAddress* address = new (std::nothrow) CPmcNetworkAddress;
  put_status(status, address ? kOk : kErrNoMemory);
  return address;
}

// A non-null result does not mean success: when set() fails, the address is still returned and the
// caller has to destroy it.
IPmcNetworkAddress* create_network_address_from_text(const char* text, uint16_t port, int* status) {
  int result = kOk;
  IPmcHostNetwork* host = get_transport_provider(&result);
  int kind = IPmcNetworkAddress::kProtocolNone;
  if (host) result = host->address_kind(text, &kind);
  if (result) {
    put_status(status, result);
    return nullptr;
  }
  IPmcNetworkAddress* address = create_network_address(status);
  if (address) put_status(status, address->set(text, kind, port));
  return address;
}

int make_byte_string(const char* text, std::unique_ptr<CPmsByteString>* out) {
  auto made = std::unique_ptr<CPmsByteString>(new (std::nothrow) CPmsByteString);
  if (!made) return kErrNoMemory;
  // A failure here frees the new string and leaves *out as it was.
  if (const int status = made->assign_text(text)) return status;
  *out = std::move(made);
  return kOk;
}

}  // namespace devlink
