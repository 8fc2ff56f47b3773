// The system's socket calls without the Windows socket structures (whose names
// the system headers also use), for the Winsock functions.
#include "net/posix_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>

namespace qvplat {

namespace {

// The Windows socket errors of the system's errno values.
struct ErrorPair {
  int posix;
  int windows;
};
// Several errno values may share one Windows code: EACCES and EPERM both give 10013. On Linux
// EAGAIN is the same number as EWOULDBLOCK and needs no row of its own.
constexpr ErrorPair kErrors[] = {
    {EINTR, 10004},           {EBADF, 10038},           {EACCES, 10013},        {EPERM, 10013},
    {EFAULT, 10014},          {EINVAL, 10022},          {EMFILE, 10024},        {ENFILE, 10024},
    {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},     {EALREADY, 10037},      {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050},
    {ENETUNREACH, 10051},     {ENETRESET, 10052},       {ECONNABORTED, 10053},  {ECONNRESET, 10054},
    {ENOBUFS, 10055},         {ENOMEM, 10055},          {EISCONN, 10056},       {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},       {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},  {EHOSTUNREACH, 10065},
    {EPIPE, 10058},
};
// Codes answered directly by the functions below, where there is no errno to translate.
constexpr int kWsaEwouldblock = 10035;
constexpr int kWsaEinval = 10022;
constexpr int kWsaEnotsock = 10038;
constexpr int kWsaEmsgsize = 10040;
constexpr int kWsaEnoprotoopt = 10042;
constexpr int kWsaEafnosupport = 10047;

// An errno without a row becomes 10022 and not 0, so that a failure is not taken for success.
int WindowsError(int posix) {
  for (const auto& pair : kErrors)
    if (pair.posix == posix) return pair.windows;
  return kWsaEinval;
}

// Reads errno, so nothing that may change it can run between the failing call and this one.
SocketResult Failed() { return {-1, WindowsError(errno)}; }
// Suits system calls that answer -1 on failure and otherwise 0, a count or a descriptor.
SocketResult Value(long long value) { return value < 0 ? Failed() : SocketResult{value, 0}; }

// Has room and alignment for either address family. For calls that send an address, length is its
// exact size; for calls that receive one, it must first be set to the full storage, which the
// system reads as the capacity and replaces with the size used.
struct NativeAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
  sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage); }
};

// Takes the port in host order and converts it. Any family other than ipv6 is written as IPv4.
NativeAddress ToNative(const SocketAddress& address) {
  NativeAddress out;
  if (address.host.family == AddressFamily::ipv6) {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.storage);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(address.port);
    v6->sin6_flowinfo = address.flow_info;
    std::memcpy(&v6->sin6_addr, address.host.bytes.data(), 16);
    v6->sin6_scope_id = address.host.scope_id;
    out.length = sizeof *v6;
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out.storage);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(address.port);
    std::memcpy(&v4->sin_addr, address.host.bytes.data(), 4);
    out.length = sizeof *v4;
  }
  return out;
}

// Clears the output first, so a family other than the two handled returns false with an empty
// address and no old data.
bool FromNative(const sockaddr_storage& storage, SocketAddress& out) {
  out = SocketAddress{};
  if (storage.ss_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
    std::memcpy(out.host.bytes.data(), &v4->sin_addr, 4);
    out.port = ntohs(v4->sin_port);
    return true;
  }
  if (storage.ss_family != AF_INET6) return false;
  const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
  out.host.family = AddressFamily::ipv6;
  std::memcpy(out.host.bytes.data(), &v6->sin6_addr, 16);
  out.host.scope_id = v6->sin6_scope_id;
  out.port = ntohs(v6->sin6_port);
  out.flow_info = v6->sin6_flowinfo;
  return true;
}

// Flags that mean the same on both sides: MSG_OOB, MSG_PEEK, MSG_DONTROUTE.
bool KnownFlags(int flags) { return (flags & ~(MSG_OOB | MSG_PEEK | MSG_DONTROUTE)) == 0; }

