// Winsock 2 protocol-independent name lookup (getaddrinfo and getnameinfo in
// their narrow and wide forms) and the IPv4 and IPv6 multicast options, with
// the Windows structure layouts and option numbers.
#pragma once

#include <cstddef>

#include "winsock2.h"

struct in6_addr {
  union {
    UCHAR Byte[16];
    USHORT Word[8];
  } u;
};
using IN6_ADDR = in6_addr;
static_assert(sizeof(in6_addr) == 16);

struct sockaddr_in6 {
  short sin6_family;
  u_short sin6_port;  // network order
  ULONG sin6_flowinfo;
  in6_addr sin6_addr;
  ULONG sin6_scope_id;
};
using SOCKADDR_IN6 = sockaddr_in6;
static_assert(sizeof(sockaddr_in6) == 28);
static_assert(offsetof(sockaddr_in6, sin6_addr) == 8 && offsetof(sockaddr_in6, sin6_scope_id) == 24);

// Options of level IPPROTO_IP and IPPROTO_IPV6.
#define IP_ADD_MEMBERSHIP 12
#define IP_DROP_MEMBERSHIP 13
#define IPV6_ADD_MEMBERSHIP 12
#define IPV6_DROP_MEMBERSHIP 13

struct ip_mreq {
  in_addr imr_multiaddr;
  in_addr imr_interface;  // INADDR_ANY: the system's choice
};
using IP_MREQ = ip_mreq;
static_assert(sizeof(ip_mreq) == 8);

struct ipv6_mreq {
  in6_addr ipv6mr_multiaddr;
  ULONG ipv6mr_interface;  // 0: the system's choice
};
using IPV6_MREQ = ipv6_mreq;
static_assert(sizeof(ipv6_mreq) == 20);

#define AI_PASSIVE 0x00000001
#define AI_CANONNAME 0x00000002
#define AI_NUMERICHOST 0x00000004

#define EAI_AGAIN WSATRY_AGAIN
#define EAI_BADFLAGS WSAEINVAL
#define EAI_FAIL WSANO_RECOVERY
#define EAI_FAMILY WSAEAFNOSUPPORT
#define EAI_NONAME WSAHOST_NOT_FOUND
#define EAI_SERVICE WSATYPE_NOT_FOUND
#define EAI_NODATA WSANO_DATA

#define NI_NOFQDN 0x01
#define NI_NUMERICHOST 0x02
#define NI_NAMEREQD 0x04
#define NI_NUMERICSERV 0x08
#define NI_DGRAM 0x10
#define NI_MAXHOST 1025
#define NI_MAXSERV 32

struct addrinfo {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  size_t ai_addrlen;
  char* ai_canonname;
  sockaddr* ai_addr;
  addrinfo* ai_next;
};
using ADDRINFOA = addrinfo;
using PADDRINFOA = addrinfo*;
static_assert(sizeof(addrinfo) == 48 && offsetof(addrinfo, ai_addr) == 32);

struct addrinfoW {
  int ai_flags;
  int ai_family;
  int ai_socktype;
  int ai_protocol;
  size_t ai_addrlen;
  PWSTR ai_canonname;
  sockaddr* ai_addr;
  addrinfoW* ai_next;
};
using ADDRINFOW = addrinfoW;
using PADDRINFOW = addrinfoW*;

// The addresses of a host name (the table of win/testing.h first, then the
// machine's resolver) or of numeric text, one entry per address in the
// table's order; the family of the hints (AF_UNSPEC, AF_INET, AF_INET6)
// filters them. A null name gives the wildcard address with AI_PASSIVE and
// loopback without it. The service must be null or a port number. Answers 0
// or the error (EAI_NONAME for an unknown name, or a name that is not
// numeric with AI_NUMERICHOST; EAI_FAMILY, EAI_BADFLAGS, EAI_SERVICE); the
// list is freed with freeaddrinfo.
int getaddrinfo(PCSTR node_name, PCSTR service_name, const ADDRINFOA* hints, PADDRINFOA* result);
void freeaddrinfo(PADDRINFOA info);
int GetAddrInfoW(PCWSTR node_name, PCWSTR service_name, const ADDRINFOW* hints, PADDRINFOW* result);
void FreeAddrInfoW(PADDRINFOW info);

// The host of an AF_INET or AF_INET6 address as numeric text (NI_NUMERICHOST;
// an IPv6 scope is written as "%n") or by name (the test table, then the
// machine's resolver; the numeric text when no name is known, unless
// NI_NAMEREQD), and its port as a number. EAI_FAIL when the text does not
// fit its buffer.
int getnameinfo(const sockaddr* address, int address_length, char* host, DWORD host_size, char* service,
                DWORD service_size, int flags);
int GetNameInfoW(const sockaddr* address, int address_length, PWSTR host, DWORD host_size, PWSTR service,
                 DWORD service_size, int flags);
