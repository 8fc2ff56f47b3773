// IPX socket addresses. The family is known to the socket layer, but this
// system has no IPX transport: socket(AF_IPX, ...) fails with WSAEAFNOSUPPORT.
#pragma once

#include "winsock2.h"

#define NSPROTO_IPX 1000
#define NSPROTO_SPX 1256
#define NSPROTO_SPXII 1257

struct sockaddr_ipx {
  short sa_family;
  char sa_netnum[4];
  char sa_nodenum[6];
  u_short sa_socket;  // network order
};
using SOCKADDR_IPX = sockaddr_ipx;
using PSOCKADDR_IPX = sockaddr_ipx*;
static_assert(sizeof(sockaddr_ipx) == 14);