// Socket options by their Windows level and number.
struct OptionPair {
  int windows_level, windows_name;
  int level, name;
  // The exact size given to the system; a caller's buffer may be larger but not smaller.
  socklen_t length;
  bool writable;
};
// The level is part of the key, since number 12 appears under both level 0 and level 41. A pair
// not listed here is answered with 10042 by SetOption and GetOption alike.
constexpr OptionPair kOptions[] = {
    {0xFFFF, 0x0004, SOL_SOCKET, SO_REUSEADDR, sizeof(int), true},
    {0xFFFF, 0x0020, SOL_SOCKET, SO_BROADCAST, sizeof(int), true},
    {0xFFFF, 0x1001, SOL_SOCKET, SO_SNDBUF, sizeof(int), true},
    {0xFFFF, 0x1002, SOL_SOCKET, SO_RCVBUF, sizeof(int), true},
    {0xFFFF, 0x1008, SOL_SOCKET, SO_TYPE, sizeof(int), false},
    {0, 12, IPPROTO_IP, IP_ADD_MEMBERSHIP, sizeof(ip_mreq), true},
    {0, 13, IPPROTO_IP, IP_DROP_MEMBERSHIP, sizeof(ip_mreq), true},
    {41, 12, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, sizeof(ipv6_mreq), true},
    {41, 13, IPPROTO_IPV6, IPV6_DROP_MEMBERSHIP, sizeof(ipv6_mreq), true},
};
// Membership requests reach the system just as the Windows caller laid them out, so the sizes must
// agree: 8 is two 4-byte IPv4 addresses, 20 a 16-byte IPv6 address and a 4-byte interface index.
static_assert(sizeof(ip_mreq) == 8 && sizeof(ipv6_mreq) == 20);

const OptionPair* FindOption(int level, int name) {
  for (const auto& option : kOptions)
    if (option.windows_level == level && option.windows_name == name) return &option;
  return nullptr;
}

// A failed query counts as no datagram socket; the caller's own system call then reports the
// error.
bool IsDatagram(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_DGRAM;
}

// Stream sockets whose non-blocking connect is under way or has failed:
// Winsock reports such a socket's failure in the except set alone, where
// poll would also call it readable and writable.
struct PendingConnects {
  std::mutex lock;
  // Plain descriptor numbers, not owned. They must be removed on close, because the system gives
  // the same numbers out again.
  std::set<int> sockets;
};

PendingConnects& Pending() {
  static PendingConnects* pending = new PendingConnects;  // sockets may close during static destruction
  return *pending;
}

bool IsConnecting(int fd) {
  PendingConnects& p = Pending();
  std::lock_guard<std::mutex> guard(p.lock);
  return p.sockets.count(fd) != 0;
}

void SetConnecting(int fd, bool connecting) {
  PendingConnects& p = Pending();
  std::lock_guard<std::mutex> guard(p.lock);
  if (connecting)
    p.sockets.insert(fd);
  else
    p.sockets.erase(fd);
}

