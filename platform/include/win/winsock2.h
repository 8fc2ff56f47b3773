// Winsock 2: start-up, sockets, select, the local host's name and the IPv4
// name lookup of the 1.1 interface. Families, levels, options and error
// codes are the Windows values (AF_INET6 is 23 here, not the POSIX 10).
#pragma once

// The C library declares its own fd_set (a bit mask limited to 1024
// descriptors) and FD_* macros from nearly every system header. Windows'
// fd_set is a counted array of sockets; from here on the name means that.
#include <sys/select.h>

#include "types.h"
#include "winbase.h"

// The same types as the C library's own u_char, u_short and u_int; u_long is
// 32 bits on Windows but 64 in the C library, so ULONG stands in for it.
using u_char = unsigned char;
using u_short = unsigned short;
using u_int = unsigned int;

// A socket handle; INVALID_SOCKET is none.
using SOCKET = UINT_PTR;
#define INVALID_SOCKET (static_cast<SOCKET>(~static_cast<SOCKET>(0)))

#define AF_UNSPEC 0
#define AF_INET 2
#define AF_IPX 6
#define AF_INET6 23
#define PF_UNSPEC AF_UNSPEC
#define PF_INET AF_INET
#define PF_IPX AF_IPX
#define PF_INET6 AF_INET6

#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17
#define IPPROTO_IPV6 41

#define SOCKET_ERROR (-1)
#define INADDR_ANY 0x00000000UL
#define INADDR_LOOPBACK 0x7F000001UL
#define INADDR_BROADCAST 0xFFFFFFFFUL
#define INADDR_NONE 0xFFFFFFFFUL

// Socket-level options (level SOL_SOCKET).
#define SOL_SOCKET 0xFFFF
#define SO_REUSEADDR 0x0004
#define SO_BROADCAST 0x0020
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_TYPE 0x1008

#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4

// ioctlsocket commands.
#define FIONREAD 0x4004667FL
#define FIONBIO static_cast<LONG>(0x8004667EUL)

#define SOMAXCONN 0x7FFFFFFF

#define WSAEINTR 10004L
#define WSAEBADF 10009L
#define WSAEACCES 10013L
#define WSAEFAULT 10014L
#define WSAEINVAL 10022L
#define WSAEMFILE 10024L
#define WSAEWOULDBLOCK 10035L
#define WSAEINPROGRESS 10036L
#define WSAEALREADY 10037L
#define WSAENOTSOCK 10038L
#define WSAEDESTADDRREQ 10039L
#define WSAEMSGSIZE 10040L
#define WSAEPROTOTYPE 10041L
#define WSAENOPROTOOPT 10042L
#define WSAEPROTONOSUPPORT 10043L
#define WSAESOCKTNOSUPPORT 10044L
#define WSAEOPNOTSUPP 10045L
#define WSAEPFNOSUPPORT 10046L
#define WSAEAFNOSUPPORT 10047L
#define WSAEADDRINUSE 10048L
#define WSAEADDRNOTAVAIL 10049L
#define WSAENETDOWN 10050L
#define WSAENETUNREACH 10051L
#define WSAENETRESET 10052L
#define WSAECONNABORTED 10053L
#define WSAECONNRESET 10054L
#define WSAENOBUFS 10055L
#define WSAEISCONN 10056L
#define WSAENOTCONN 10057L
#define WSAESHUTDOWN 10058L
#define WSAETIMEDOUT 10060L
#define WSAECONNREFUSED 10061L
#define WSAEHOSTUNREACH 10065L
#define WSASYSNOTREADY 10091L
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L
#define WSATYPE_NOT_FOUND 10109L
#define WSAHOST_NOT_FOUND 11001L
#define WSATRY_AGAIN 11002L
#define WSANO_RECOVERY 11003L
#define WSANO_DATA 11004L

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

// The 64-bit layout: the vendor pointer comes before the two texts.
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
using LPWSADATA = WSADATA*;
static_assert(sizeof(WSADATA) == 408);

struct in_addr {
  union {
    struct {
      u_char s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    struct {
      u_short s_w1, s_w2;
    } S_un_w;
    ULONG S_addr;
  } S_un;
};
using IN_ADDR = in_addr;
static_assert(sizeof(in_addr) == 4);

struct sockaddr {
  u_short sa_family;
  char sa_data[14];
};
using SOCKADDR = sockaddr;
using PSOCKADDR = sockaddr*;
using LPSOCKADDR = sockaddr*;
static_assert(sizeof(sockaddr) == 16);

struct sockaddr_in {
  short sin_family;
  u_short sin_port;  // network order
  in_addr sin_addr;
  char sin_zero[8];
};
using SOCKADDR_IN = sockaddr_in;
static_assert(sizeof(sockaddr_in) == 16);

// Room for the socket address of any family.
struct sockaddr_storage {
  u_short ss_family;
  char ss_pad1[6];
  LONGLONG ss_align;
  char ss_pad2[112];
};
using SOCKADDR_STORAGE = sockaddr_storage;
static_assert(sizeof(sockaddr_storage) == 128);

// A socket address by pointer and length, as the IP Helper lists hand them.
struct SOCKET_ADDRESS {
  LPSOCKADDR lpSockaddr;
  INT iSockaddrLength;
};
using PSOCKET_ADDRESS = SOCKET_ADDRESS*;
static_assert(sizeof(SOCKET_ADDRESS) == 16);

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;  // ends with a null pointer
};
using HOSTENT = hostent;

