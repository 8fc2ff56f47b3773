// The status codes of the socket layer and the sizes every datagram and
// system socket address passes through.
#pragma once

#include <cstddef>

namespace devlink {

inline constexpr int kErrSocketCreate = -201;   // the OS socket cannot be created
inline constexpr int kErrSocketBind = -202;     // the local address cannot be converted, or bind failed
inline constexpr int kErrSocketTimeout = -203;  // nothing arrived within the time-out
inline constexpr int kErrSocketReceive = -204;  // select or recvfrom failed
inline constexpr int kErrSocketSend = -205;     // sendto failed

// Every system socket address passes through a block of this size.
inline constexpr int kSockaddrBytes = 128;

// The largest datagram UDP can carry (its length field is 16 bits); a block
// of this size receives any answer whole.
inline constexpr size_t kMaxDatagramBytes = 65535;

}  // namespace devlink
