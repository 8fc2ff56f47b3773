// Winsock sockets over the system's sockets: a SOCKET is the descriptor, the
// socket addresses and option numbers are converted at this edge.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include <win/ws2tcpip.h>
#include <win/wsipx.h>

#include "base/fail.h"
#include "net/posix_socket.h"
#include "net/winsock_state.h"

namespace {

using qvplat::AddressFamily;
using qvplat::SocketAddress;
using qvplat::SocketResult;

// The descriptor of a socket handle; -1 with WSANOTSOCK when it is none.
int Descriptor(SOCKET socket) {
  // SOCKET is unsigned, so INVALID_SOCKET, with all its bits set, lands above INT_MAX and is
  // refused here. Whatever passes fits an int and is not negative, which lets the callers test for
  // fd < 0 alone. Whether the descriptor is really an open socket only shows in the call made with
  // it.
  if (socket > static_cast<SOCKET>(INT_MAX)) {
    WSASetLastError(WSAENOTSOCK);
    return -1;
  }
  return static_cast<int>(socket);
}

// Turns a result into the Winsock form: the value itself, or SOCKET_ERROR with the code kept as
// the last error. The functions that return a SOCKET do this by hand, because their failure value
// is INVALID_SOCKET.
int Report(const SocketResult& result) {
  if (!result.ok()) return qvplat::Fail(result.error, SOCKET_ERROR);
  return static_cast<int>(result.value);
}

// The error of a Windows socket address that cannot be used, else 0.
int ToSocketAddress(const sockaddr* name, int length, SocketAddress& out) {
  // The length must cover an IPv4 address before the family is even looked at; the larger IPv6
  // size is checked once the family is known. A null name ends here too, so the callers need no
  // check of their own.
  if (!name || length < static_cast<int>(sizeof(sockaddr_in))) return WSAEFAULT;
  // Clears what an earlier use left behind. The IPv4 branch sets no family and relies on the
  // default of a fresh SocketAddress.
  out = SocketAddress{};
  if (name->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(name);
    // The address bytes are in network order on both sides and are copied as they are; only the
    // port is swapped, since SocketAddress keeps it in host order.
    std::memcpy(out.host.bytes.data(), &v4->sin_addr, 4);
    out.port = ntohs(v4->sin_port);
    return 0;
  }
  if (name->sa_family != AF_INET6) return WSAEAFNOSUPPORT;
  if (length < static_cast<int>(sizeof(sockaddr_in6))) return WSAEFAULT;
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(name);
  out.host.family = AddressFamily::ipv6;
  std::memcpy(out.host.bytes.data(), v6->sin6_addr.u.Byte, 16);
  out.host.scope_id = v6->sin6_scope_id;
  out.port = ntohs(v6->sin6_port);
  // The flow information is passed through unswapped, and FromSocketAddress writes it back the
  // same way, so the two stay each other's inverse.
  out.flow_info = v6->sin6_flowinfo;
  return 0;
}

// Writes the address in the Windows layout; false when it does not fit.
bool FromSocketAddress(const SocketAddress& address, sockaddr* out, int* length) {
  if (address.host.family == AddressFamily::ipv6) {
    if (*length < static_cast<int>(sizeof(sockaddr_in6))) return false;
    // Built in a zeroed local and copied whole, so that no field is left unset and the caller's
    // buffer needs no particular alignment. The length is both input and output: the room on
    // entry, the size written on return. When the address does not fit, neither is touched.
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(address.port);
    v6.sin6_flowinfo = address.flow_info;
    std::memcpy(v6.sin6_addr.u.Byte, address.host.bytes.data(), 16);
    v6.sin6_scope_id = address.host.scope_id;
    std::memcpy(out, &v6, sizeof v6);
    *length = sizeof v6;
    return true;
  }
  if (*length < static_cast<int>(sizeof(sockaddr_in))) return false;
  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(address.port);
  std::memcpy(&v4.sin_addr, address.host.bytes.data(), 4);
  std::memcpy(out, &v4, sizeof v4);
  *length = sizeof v4;
  return true;
}

// The Windows address out-parameters of accept, getsockname and recvfrom:
// both or neither, and room for at least an IPv4 address.
bool AddressOutUsable(const sockaddr* address, const int* length) {
  // Without an address the length is not looked at, so a length pointer alone is accepted and left
  // unchanged.
  if (!address) return true;
  return length && *length >= static_cast<int>(sizeof(sockaddr_in));
}

// Port 80 is 0x0050 and becomes 0x5000. The shift works on an int, and the cast drops the bits
// that moved above the low 16.
u_short Swap16(u_short value) { return static_cast<u_short>((value >> 8) | (value << 8)); }

// Finds the entry of a descriptor or appends one, so a socket named in several sets is polled once
// with several wanted events. The reference points into the vector and holds only until the next
// append; use it at once.
qvplat::PollEntry& EntryFor(std::vector<qvplat::PollEntry>& entries, int fd) {
  for (auto& entry : entries)
    if (entry.fd == fd) return entry;
  entries.push_back({});
  entries.back().fd = fd;
  return entries.back();
}

// Adds the sockets of a set to the poll list; false for a handle that is no socket.
bool AddSet(const fd_set* set, bool qvplat::PollEntry::*want, std::vector<qvplat::PollEntry>& entries) {
  if (!set) return true;
  // The count comes from the caller; the limit keeps the loop inside fd_array. The member pointer
  // chooses which wanted flag is set, so one loop serves all three sets.
  for (u_int i = 0; i < std::min<u_int>(set->fd_count, FD_SETSIZE); ++i) {
    const int fd = Descriptor(set->fd_array[i]);
    if (fd < 0) return false;
    EntryFor(entries, fd).*want = true;
  }
  return true;
}

// Packs the ready sockets to the front of the set in place. The write index never passes the read
// index, so no handle is overwritten before it has been looked at: with 5, 7, 9 in the set and 7
// and 9 ready, the array starts 7, 9 and the count is 2. AddSet has already made an entry for each
// handle, so the lookup appends nothing.
void KeepReady(fd_set* set, bool qvplat::PollEntry::*ready, std::vector<qvplat::PollEntry>& entries) {
  if (!set) return;
  u_int kept = 0;
  for (u_int i = 0; i < std::min<u_int>(set->fd_count, FD_SETSIZE); ++i)
    if (EntryFor(entries, static_cast<int>(set->fd_array[i])).*ready) set->fd_array[kept++] = set->fd_array[i];
  set->fd_count = kept;
}

// Microseconds are rounded up, so a short wait does not turn into a mere poll: 1 second and 500
// microseconds give 1000 + (500 + 999) / 1000 = 1001. Zero stays 0, no timeval gives -1 for an
// endless wait, and a longer time is cut to INT_MAX. Negative parts must be refused before, as
// select does.
int Milliseconds(const timeval* timeout) {
  if (!timeout) return -1;
  const long long total = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
  return static_cast<int>(std::min<long long>(total, INT_MAX));
}

}  // namespace

