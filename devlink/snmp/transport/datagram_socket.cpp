// DataGramSocket.
#include "devlink/snmp/transport/datagram_socket.h"

#include <win/ws2tcpip.h>
#include <win/wsipx.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "devlink/snmp/log/log_category.h"
#include "devlink/snmp/transport/npmc_socket_api.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"

namespace devlink {
namespace {

ILogSession* logger() { return socket_log.get_logger(); }

// 1,048,576 bytes, passed by open() as the SO_RCVBUF request of each new socket.
constexpr int kReceiveBufferBytes = 1 << 20;

// Sockets exist only after a successful start-up, which binds the library.

static_assert(sizeof(SocketHandle) == sizeof(SOCKET) && kNoSocket == INVALID_SOCKET);

// The text converts unless inet_addr refuses it; the limited broadcast
// address reads as INADDR_NONE too and is taken.
bool ipv4_from_text(const char* text, ULONG* address) {
  // Null leaves *address untouched, while refused text leaves INADDR_NONE in it, so callers go by
  // the return value and not by *address.
  if (!text) return false;
  *address = NPmcSocketAPI::functions().inet_addr(text);
  return *address != INADDR_NONE || std::strncmp(text, "255.255.255.255", 15) == 0;
}

// The dotted text inet_ntoa writes, made here: every answer's sender is
// read through it, and the socket library's form costs several times more.
void dotted_text(const in_addr& address, char (&text)[16]) {
  // inet addresses lie in memory in network order, so the first byte is the leftmost number
  // whatever the machine's byte order.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
  char* at = text;
  for (int i = 0; i < 4; ++i) {
    if (i) *at++ = '.';
    at = std::to_chars(at, text + sizeof text - 1, bytes[i]).ptr;
  }
  *at = '\0';
}

// The value of one hexadecimal digit of either case. Anything else gives -1, the string terminator
// included, which is what ends the digit loop in parse_ipv6_group_text.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Counts the groups on one side of a "::": one more than its colons, so "fe80:1" has 2. The side
// is empty when the text begins or ends with "::", and must then count 0 rather than 1.
size_t group_count(const std::string& part) {
  if (part.empty()) return 0;
  size_t groups = 1;
  for (char c : part) groups += c == ':' ? 1 : 0;
  return groups;
}

// The group text with any "::" written out as zero groups; empty when it
// does not fit the 43 characters of a full address text.
std::string expand_ipv6_group(const char* text) {
  constexpr size_t kLongest = 43;
  std::string whole(text);
  const size_t gap = whole.find("::");
  if (gap == std::string::npos) return whole.substr(0, kLongest);
  const std::string before = whole.substr(0, gap);
  const std::string after = whole.substr(gap + 2);
  // The gap stands for as many zero groups as bring the total to eight. "ff02::1" has 2 present,
  // so six ":0" follow "ff02" and the result is "ff02:0:0:0:0:0:0:1". With "::1" nothing precedes
  // the gap, so the first zero goes in without a colon.
  const size_t present = group_count(before) + group_count(after);
  std::string expanded = before;
  for (size_t i = present; i < 8; ++i) expanded += expanded.empty() ? "0" : ":0";
  if (!after.empty()) expanded += expanded.empty() ? after : ":" + after;
  return expanded.size() <= kLongest ? expanded : std::string();
}

// The wildcard texts double as the protocol's local address before bind.
class DataGramSocketIPv4 final : public DataGramSocket {
 protected:
  int start_up() override { return NPmcSocketAPI::start_v11(); }
  int set_any_address() override { return local_address()->set("0.0.0.0", IPmcNetworkAddress::kProtocolUdpIpv4, 0); }
  SocketHandle create_socket() override { return NPmcSocketAPI::functions().socket(AF_INET, SOCK_DGRAM, 0); }

