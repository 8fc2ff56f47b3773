// The system's socket calls without the Windows socket structures (whose
// names the system headers also use), for the Winsock functions. Every call
// answers the Windows socket error of a failure, already mapped from errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/host_resolver.h"

namespace qvplat {

struct SocketAddress {
  HostAddress host;
  std::uint16_t port = 0;  // host order
  std::uint32_t flow_info = 0;
};

// The value of a call (a descriptor, a byte count), or an error.
struct SocketResult {
  long long value = 0;
  int error = 0;  // a WSAE* code; 0 on success
  bool ok() const { return error == 0; }
};

SocketResult OpenSocket(AddressFamily family, int type, int protocol);
SocketResult CloseSocket(int fd);
SocketResult BindSocket(int fd, const SocketAddress& address);
SocketResult ConnectSocket(int fd, const SocketAddress& address);
SocketResult ListenSocket(int fd, int backlog);
// The new descriptor; peer receives the caller's address when given.
SocketResult AcceptSocket(int fd, SocketAddress* peer);
SocketResult LocalName(int fd, SocketAddress& address);
// Without a destination the socket's connected peer.
SocketResult SendTo(int fd, const void* data, size_t length, int flags, const SocketAddress* to);
// A datagram longer than the buffer fills it, is dropped and answers
// WSAEMSGSIZE. from receives the sender when given.
SocketResult ReceiveFrom(int fd, void* buffer, size_t length, int flags, SocketAddress* from);
// Options named by their Windows level and number; the value bytes have the
// same layout on both sides (4-byte integers, the membership requests).
SocketResult SetOption(int fd, int level, int name, const void* value, size_t length);
SocketResult GetOption(int fd, int level, int name, void* value, size_t& length);
SocketResult SetNonBlocking(int fd, bool on);
SocketResult BytesWaiting(int fd);

struct PollEntry {
  int fd = -1;
  bool want_read = false, want_write = false, want_error = false;
  bool readable = false, writable = false, failed = false;
};
// The number of entries with a wanted event, 0 after the time-out
// (milliseconds, -1 for none); WSAENOTSOCK when a descriptor is no socket.
SocketResult PollSockets(std::vector<PollEntry>& entries, int timeout_milliseconds);

struct ServiceEntry {
  std::string name;
  std::vector<std::string> aliases;
  std::string protocol;
  std::uint16_t port = 0;  // host order
};
// The machine's services list; nullopt for an unknown service.
std::optional<ServiceEntry> FindService(const std::string& name, const std::string& protocol);

}  // namespace qvplat
