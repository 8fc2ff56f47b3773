// The local host's address in the text forms the job data carry.
#pragma once

#include <cstddef>

#include <win/windows.h>

namespace Qvpf {

// Statuses of the address queries.
constexpr WORD kAddressFound = 0;
constexpr WORD kAddressNoWinsock = 5;       // Winsock 2.2 could not be started
constexpr WORD kAddressNoHostName = 6;      // the host name could not be read
constexpr WORD kAddressUnresolved = 7;      // the host name could not be resolved (IPv4)
constexpr WORD kAddressNone = 9;            // no address found
constexpr WORD kAddressOnlyLoopback = 10;   // only loopback or reserved addresses found
constexpr WORD kAddressLookupFailed = 113;  // address lookup or parsing failed (IPv6)

constexpr size_t kIPv4AddressBufferSize = 16;
constexpr size_t kIPv6AddressBufferSize = 33;

// The host's first IPv4 address that is neither loopback nor link-local
// ("10.0.0.5"), else its first link-local one. 1 on success; 0 with the
// empty text in the buffer otherwise (also for a buffer of fewer than 16
// bytes). *status (may be null) receives the status.
DWORD GetLocalIPv4Address(char* address, size_t address_size, WORD* status);

// The host's first IPv6 address that is neither loopback nor link-local,
// else its first link-local one that is not reserved, as the 16 bytes in
// network order in lower-case hexadecimal without separators (32
// characters). 1 on success; 0 with the empty text otherwise (also for a
// buffer of fewer than 33 bytes).
DWORD GetLocalIPv6Address(char* address, size_t address_size, WORD* status);

}  // namespace Qvpf
