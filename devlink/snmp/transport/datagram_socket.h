// DataGramSocket: a bound datagram socket of one of the library's transport
// protocols (IPmcNetworkAddress::EProtocol 1 UDP over IPv4, 2 IPX, 4 UDP
// over IPv6), through which every SNMP message leaves and arrives. The
// factory hands a socket out only once it is bound; its local address then
// holds the address and port the system assigned. A socket belongs to one
// thread at a time and takes no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "devlink/snmp/transport/pmc_network_address.h"
#include "devlink/snmp/transport/transport_codes.h"

namespace devlink {

// The socket library's SOCKET; kNoSocket is its INVALID_SOCKET. The header
// stays free of the socket library's declarations so that code that also
// sees the system's own socket headers can use the sessions.
using SocketHandle = uintptr_t;
inline constexpr SocketHandle kNoSocket = ~SocketHandle{0};

class DataGramSocket {
 public:
  DataGramSocket(const DataGramSocket&) = delete;
  DataGramSocket& operator=(const DataGramSocket&) = delete;

  // The owner's only way to end a socket: closes it and frees it.
  virtual void release();
  // Sends one datagram; 0, kErrInvalidArg (no data, no destination or one
  // that does not convert) or kErrSocketSend. A datagram the system takes
  // only in part is logged and still answers 0.
  virtual int send(const uint8_t* data, size_t length, const IPmcNetworkAddress* destination);
  // Blocks until a datagram arrives or timeout_ms ends (-1 waits for ever).
  // On 0 the datagram is in buffer, its length in received and its sender
  // in a new address the caller owns; otherwise kErrSocketTimeout,
  // kErrSocketReceive, kErrInvalidArg, kErrNoMemory or kErrSystem.
  virtual int receive(uint8_t* buffer, size_t capacity, int timeout_ms, size_t* received, IPmcNetworkAddress** sender);
  // The bound local address, still the socket's.
  virtual IPmcNetworkAddress* local_address() const { return local_.get(); }
  // SO_BROADCAST for IPv4 and IPX; nothing (0) for IPv6.
  virtual int set_broadcast(bool on);
  virtual int join_multicast(const char* group);

 protected:
  DataGramSocket() = default;
  virtual ~DataGramSocket();

  // The variant's socket API start-up (version 1.1 or 2.2).
  virtual int start_up() = 0;
  // The family's wildcard host text into the local address.
  virtual int set_any_address() = 0;
  // false when the system socket address (a block of kSockaddrBytes)
  // cannot be expressed as an address.
  virtual bool from_sockaddr(const void* address, IPmcNetworkAddress* out) const = 0;
  // false when the address cannot be converted into the block.
  virtual bool to_sockaddr(const IPmcNetworkAddress* address, void* out) const = 0;
  virtual SocketHandle create_socket() = 0;

 private:
  friend int create_datagram_socket(int protocol, uint16_t local_port, DataGramSocket** out);

  int open();
  int join_ipv4_group(const char* group);
  int join_ipv6_group(const char* group);

  SocketHandle handle_ = kNoSocket;
  PmcAddressPtr local_;
  bool started_ = false;
};

// A bound socket of the protocol on the local port (0: the system's choice);
// 0, or a negative code with nothing handed out.
int create_datagram_socket(int protocol, uint16_t local_port, DataGramSocket** out);

struct DataGramSocketRelease {
  void operator()(DataGramSocket* socket) const { socket->release(); }
};
using DataGramSocketPtr = std::unique_ptr<DataGramSocket, DataGramSocketRelease>;

// Address families of the protocol codes and back; anything unknown maps
// to 0.
int protocol_to_family(int protocol);
int family_to_protocol(int family);

// The 16 bytes of an IPv6 group written in RFC 4291 text (one "::" at
// most); kErrInvalidArg when it is not eight hexadecimal groups.
int parse_ipv6_group_text(const char* text, uint8_t bytes[16]);

}  // namespace devlink