  // Fills only the fields of its own family and relies on the caller to pass a zeroed buffer of
  // kSockaddrBytes; open() and send() both do.
  bool to_sockaddr(const IPmcNetworkAddress* address, void* out) const override {
    auto* v4 = static_cast<sockaddr_in*>(out);
    ULONG host = 0;
    if (!ipv4_from_text(address->host_text(), &host)) return false;
    v4->sin_family = AF_INET;
    // The address object holds its port in host order and the system structure in network order.
    // The host needs no such step, since inet_addr already gives network order.
    v4->sin_port = NPmcSocketAPI::functions().htons(address->port());
    v4->sin_addr.S_un.S_addr = host;
    return true;
  }

  // The reverse of to_sockaddr. open() uses it to read back the bound address and receive() to
  // name the sender; false means the address object refused the text.
  bool from_sockaddr(const void* address, IPmcNetworkAddress* out) const override {
    const auto* v4 = static_cast<const sockaddr_in*>(address);
    char text[16];
    dotted_text(v4->sin_addr, text);
    if (out->set(text, IPmcNetworkAddress::kProtocolUdpIpv4, 0) != kOk) return false;
    out->set_port(NPmcSocketAPI::functions().ntohs(v4->sin_port));
    return true;
  }
};

// IPX variant. Its host text is network and node in hexadecimal, and both conversions below use
// that same form, so a sender's text can serve as a destination again.
class DataGramSocketIPX final : public DataGramSocket {
 protected:
  int start_up() override { return NPmcSocketAPI::start_v11(); }
  int set_any_address() override {
    return local_address()->set("00000000:000000000000", IPmcNetworkAddress::kProtocolIpx, 0);
  }
  SocketHandle create_socket() override { return NPmcSocketAPI::functions().socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX); }

  // Four network bytes, ":", six node bytes, each of up to two hexadecimal
  // digits; what cannot be read stays 0.
  bool to_sockaddr(const IPmcNetworkAddress* address, void* out) const override {
    auto* ipx = static_cast<sockaddr_ipx*>(out);
    // "%2x" stores a whole unsigned int, so the values are read into unsigned first and narrowed
    // to bytes below. "00000001:0000000000ff" puts 1 into the last network byte and 255 into the
    // last node byte.
    unsigned bytes[10] = {};
    std::sscanf(host_of(address), "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x", &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                &bytes[4], &bytes[5], &bytes[6], &bytes[7], &bytes[8], &bytes[9]);
    ipx->sa_family = AF_IPX;
    for (int i = 0; i < 4; ++i) ipx->sa_netnum[i] = static_cast<char>(bytes[i]);
    for (int i = 0; i < 6; ++i) ipx->sa_nodenum[i] = static_cast<char>(bytes[4 + i]);
    ipx->sa_socket = NPmcSocketAPI::functions().htons(address->port());
    return true;
  }

  bool from_sockaddr(const void* address, IPmcNetworkAddress* out) const override {
    const auto* ipx = static_cast<const sockaddr_ipx*>(address);
    // Read as unsigned char because a plain char of 0x80 or more would be sign-extended when
    // passed on, and "%02x" would then print eight digits instead of two.
    const auto* net = reinterpret_cast<const unsigned char*>(ipx->sa_netnum);
    const auto* node = reinterpret_cast<const unsigned char*>(ipx->sa_nodenum);
    // The text needs 8 + 1 + 12 = 21 characters and a terminator.
    char text[32];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x", net[0], net[1], net[2], net[3],
                  node[0], node[1], node[2], node[3], node[4], node[5]);
    if (out->set(text, IPmcNetworkAddress::kProtocolIpx, 0) != kOk) return false;
    out->set_port(NPmcSocketAPI::functions().ntohs(ipx->sa_socket));
    return true;
  }
};

// IPv6 variant. It leaves the conversion between text and system address to getaddrinfo and
// getnameinfo, so it needs a different start-up call from the other two.
class DataGramSocketIPv6 final : public DataGramSocket {
 protected:
  int start_up() override { return NPmcSocketAPI::start_v22(); }
  int set_any_address() override {
    return local_address()->set("0000:0000:0000:0000:0000:0000:0000:0000", IPmcNetworkAddress::kProtocolUdpIpv6, 0);
  }
  SocketHandle create_socket() override { return NPmcSocketAPI::functions().socket(AF_INET6, SOCK_DGRAM, 0); }