// Only IPv4 and IPv6 stream and datagram sockets are made; other families and types are refused
// before the system is asked. The protocol goes on unchecked.
SOCKET socket(int family, int type, int protocol) {
  if (!qvplat::WinsockStarted()) return INVALID_SOCKET;
  if (family != AF_INET && family != AF_INET6) {
    WSASetLastError(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  if (type != SOCK_STREAM && type != SOCK_DGRAM) {
    WSASetLastError(WSAESOCKTNOSUPPORT);
    return INVALID_SOCKET;
  }
  const SocketResult result =
      qvplat::OpenSocket(family == AF_INET6 ? AddressFamily::ipv6 : AddressFamily::ipv4, type, protocol);
  if (!result.ok()) {
    WSASetLastError(result.error);
    return INVALID_SOCKET;
  }
  return static_cast<SOCKET>(result.value);
}

// The start-up check comes first, as in the other calls that take a socket: before WSAStartup the
// error is WSANOTINITIALISED, even for a bad handle.
int closesocket(SOCKET socket) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  return fd < 0 ? SOCKET_ERROR : Report(qvplat::CloseSocket(fd));
}

int bind(SOCKET socket, const sockaddr* name, int name_length) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  if (fd < 0) return SOCKET_ERROR;
  SocketAddress address;
  if (const int error = ToSocketAddress(name, name_length, address)) return qvplat::Fail(error, SOCKET_ERROR);
  return Report(qvplat::BindSocket(fd, address));
}

