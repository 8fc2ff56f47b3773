// NPmcSocketAPI: the socket library, loaded at run time ("ws2_32.dll", else
// "wsock32.dll") and bound by name. devlink links no network library; every
// socket call goes through functions(), and every network operation is
// bracketed by a start-up (start_v11 or start_v22) and cleanup().
#pragma once

#include <win/windows.h>
#include <win/ws2tcpip.h>

#include <string>
#include <vector>

#include "devlink/snmp/binding/api_library.h"

namespace devlink {

namespace NPmcSocketAPI {

// The bound functions, with the Windows signatures. The required table is
// bound whole or not at all; the last three are null with a Winsock 1.1
// library.
struct Functions {
  int (*WSAStartup)(WORD, LPWSADATA) = nullptr;
  int (*WSACleanup)() = nullptr;
  int (*WSAGetLastError)() = nullptr;
  SOCKET (*socket)(int, int, int) = nullptr;
  int (*bind)(SOCKET, const sockaddr*, int) = nullptr;
  u_short (*htons)(u_short) = nullptr;
  u_short (*ntohs)(u_short) = nullptr;
  int (*getsockname)(SOCKET, sockaddr*, int*) = nullptr;
  int (*gethostname)(char*, int) = nullptr;
  hostent* (*gethostbyname)(const char*) = nullptr;
  int (*getsockopt)(SOCKET, int, int, char*, int*) = nullptr;
  int (*setsockopt)(SOCKET, int, int, const char*, int) = nullptr;
  ULONG (*inet_addr)(const char*) = nullptr;
  char* (*inet_ntoa)(in_addr) = nullptr;
  int (*sendto)(SOCKET, const char*, int, int, const sockaddr*, int) = nullptr;
  int (*recvfrom)(SOCKET, char*, int, int, sockaddr*, int*) = nullptr;
  int (*select)(int, fd_set*, fd_set*, fd_set*, const timeval*) = nullptr;
  int (*closesocket)(SOCKET) = nullptr;
  hostent* (*gethostbyaddr)(const char*, int, int) = nullptr;
  servent* (*getservbyname)(const char*, const char*) = nullptr;
  ULONG (*htonl)(ULONG) = nullptr;
  ULONG (*ntohl)(ULONG) = nullptr;
  int (*connect)(SOCKET, const sockaddr*, int) = nullptr;
  int (*listen)(SOCKET, int) = nullptr;
  int (*ioctlsocket)(SOCKET, LONG, ULONG*) = nullptr;
  int (*recv)(SOCKET, char*, int, int) = nullptr;
  int (*send)(SOCKET, const char*, int, int) = nullptr;
  SOCKET (*accept)(SOCKET, sockaddr*, int*) = nullptr;
  int (*WSAFDIsSet)(SOCKET, fd_set*) = nullptr;  // "__WSAFDIsSet"
  // Winsock 2 name functions.
  int (*getaddrinfo)(PCSTR, PCSTR, const ADDRINFOA*, PADDRINFOA*) = nullptr;
  int (*getnameinfo)(const sockaddr*, int, char*, DWORD, char*, DWORD, int) = nullptr;
  void (*freeaddrinfo)(PADDRINFOA) = nullptr;
};

// The functions bound from the loaded library; every pointer is null until
// a load succeeded.
const Functions& functions();

// Binds both tables from the module into the process's table: 0, or -1
// when a required function is missing (or a Winsock 2 one fails for a
// reason other than its absence).
int set_api(HMODULE module);
// Loads and binds once; true when the Winsock 2 name functions are bound
// (false also when nothing could be loaded).
bool load();
// Loads and binds once: 0, kErrLibraryMissing or the binding's error.
int ensure_loaded();
// Load, then WSAStartup with version 1.1 or 2.2: 0, kErrLibraryMissing,
// the binding's error, or kErrSystem when WSAStartup fails.
int start_v11();
int start_v22();
// WSACleanup when the library is loaded, else nothing.
void cleanup();

// One start-up and its cleanup around a scope: status() is the start-up's.
class StartupScope {
 public:
  explicit StartupScope(int (*start)()) : status_(start()) {}
  ~StartupScope() {
    if (status_ == 0) cleanup();
  }
  StartupScope(const StartupScope&) = delete;
  StartupScope& operator=(const StartupScope&) = delete;
  int status() const { return status_; }

 private:
  int status_;
};

// Test seam: drops the loaded library and the bound functions, and makes
// the next load try these library names in order (empty: the usual two).
void rebind_for_test(std::vector<std::string> library_names);

}  // namespace NPmcSocketAPI

}  // namespace devlink
