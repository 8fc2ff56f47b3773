// The small helpers through which the library opens datagram sockets for a
// protocol and creates address and text objects.
#pragma once

#include <cstdint>
#include <memory>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/transport/datagram_socket.h"
#include "devlink/snmp/transport/pmc_network_address.h"

namespace devlink {

// A bound datagram socket of the protocol on any port, or on the given one;
// kErrInvalidArg without an out pointer.
int open_datagram_socket(int protocol, DataGramSocket** out);
int open_datagram_socket_on_port(int protocol, uint16_t port, DataGramSocket** out);

// A new, empty address; null with kErrNoMemory.
IPmcNetworkAddress* create_network_address(int* status = nullptr);
// A new address of the text, the protocol of its kind and the port; null
// with the kind test's failure, else the address with the status of setting
// it.
IPmcNetworkAddress* create_network_address_from_text(const char* text, uint16_t port, int* status = nullptr);

// A new byte string holding the text; kErrNoMemory when it cannot be made.
int make_byte_string(const char* text, std::unique_ptr<CPmsByteString>* out);

}  // namespace devlink
