// The export tables of the built-in socket and IP Helper modules. The 1.1
// library ("wsock32.dll") has no protocol-independent name functions.
#include <win/iphlpapi.h>
#include <win/ws2tcpip.h>

#include <vector>

#include "modules/builtin_modules.h"

namespace qvplat {

namespace {

using SelectFunction = int(int, fd_set*, fd_set*, fd_set*, const timeval*);
using HostNameFunction = int(char*, int);

const std::vector<BuiltInExport>& Winsock11() {
  static const std::vector<BuiltInExport> exports = {
      Export("WSAStartup", &WSAStartup),
      Export("WSACleanup", &WSACleanup),
      Export("WSAGetLastError", &WSAGetLastError),
      Export("WSASetLastError", &WSASetLastError),
      Export("socket", &socket),
      Export("bind", &bind),
      Export("htons", &htons),
      Export("ntohs", &ntohs),
      Export("getsockname", &getsockname),
      Export("gethostname", static_cast<HostNameFunction*>(&gethostname)),
      Export("gethostbyname", &gethostbyname),
      Export("getsockopt", &getsockopt),
      Export("setsockopt", &setsockopt),
      Export("inet_addr", &inet_addr),
      Export("inet_ntoa", &inet_ntoa),
      Export("sendto", &sendto),
      Export("recvfrom", &recvfrom),
      Export("select", static_cast<SelectFunction*>(&select)),
      Export("closesocket", &closesocket),
      Export("gethostbyaddr", &gethostbyaddr),
      Export("getservbyname", &getservbyname),
      Export("htonl", &htonl),
      Export("ntohl", &ntohl),
      Export("connect", &connect),
      Export("listen", &listen),
      Export("ioctlsocket", &ioctlsocket),
      Export("recv", &recv),
      Export("send", &send),
      Export("accept", &accept),
      Export("__WSAFDIsSet", &__WSAFDIsSet),
  };
  return exports;
}

}  // namespace

std::span<const BuiltInExport> Ws2Exports() {
  // Running a lambda once allows the table to be filled in steps and still be const afterwards.
  static const std::vector<BuiltInExport> exports = [] {
    // Has to be a copy: appending to the shared list would give the 1.1 library these functions
    // too, and could move elements that a returned span points to.
    std::vector<BuiltInExport> all = Winsock11();
    all.insert(all.end(), {
                              Export("getaddrinfo", &getaddrinfo),
                              Export("getnameinfo", &getnameinfo),
                              Export("freeaddrinfo", &freeaddrinfo),
                              Export("GetAddrInfoW", &GetAddrInfoW),
                              Export("GetNameInfoW", &GetNameInfoW),
                              Export("FreeAddrInfoW", &FreeAddrInfoW),
                          });
    return all;
  }();
  return exports;
}

std::span<const BuiltInExport> Wsock32Exports() { return Winsock11(); }

// The array must be static, as the returned span only points to it and owns nothing.
std::span<const BuiltInExport> IpHelperExports() {
  static const BuiltInExport exports[] = {
      Export("GetAdaptersInfo", &GetAdaptersInfo),
      Export("GetAdaptersAddresses", &GetAdaptersAddresses),
      Export("GetBestInterfaceEx", &GetBestInterfaceEx),
      Export("GetIpForwardTable", &GetIpForwardTable),
      Export("GetIpAddrTable", &GetIpAddrTable),
      Export("GetIfTable", &GetIfTable),
      Export("GetNumberOfInterfaces", &GetNumberOfInterfaces),
  };
  return exports;
}

}  // namespace qvplat