// The 64-bit layout: the protocol text comes before the port.
struct servent {
  char* s_name;
  char** s_aliases;
  char* s_proto;
  short s_port;  // network order
};
using SERVENT = servent;

#undef FD_SETSIZE
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#undef FD_ZERO
#define fd_set WinsockFdSet
#define FD_SETSIZE 64

// A set of up to FD_SETSIZE sockets, each once; select keeps the ready ones.
struct fd_set {
  u_int fd_count;
  SOCKET fd_array[FD_SETSIZE];
};
static_assert(sizeof(fd_set) == 520);

int __WSAFDIsSet(SOCKET socket, fd_set* set);

inline void FD_CLR(SOCKET socket, fd_set* set) {
  u_int i = 0;
  while (i < set->fd_count && set->fd_array[i] != socket) ++i;
  if (i == set->fd_count) return;
  for (; i + 1 < set->fd_count; ++i) set->fd_array[i] = set->fd_array[i + 1];
  --set->fd_count;
}
inline void FD_SET(SOCKET socket, fd_set* set) {
  for (u_int i = 0; i < set->fd_count; ++i)
    if (set->fd_array[i] == socket) return;
  if (set->fd_count < FD_SETSIZE) set->fd_array[set->fd_count++] = socket;
}
#define FD_ZERO(set) ((set)->fd_count = 0)
#define FD_ISSET(socket, set) __WSAFDIsSet(static_cast<SOCKET>(socket), (set))

// struct timeval is the C library's (its tv_sec and tv_usec are the fields
// Windows has; it crosses no file or module boundary here).
using TIMEVAL = timeval;

// Grants the requested version up to 2.2; a request below 1.1 fails with
// WSAVERNOTSUPPORTED. Answers 0 or the error code. Each successful start-up
// is matched by one WSACleanup.
int WSAStartup(WORD version_requested, LPWSADATA data);
// SOCKET_ERROR with WSANOTINITIALISED without a start-up to match.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// Every call below fails with WSANOTINITIALISED before WSAStartup.

// Sockets of AF_INET and AF_INET6 (SOCK_DGRAM or SOCK_STREAM). AF_IPX is
// known but has no transport on this system: WSAEAFNOSUPPORT.
SOCKET socket(int family, int type, int protocol);
int closesocket(SOCKET socket);
int bind(SOCKET socket, const sockaddr* name, int name_length);
int connect(SOCKET socket, const sockaddr* name, int name_length);
int listen(SOCKET socket, int backlog);
SOCKET accept(SOCKET socket, sockaddr* address, int* address_length);
int getsockname(SOCKET socket, sockaddr* name, int* name_length);
// SO_REUSEADDR, SO_BROADCAST, SO_SNDBUF, SO_RCVBUF (4-byte integers),
// SO_TYPE (read only), IP_ADD/DROP_MEMBERSHIP and IPV6_ADD/DROP_MEMBERSHIP
// (ws2tcpip.h); any other option gives WSAENOPROTOOPT.
int getsockopt(SOCKET socket, int level, int option_name, char* option_value, int* option_length);
int setsockopt(SOCKET socket, int level, int option_name, const char* option_value, int option_length);
// FIONBIO (non-zero: non-blocking) and FIONREAD (bytes waiting).
int ioctlsocket(SOCKET socket, LONG command, ULONG* argument);
int send(SOCKET socket, const char* buffer, int length, int flags);
int sendto(SOCKET socket, const char* buffer, int length, int flags, const sockaddr* to, int to_length);
int recv(SOCKET socket, char* buffer, int length, int flags);
// A datagram longer than the buffer fills the buffer, is dropped and gives
// SOCKET_ERROR with WSAEMSGSIZE.
int recvfrom(SOCKET socket, char* buffer, int length, int flags, sockaddr* from, int* from_length);
// The number of ready sockets, each set keeping only its ready ones; 0 when
// the time-out ends first, none waits for ever. nfds is ignored. Every set
// empty or absent: WSAEINVAL.
int select(int nfds, fd_set* read_set, fd_set* write_set, fd_set* error_set, const timeval* timeout);

u_short htons(u_short value);
u_short ntohs(u_short value);
ULONG htonl(ULONG value);
ULONG ntohl(ULONG value);

// The host name: the computer name set through win/testing.h, else the
// machine's. SOCKET_ERROR with WSAEFAULT when it does not fit with its NUL.
// The length is an int, as on Windows: the C library's gethostname takes a
// size_t, and wins the call where both are declared and a size_t is passed.
int gethostname(char* name, int name_length);
// The IPv4 addresses of a host name (the table of win/testing.h first, then
// the machine's resolver) or of a dotted address. The result belongs to the
// calling thread until its next call. Null with WSAHOST_NOT_FOUND for an
// unknown name, WSANO_DATA for a name without IPv4 address.
hostent* gethostbyname(const char* name);
// The name of an IPv4 address (4 bytes, AF_INET): the test table first, then
// the machine's resolver. Null with WSAHOST_NOT_FOUND when none is known.
hostent* gethostbyaddr(const char* address, int length, int type);
// The port of a service of the machine's services list ("snmp", "udp");
// null with WSANO_DATA for an unknown service. The result belongs to the
// calling thread until its next call.
servent* getservbyname(const char* name, const char* protocol);
// "a.b.c.d" of the address, in a buffer of the calling thread.
char* inet_ntoa(in_addr address);
// The address in network order of dotted text (also the short forms "a.b.c",
// "a.b", "a" and hexadecimal or octal parts); INADDR_NONE when it is none.
ULONG inet_addr(const char* text);