int connect(SOCKET socket, const sockaddr* name, int name_length) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  if (fd < 0) return SOCKET_ERROR;
  SocketAddress address;
  if (const int error = ToSocketAddress(name, name_length, address)) return qvplat::Fail(error, SOCKET_ERROR);
  return Report(qvplat::ConnectSocket(fd, address));
}

int listen(SOCKET socket, int backlog) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  // A larger backlog is cut to 4096; a smaller one, a negative one included, is handed on as it
  // is.
  return fd < 0 ? SOCKET_ERROR : Report(qvplat::ListenSocket(fd, std::min(backlog, 4096)));
}

SOCKET accept(SOCKET socket, sockaddr* address, int* address_length) {
  if (!qvplat::WinsockStarted()) return INVALID_SOCKET;
  const int fd = Descriptor(socket);
  if (fd < 0) return INVALID_SOCKET;
  // Checked before the accept, so that an unusable buffer does not take a connection off the queue
  // and then lose it.
  if (!AddressOutUsable(address, address_length)) {
    WSASetLastError(WSAEFAULT);
    return INVALID_SOCKET;
  }
  SocketAddress peer;
  const SocketResult result = qvplat::AcceptSocket(fd, &peer);
  if (!result.ok()) {
    WSASetLastError(result.error);
    return INVALID_SOCKET;
  }
  if (address) FromSocketAddress(peer, address, address_length);
  return static_cast<SOCKET>(result.value);
}

int getsockname(SOCKET socket, sockaddr* name, int* name_length) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  if (fd < 0) return SOCKET_ERROR;
  // AddressOutUsable lets a null address pass because accept and recvfrom treat it as optional;
  // here the address is the whole answer, so null is an error.
  if (!name || !AddressOutUsable(name, name_length)) return qvplat::Fail(WSAEFAULT, SOCKET_ERROR);
  SocketAddress address;
  if (const SocketResult result = qvplat::LocalName(fd, address); !result.ok())
    return qvplat::Fail(result.error, SOCKET_ERROR);
  return FromSocketAddress(address, name, name_length) ? 0 : qvplat::Fail(WSAEFAULT, SOCKET_ERROR);
}

int getsockopt(SOCKET socket, int level, int option_name, char* option_value, int* option_length) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  if (fd < 0) return SOCKET_ERROR;
  if (!option_value || !option_length || *option_length < 0) return qvplat::Fail(WSAEFAULT, SOCKET_ERROR);
  // The length goes in as the room in the buffer and comes back as the size of the value. It
  // passes through a size_t, hence the check for a negative one above, and the caller's variable
  // changes only on success.
  size_t length = static_cast<size_t>(*option_length);
  if (const SocketResult result = qvplat::GetOption(fd, level, option_name, option_value, length); !result.ok())
    return qvplat::Fail(result.error, SOCKET_ERROR);
  *option_length = static_cast<int>(length);
  return 0;
}

int setsockopt(SOCKET socket, int level, int option_name, const char* option_value, int option_length) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  if (fd < 0) return SOCKET_ERROR;
  if (option_length < 0) return qvplat::Fail(WSAEFAULT, SOCKET_ERROR);
  return Report(qvplat::SetOption(fd, level, option_name, option_value, static_cast<size_t>(option_length)));
}

// FIONBIO reads the argument, where any non-zero value turns non-blocking on; FIONREAD writes it,
// and only on success. Other commands are refused with WSAEINVAL.
int ioctlsocket(SOCKET socket, LONG command, ULONG* argument) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  if (fd < 0) return SOCKET_ERROR;
  if (!argument) return qvplat::Fail(WSAEFAULT, SOCKET_ERROR);
  if (command == FIONBIO) return Report(qvplat::SetNonBlocking(fd, *argument != 0));
  if (command != FIONREAD) return qvplat::Fail(WSAEINVAL, SOCKET_ERROR);
  const SocketResult waiting = qvplat::BytesWaiting(fd);
  if (!waiting.ok()) return qvplat::Fail(waiting.error, SOCKET_ERROR);
  *argument = static_cast<ULONG>(waiting.value);
  return 0;
}

int send(SOCKET socket, const char* buffer, int length, int flags) {
  // A null destination makes sendto use the connected peer; the address length is then ignored.
  return sendto(socket, buffer, length, flags, nullptr, 0);
}