  bool to_sockaddr(const IPmcNetworkAddress* address, void* out) const override {
    // With AI_PASSIVE a null host would make getaddrinfo return the wildcard address, so a missing
    // host is refused before the call.
    if (!address->host_text()) return false;
    addrinfo hints{};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    const std::string port = std::to_string(address->port());
    addrinfo* found = nullptr;
    // The port travels as decimal service text, which getaddrinfo places in the result in network
    // order. Only the first entry of the returned list is used.
    if (NPmcSocketAPI::functions().getaddrinfo(address->host_text(), port.c_str(), &hints, &found) != 0 || !found)
      return false;
    // The result is copied into a caller's buffer of fixed size, so its length is checked first.
    // The answer is kept in a variable because the list must be freed whether or not it fits.
    const bool fits = found->ai_addr && found->ai_addrlen <= static_cast<size_t>(kSockaddrBytes);
    if (fits) std::memcpy(out, found->ai_addr, found->ai_addrlen);
    NPmcSocketAPI::functions().freeaddrinfo(found);
    return fits;
  }

  bool from_sockaddr(const void* address, IPmcNetworkAddress* out) const override {
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    const auto* system = static_cast<const sockaddr*>(address);
    // The numeric flags keep this from looking up names, which could hold up each received
    // datagram, and ensure that the service text is digits for strtoul below.
    if (NPmcSocketAPI::functions().getnameinfo(system, sizeof(sockaddr_in6), host, sizeof(host), service,
                                               sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
      return false;
    }
    // The protocol follows the family found in the address itself.
    if (out->set(host, family_to_protocol(system->sa_family), 0) != kOk) return false;
    out->set_port(static_cast<uint16_t>(std::strtoul(service, nullptr, 10)));
    return true;
  }
};

// Null means either an unknown protocol or failed memory. create_datagram_socket rules out the
// first beforehand, so it can report null as kErrNoMemory.
DataGramSocket* make_variant(int protocol) {
  switch (protocol) {
    case IPmcNetworkAddress::kProtocolUdpIpv4: return new (std::nothrow) DataGramSocketIPv4;
    case IPmcNetworkAddress::kProtocolIpx: return new (std::nothrow) DataGramSocketIPX;
    case IPmcNetworkAddress::kProtocolUdpIpv6: return new (std::nothrow) DataGramSocketIPv6;
    default: return nullptr;
  }
}

// Must name the same protocols as make_variant: one missing here is refused as an invalid
// argument, and one missing there is reported as lack of memory.
bool socket_protocol_known(int protocol) {
  return protocol == IPmcNetworkAddress::kProtocolUdpIpv4 || protocol == IPmcNetworkAddress::kProtocolIpx ||
         protocol == IPmcNetworkAddress::kProtocolUdpIpv6;
}

}  // namespace

int protocol_to_family(int protocol) {
  switch (protocol) {
    case IPmcNetworkAddress::kProtocolUdpIpv4: return AF_INET;
    case IPmcNetworkAddress::kProtocolIpx: return AF_IPX;
    case IPmcNetworkAddress::kProtocolUdpIpv6: return AF_INET6;
    default: return AF_UNSPEC;
  }
}

// The inverse of protocol_to_family for the three known families; any other family gives
// kProtocolNone.
int family_to_protocol(int family) {
  switch (family) {
    case AF_INET: return IPmcNetworkAddress::kProtocolUdpIpv4;
    case AF_IPX: return IPmcNetworkAddress::kProtocolIpx;
    case AF_INET6: return IPmcNetworkAddress::kProtocolUdpIpv6;
    default: return IPmcNetworkAddress::kProtocolNone;
  }
}

