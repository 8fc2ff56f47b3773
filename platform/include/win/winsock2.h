// Winsock 2: start-up, the local host's name and the IPv4 name lookup of
// the 1.1 interface. Families and error codes are the Windows values
// (AF_INET6 is 23 here, not the POSIX 10).
#pragma once

#include "types.h"
#include "winbase.h"

// The same types as the C library's own u_char, u_short and u_int; u_long is
// 32 bits on Windows but 64 in the C library, so ULONG stands in for it.
using u_char = unsigned char;
using u_short = unsigned short;
using u_int = unsigned int;

#define AF_UNSPEC 0
#define AF_INET 2
#define AF_INET6 23
#define PF_UNSPEC AF_UNSPEC
#define PF_INET AF_INET
#define PF_INET6 AF_INET6

#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define SOCKET_ERROR (-1)
#define INADDR_ANY 0x00000000UL
#define INADDR_NONE 0xFFFFFFFFUL

#define WSAEFAULT 10014L
#define WSAEINVAL 10022L
#define WSAEAFNOSUPPORT 10047L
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

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;  // ends with a null pointer
};
using HOSTENT = hostent;

// Grants the requested version up to 2.2; a request below 1.1 fails with
// WSAVERNOTSUPPORTED. Answers 0 or the error code. Each successful start-up
// is matched by one WSACleanup.
int WSAStartup(WORD version_requested, LPWSADATA data);
// SOCKET_ERROR with WSANOTINITIALISED without a start-up to match.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// Every call below fails with WSANOTINITIALISED before WSAStartup.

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
// "a.b.c.d" of the address, in a buffer of the calling thread.
char* inet_ntoa(in_addr address);
// The address in network order of dotted text (also the short forms "a.b.c",
// "a.b", "a" and hexadecimal or octal parts); INADDR_NONE when it is none.
ULONG inet_addr(const char* text);