int sendto(SOCKET socket, const char* buffer, int length, int flags, const sockaddr* to, int to_length) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  if (fd < 0) return SOCKET_ERROR;
  // A null buffer is accepted when the length is 0, so an empty datagram can be sent. The negative
  // check must come before the cast to size_t, which would make a huge length of it.
  if ((!buffer && length > 0) || length < 0) return qvplat::Fail(WSAEFAULT, SOCKET_ERROR);
  if (!to) return Report(qvplat::SendTo(fd, buffer, static_cast<size_t>(length), flags, nullptr));
  SocketAddress address;
  if (const int error = ToSocketAddress(to, to_length, address)) return qvplat::Fail(error, SOCKET_ERROR);
  return Report(qvplat::SendTo(fd, buffer, static_cast<size_t>(length), flags, &address));
}

int recv(SOCKET socket, char* buffer, int length, int flags) {
  return recvfrom(socket, buffer, length, flags, nullptr, nullptr);
}

int recvfrom(SOCKET socket, char* buffer, int length, int flags, sockaddr* from, int* from_length) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  const int fd = Descriptor(socket);
  if (fd < 0) return SOCKET_ERROR;
  // The arguments are checked before anything is received, since a datagram is gone from the queue
  // once it has been read.
  if ((!buffer && length > 0) || length < 0 || !AddressOutUsable(from, from_length))
    return qvplat::Fail(WSAEFAULT, SOCKET_ERROR);
  SocketAddress sender;
  const SocketResult result = qvplat::ReceiveFrom(fd, buffer, static_cast<size_t>(length), flags, &sender);
  if (!result.ok()) return qvplat::Fail(result.error, SOCKET_ERROR);
  if (from && !FromSocketAddress(sender, from, from_length)) return qvplat::Fail(WSAEFAULT, SOCKET_ERROR);
  return static_cast<int>(result.value);
}

// The first parameter is unused: the sets carry their own counts. The three sets are merged into
// one poll list, polled once, and then each is cut down to its ready sockets. A failure returns
// before KeepReady, leaving the sets as the caller filled them.
int select(int, fd_set* read_set, fd_set* write_set, fd_set* error_set, const timeval* timeout) {
  if (!qvplat::WinsockStarted()) return SOCKET_ERROR;
  if (timeout && (timeout->tv_sec < 0 || timeout->tv_usec < 0)) return qvplat::Fail(WSAEINVAL, SOCKET_ERROR);
  std::vector<qvplat::PollEntry> entries;
  if (!AddSet(read_set, &qvplat::PollEntry::want_read, entries) ||
      !AddSet(write_set, &qvplat::PollEntry::want_write, entries) ||
      !AddSet(error_set, &qvplat::PollEntry::want_error, entries))
    return SOCKET_ERROR;
  // With no socket in any set the call fails at once, so it cannot serve as a plain sleep.
  if (entries.empty()) return qvplat::Fail(WSAEINVAL, SOCKET_ERROR);
  const SocketResult result = qvplat::PollSockets(entries, Milliseconds(timeout));
  if (!result.ok()) return qvplat::Fail(result.error, SOCKET_ERROR);
  KeepReady(read_set, &qvplat::PollEntry::readable, entries);
  KeepReady(write_set, &qvplat::PollEntry::writable, entries);
  KeepReady(error_set, &qvplat::PollEntry::failed, entries);
  return static_cast<int>(result.value);
}

int __WSAFDIsSet(SOCKET socket, fd_set* set) {
  if (!set) return 0;
  const SOCKET* begin = set->fd_array;
  // Limited like the loops of AddSet and KeepReady, so a wrong count cannot lead the search past
  // the array.
  const SOCKET* end = begin + std::min<u_int>(set->fd_count, FD_SETSIZE);
  return std::find(begin, end, socket) != end;
}

// Swapping is its own inverse, so both directions share one body. The swap is unconditional, which
// is right on a little-endian machine: htonl turns 0x7F000001 into 0x0100007F.
u_short htons(u_short value) { return Swap16(value); }
u_short ntohs(u_short value) { return Swap16(value); }
ULONG htonl(ULONG value) { return __builtin_bswap32(value); }
ULONG ntohl(ULONG value) { return __builtin_bswap32(value); }