// Writes the eight groups high byte first, the order an IPv6 address has on the wire, so
// join_ipv6_group can parse straight into its request. "ff02::1" gives ff 02, thirteen zero bytes
// and 01. On failure the groups read so far have already been written.
int parse_ipv6_group_text(const char* text, uint8_t bytes[16]) {
  if (!text || !bytes) return kErrInvalidArg;
  const std::string expanded = expand_ipv6_group(text);
  const char* p = expanded.c_str();
  for (int group = 0; group < 8; ++group) {
    if (group > 0 && *p++ != ':') return kErrInvalidArg;
    // Each group needs at least one digit. An empty expansion fails here in the first round,
    // because the terminator is no digit.
    if (hex_digit(*p) < 0) return kErrInvalidArg;
    // Only the low 16 bits of a longer group are kept.
    unsigned value = 0;
    // For "12345" the value runs 1, 12, 123, 1234 and then 2345 in hexadecimal, as the mask drops
    // the leading 1.
    for (int digit; (digit = hex_digit(*p)) >= 0; ++p) value = (value << 4 | static_cast<unsigned>(digit)) & 0xFFFF;
    bytes[2 * group] = static_cast<uint8_t>(value >> 8);
    bytes[2 * group + 1] = static_cast<uint8_t>(value);
  }
  return kOk;
}

// Builds the variant for the protocol, gives it a wildcard local address and opens it. *out is set
// only once the socket is bound; after any failure it stays null.
int create_datagram_socket(int protocol, uint16_t local_port, DataGramSocket** out) {
  if (!out) return kErrInvalidArg;
  *out = nullptr;
  if (!socket_protocol_known(protocol)) return kErrInvalidArg;
  DataGramSocketPtr socket(make_variant(protocol));
  if (!socket) return kErrNoMemory;
  int status = kOk;
  socket->local_.reset(create_network_address(&status));
  if (!socket->local_) return status != kOk ? status : kErrNoMemory;
  socket->local_->set_protocol(protocol);
  socket->local_->set_port(local_port);
  // Must come before open(), which binds to whatever local_ holds.
  if ((status = socket->set_any_address()) != kOk) return status;
  if ((status = socket->open()) != kOk) return status;
  *out = socket.release();
  return kOk;
}

// Starts the library, creates the socket, binds it to local_ and reads the bound address back into
// local_. It may stop at any step; started_ and handle_ record how far it got, and the destructor
// undoes just that.
int DataGramSocket::open() {
  if (int status = start_up()) return status;
  // Set only after a successful start-up, so that the destructor's cleanup() matches it one to
  // one.
  started_ = true;
  handle_ = create_socket();
  if (handle_ == kNoSocket) {
    logger()->log(kLogError, "fail socket(). WSAGetLastError()=%d", NPmcSocketAPI::functions().WSAGetLastError());
    return kErrSocketCreate;
  }
  // Room for a burst of datagrams (copies, answers to other requests)
  // ahead of the answer waited for, which a full buffer would drop and a
  // try's whole time-out would then wait for; the system may grant less.
  const int receive_buffer = kReceiveBufferBytes;
  // The result is not checked: a socket with the system's own buffer size still works.
  NPmcSocketAPI::functions().setsockopt(handle_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receive_buffer),
                                        sizeof(receive_buffer));
  // Zeroed because to_sockaddr sets only some of the fields, and aligned because the bytes are
  // then used as a socket address structure.
  alignas(sockaddr_storage) char address[kSockaddrBytes] = {};
  if (!to_sockaddr(local_.get(), address)) return kErrSocketBind;
  if (NPmcSocketAPI::functions().bind(handle_, reinterpret_cast<sockaddr*>(address), kSockaddrBytes) == SOCKET_ERROR) {
    logger()->log(kLogError, "fail bind(). WSAGetLastError()=%d", NPmcSocketAPI::functions().WSAGetLastError());
    return kErrSocketBind;
  }
  int length = kSockaddrBytes;
  std::memset(address, 0, sizeof(address));
  // With local port 0 the system picks a free port at bind, and only this call tells which.
  // from_sockaddr then stores it in local_, where the log lines read it.
  if (NPmcSocketAPI::functions().getsockname(handle_, reinterpret_cast<sockaddr*>(address), &length) == SOCKET_ERROR) {
    return kErrSystem;
  }
  if (!from_sockaddr(address, local_.get())) return kErrSystem;
  logger()->log(kLogDebug, "create socket. id:0x%x port:%d(0x%x)", static_cast<unsigned>(handle_), local_->port(),
                local_->port());
  return kOk;
}

