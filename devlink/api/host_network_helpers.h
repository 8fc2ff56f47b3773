// The host network questions of the exported API, answered by the
// process's host network object, which each helper makes on first use.
// Every helper answers the failure of making it, else its own.
#pragma once

#include <memory>

#include "devlink/snmp/base/pms_byte_string.h"

namespace devlink {

// The canonical numeric form of an address text.
int resolve_host_text(const char* host, std::unique_ptr<CPmsByteString>* numeric);
// 1 IPv4, 2 IPX, 4 IPv6, 0 for anything else.
int detect_address_kind_of(const char* address, int* kind);
// Whether the text is a numeric address of a known kind.
int is_address_text(const char* address, bool* is_address);
// Whether two texts name one host by their numeric forms.
int same_host_text(const char* a, const char* b, bool* same);
// Whether the internal protocol can be used on this host.
int query_transport_available(int protocol, bool* available);

}  // namespace devlink