// Stops at 0 because poll takes a negative timeout as no limit: a deadline missed by 3 ms must not
// become -3.
int RemainingMilliseconds(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

SocketResult OpenSocket(AddressFamily family, int type, int protocol) {
  if (family == AddressFamily::any) return {-1, kWsaEafnosupport};
  const int native = family == AddressFamily::ipv6 ? AF_INET6 : AF_INET;
  // Setting close-on-exec at creation leaves no moment in which another thread could start a
  // program that inherits the socket.
  return Value(socket(native, type | SOCK_CLOEXEC, protocol));
}

SocketResult CloseSocket(int fd) {
  struct stat status {};
  // Keeps this call from closing a descriptor that belongs to a file or pipe.
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return {-1, kWsaEnotsock};
  // Must come before close: afterwards another thread may receive the same number, and this would
  // erase the mark of its new connect.
  SetConnecting(fd, false);
  return Value(close(fd));
}

SocketResult BindSocket(int fd, const SocketAddress& address) {
  NativeAddress native = ToNative(address);
  return Value(bind(fd, native.get(), native.length));
}

SocketResult ConnectSocket(int fd, const SocketAddress& address) {
  NativeAddress native = ToNative(address);
  if (connect(fd, native.get(), native.length) == 0) return {};
  // A non-blocking connect that has begun answers "would block" in Winsock.
  if (errno != EINPROGRESS) return Failed();
  // From here PollSockets watches for the end of the connect and reports its failure in the
  // Winsock way.
  SetConnecting(fd, true);
  return {-1, kWsaEwouldblock};
}

SocketResult ListenSocket(int fd, int backlog) { return Value(listen(fd, backlog < 0 ? 0 : backlog)); }

SocketResult AcceptSocket(int fd, SocketAddress* peer) {
  NativeAddress native;
  native.length = sizeof native.storage;
  // Close-on-exec belongs to a descriptor and is not inherited from the listening one, so it is
  // requested again.
  const SocketResult result = Value(accept4(fd, native.get(), &native.length, SOCK_CLOEXEC));
  if (result.ok() && peer) FromNative(native.storage, *peer);
  return result;
}

SocketResult LocalName(int fd, SocketAddress& address) {
  NativeAddress native;
  native.length = sizeof native.storage;
  if (getsockname(fd, native.get(), &native.length) != 0) return Failed();
  if (!FromNative(native.storage, address)) return {-1, kWsaEafnosupport};
  return {};
}

SocketResult SendTo(int fd, const void* data, size_t length, int flags, const SocketAddress* to) {
  if (!KnownFlags(flags)) return {-1, kWsaEinval};
  // Without MSG_NOSIGNAL a send on a broken connection would raise SIGPIPE, which ends the process
  // by default. With it the call fails with EPIPE, answered as 10058.
  if (!to) return Value(send(fd, data, length, flags | MSG_NOSIGNAL));
  NativeAddress native = ToNative(*to);
  return Value(sendto(fd, data, length, flags | MSG_NOSIGNAL, native.get(), native.length));
}

SocketResult ReceiveFrom(int fd, void* buffer, size_t length, int flags, SocketAddress* from) {
  if (!KnownFlags(flags)) return {-1, kWsaEinval};
  // Must be known before receiving, because on a TCP stream MSG_TRUNC makes Linux discard the
  // bytes and not store them.
  const bool datagram = IsDatagram(fd);
  NativeAddress native;
  native.length = sizeof native.storage;
  // With MSG_TRUNC a datagram socket answers the datagram's real length.
  const ssize_t got = recvfrom(fd, buffer, length, flags | (datagram ? MSG_TRUNC : 0), native.get(), &native.length);
  if (got < 0) return Failed();
  if (from && native.length > 0) FromNative(native.storage, *from);
  // A datagram of 1500 bytes read into 1000 fills the buffer and answers 10040; by then the
  // sender's address has already been stored.
  if (datagram && static_cast<size_t>(got) > length) return {-1, kWsaEmsgsize};
  return {got, 0};
}

SocketResult SetOption(int fd, int level, int name, const void* value, size_t length) {
  const OptionPair* option = FindOption(level, name);
  if (!option || !option->writable) return {-1, kWsaEnoprotoopt};
  if (!value || length < option->length) return {-1, 10014};
  // Passes the size from the table, so extra bytes in a larger caller's buffer are ignored.
  return Value(setsockopt(fd, option->level, option->name, value, option->length));
}

SocketResult GetOption(int fd, int level, int name, void* value, size_t& length) {
  const OptionPair* option = FindOption(level, name);
  // The size test admits only int options. It shuts out the membership entries, which are requests
  // and hold no value to read.
  if (!option || option->length != sizeof(int)) return {-1, kWsaEnoprotoopt};
  if (!value || length < option->length) return {-1, 10014};
  socklen_t native_length = option->length;
  if (getsockopt(fd, option->level, option->name, value, &native_length) != 0) return Failed();
  length = native_length;
  return {};
}

SocketResult SetNonBlocking(int fd, bool on) {
  // The present flags are read first so that changing O_NONBLOCK leaves the other status flags as
  // they were.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return Failed();
  return Value(fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK));
}