DataGramSocket::~DataGramSocket() {
  local_.reset();
  // The handle is closed before cleanup(), as closesocket needs the library still started. Both
  // tests matter for a socket whose open() failed early.
  if (handle_ != kNoSocket) NPmcSocketAPI::functions().closesocket(handle_);
  if (started_) NPmcSocketAPI::cleanup();
}

// The object must have come from new, as make_variant does it, and must not be touched after this
// call.
void DataGramSocket::release() { delete this; }

// The socket is never connected: the destination is converted on each call, so one socket can
// serve many targets. kErrInvalidArg also covers a destination whose text does not convert.
int DataGramSocket::send(const uint8_t* data, size_t length, const IPmcNetworkAddress* destination) {
  if (!data || !destination) return kErrInvalidArg;
  logger()->log(kLogDebug, "[DataGramSocket::send] send packet. port:%d(0x%x) -> %s:%d(0x%x).", local_->port(),
                local_->port(), host_of(destination), destination->port(), destination->port());
  alignas(sockaddr_storage) char address[kSockaddrBytes] = {};
  if (!to_sockaddr(destination, address)) return kErrInvalidArg;
  const int sent =
      NPmcSocketAPI::functions().sendto(handle_, reinterpret_cast<const char*>(data), static_cast<int>(length), 0,
                                        reinterpret_cast<sockaddr*>(address), kSockaddrBytes);
  if (sent == SOCKET_ERROR) {
    logger()->log(kLogError, "fail send(). WSAGetLastError()=%d", NPmcSocketAPI::functions().WSAGetLastError());
    return kErrSocketSend;
  }
  if (static_cast<size_t>(sent) != length) {
    logger()->log(kLogWarn, "%s", "send(). size of sended bytes is not same that of buffer.");
  }
  return kOk;
}

// Waits for one datagram. A timeout_ms of -1 waits without limit. On kOk the caller owns *sender;
// on failure past the argument check *sender is null.
int DataGramSocket::receive(uint8_t* buffer, size_t capacity, int timeout_ms, size_t* received,
                            IPmcNetworkAddress** sender) {
  if (!buffer || !received || !sender) return kErrInvalidArg;
  *sender = nullptr;
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(handle_, &readable);
  // Split into seconds and microseconds: 2500 ms becomes 2 s and 500,000 µs.
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  // Winsock ignores select's first argument, hence the 0.
  const int ready =
      NPmcSocketAPI::functions().select(0, &readable, nullptr, nullptr, timeout_ms == -1 ? nullptr : &limit);
  if (ready == SOCKET_ERROR) {
    logger()->log(kLogError, "fail select(). WSAGetLastError()=%d", NPmcSocketAPI::functions().WSAGetLastError());
    return kErrSocketReceive;
  }
  // Silence has its own code, so a caller can tell it from a broken socket and try again.
  if (ready == 0) {
    logger()->log(kLogTrace, "%s", "select API timeout.");
    return kErrSocketTimeout;
  }
  alignas(sockaddr_storage) char address[kSockaddrBytes] = {};
  int address_length = kSockaddrBytes;
  const int length =
      NPmcSocketAPI::functions().recvfrom(handle_, reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0,
                                          reinterpret_cast<sockaddr*>(address), &address_length);
  // Zero is no error, since a datagram may be empty. One longer than capacity makes Winsock's
  // recvfrom fail, so it ends here and not as a shortened answer.
  if (length < 0) {
    logger()->log(kLogError, "fail recvfrom(). WSAGetLastError()=%d", NPmcSocketAPI::functions().WSAGetLastError());
    return kErrSocketReceive;
  }
  *received = static_cast<size_t>(length);
  int status = kOk;
  PmcAddressPtr from(create_network_address(&status));
  if (!from) return kErrNoMemory;
  // The datagram has already left the system's queue, so on failure here it is not delivered again
  // by a later call.
  if (!from_sockaddr(address, from.get())) {
    logger()->log(kLogError, "%s", "[DataGramSocket::receive] fail create CPmcNetworkAddress ( success recvfrom() ).");
    return kErrSystem;
  }
  logger()->log(kLogDebug, "[DataGramSocket::receive] receive packet port:%d(0x%x) <- %s:%d(0x%x).", local_->port(),
                local_->port(), host_of(from.get()), from->port(), from->port());
  *sender = from.release();
  return kOk;
}

// IPv6 has no broadcast, so for it the call succeeds without doing anything and callers need not
// tell the protocols apart.
int DataGramSocket::set_broadcast(bool on) {
  const int protocol = local_->protocol();
  if (protocol != IPmcNetworkAddress::kProtocolUdpIpv4 && protocol != IPmcNetworkAddress::kProtocolIpx) return kOk;
  const int value = on ? 1 : 0;
  if (NPmcSocketAPI::functions().setsockopt(handle_, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&value),
                                            sizeof(value)) == SOCKET_ERROR) {
    logger()->log(kLogError, "fail setsockopt(). can't set broadcast flag. WSAGetLastError()=%d",
                  NPmcSocketAPI::functions().WSAGetLastError());
    return kErrSystem;
  }
  return kOk;
}

// Goes by the protocol in local_; IPX sockets are refused.
int DataGramSocket::join_multicast(const char* group) {
  switch (local_->protocol()) {
    case IPmcNetworkAddress::kProtocolUdpIpv4: return join_ipv4_group(group);
    case IPmcNetworkAddress::kProtocolUdpIpv6: return join_ipv6_group(group);
    default: return kErrInvalidArg;
  }
}

int DataGramSocket::join_ipv4_group(const char* group) {
  ip_mreq request{};
  if (!ipv4_from_text(group, &request.imr_multiaddr.S_un.S_addr)) {
    logger()->log(kLogError, "fail inet_addr(). WSAGetLastError()=%d", NPmcSocketAPI::functions().WSAGetLastError());
    return kErrSystem;
  }
  // Lets the system choose the interface that joins the group.
  request.imr_interface.S_un.S_addr = INADDR_ANY;
  if (NPmcSocketAPI::functions().setsockopt(handle_, IPPROTO_IP, IP_ADD_MEMBERSHIP,
                                            reinterpret_cast<const char*>(&request), sizeof(request)) == SOCKET_ERROR) {
    logger()->log(kLogError, "fail setsockopt(). can't set multicast flag. WSAGetLastError()=%d",
                  NPmcSocketAPI::functions().WSAGetLastError());
    return kErrSystem;
  }
  return kOk;
}

int DataGramSocket::join_ipv6_group(const char* group) {
  ipv6_mreq request{};
  // A malformed group returns the parser's kErrInvalidArg, while join_ipv4_group reports its
  // unreadable text as kErrSystem.
  if (int status = parse_ipv6_group_text(group, request.ipv6mr_multiaddr.u.Byte)) return status;
  // Index 0 stands for the default multicast interface.
  request.ipv6mr_interface = 0;
  if (NPmcSocketAPI::functions().setsockopt(handle_, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP,
                                            reinterpret_cast<const char*>(&request), sizeof(request)) == SOCKET_ERROR) {
    logger()->log(kLogError, "fail setsockopt(). can't set multicast flag. WSAGetLastError()=%d",
                  NPmcSocketAPI::functions().WSAGetLastError());
    return kErrSystem;
  }
  return kOk;
}

}  // namespace devlink