SocketResult BytesWaiting(int fd) {
  int count = 0;
  if (ioctl(fd, FIONREAD, &count) != 0) return Failed();
  return {count, 0};
}

// Sets the three result marks of the entries and returns how many marks are set, not how many
// sockets: one both readable and writable counts as 2. A negative timeout waits without limit.
SocketResult PollSockets(std::vector<PollEntry>& entries, int timeout_milliseconds) {
  std::vector<pollfd> polled;
  std::vector<bool> connecting;
  for (const auto& entry : entries) {
    connecting.push_back(IsConnecting(entry.fd));
    // A pending connect is always asked for its completion, so that it is
    // seen to end even when only the read or except set holds the socket.
    const short events = (entry.want_read ? POLLIN : 0) | (entry.want_write || connecting.back() ? POLLOUT : 0) |
                         (entry.want_error ? POLLPRI : 0);
    polled.push_back({entry.fd, events, 0});
  }
  // Fixed once, so signals cannot stretch the wait: if one interrupts a 1000 ms wait after 400 ms,
  // the next poll gets about 600. It goes unused for a negative timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_milliseconds);
  int ready = 0;
  for (int wait = timeout_milliseconds;; wait = timeout_milliseconds < 0 ? -1 : RemainingMilliseconds(deadline)) {
    ready = poll(polled.data(), polled.size(), wait);
    if (ready >= 0 || errno != EINTR) break;
  }
  if (ready < 0) return Failed();
  long long count = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const short got = polled[i].revents;
    // One invalid descriptor fails the whole call, though entries before it already have their
    // marks set.
    if (got & POLLNVAL) return {-1, kWsaEnotsock};
    PollEntry& entry = entries[i];
    // The pending mark is kept after a failed connect, so later polls also show the socket as
    // failed and not as readable or writable.
    const bool connect_failed = connecting[i] && (got & (POLLERR | POLLHUP));
    // Being writable without an error means the connect succeeded, and from now on the socket is
    // treated like any other. The caller may not have asked for this event, which is why writable
    // also tests want_write.
    if (connecting[i] && !connect_failed && (got & POLLOUT)) SetConnecting(entry.fd, false);
    // A hang-up or error counts as readable so that the caller goes on to receive and learns of
    // the end or the error there.
    entry.readable = !connect_failed && entry.want_read && (got & (POLLIN | POLLHUP | POLLERR));
    entry.writable = !connect_failed && entry.want_write && (got & POLLOUT);
    entry.failed = entry.want_error && (connect_failed || (got & (POLLPRI | POLLERR)));
    count += entry.readable + entry.writable + entry.failed;
  }
  return {count, 0};
}

// An empty protocol is passed as null, which matches any protocol. The system's strings lie in the
// local buffer and are copied out before returning. A call can succeed and still find nothing, so
// both the result and the pointer are tested.
std::optional<ServiceEntry> FindService(const std::string& name, const std::string& protocol) {
  servent entry{};
  servent* found = nullptr;
  char buffer[4096];
  if (getservbyname_r(name.c_str(), protocol.empty() ? nullptr : protocol.c_str(), &entry, buffer, sizeof buffer,
                      &found) != 0 ||
      !found)
    return std::nullopt;
  ServiceEntry out{found->s_name, {}, found->s_proto, ntohs(static_cast<std::uint16_t>(found->s_port))};
  for (char** alias = found->s_aliases; alias && *alias; ++alias) out.aliases.emplace_back(*alias);
  return out;
}

}  // namespace qvplat
