// IP Helper: the adapters, IPv4 tables and best interface of this machine,
// read from the system's interface list (getifaddrs) and IPv4 routes. Every
// table call works in two calls: without a buffer, or with one too small, it
// answers the needed size (ERROR_BUFFER_OVERFLOW for the adapter lists,
// ERROR_INSUFFICIENT_BUFFER for the MIB tables) and the second call fills
// it. A null size pointer gives ERROR_INVALID_PARAMETER.
#pragma once

#include "iprtrmib.h"
#include "iptypes.h"
#include "types.h"
#include "winerror.h"
#include "winsock2.h"

// The IPv4 adapters, loopback included (type MIB_IF_TYPE_LOOPBACK); an
// adapter without IPv4 address lists "0.0.0.0". ERROR_NO_DATA when there is
// none.
ULONG GetAdaptersInfo(PIP_ADAPTER_INFO adapter_info, ULONG* size);
// The adapters with their unicast addresses of the family (AF_UNSPEC,
// AF_INET, AF_INET6) and, with GAA_FLAG_INCLUDE_PREFIX, their on-link
// prefixes; this system lists no anycast, multicast or DNS-server entries.
// ERROR_NO_DATA when no adapter has an address of the family.
ULONG GetAdaptersAddresses(ULONG family, ULONG flags, PVOID reserved, PIP_ADAPTER_ADDRESSES addresses, ULONG* size);
// The interface through which the machine sends to an AF_INET or AF_INET6
// destination. ERROR_NETWORK_UNREACHABLE when there is no route.
DWORD GetBestInterfaceEx(sockaddr* destination, PDWORD best_index);
// With order TRUE the routes by destination, the addresses by address and
// the interfaces by index.
DWORD GetIpForwardTable(PMIB_IPFORWARDTABLE table, ULONG* size, BOOL order);
DWORD GetIpAddrTable(PMIB_IPADDRTABLE table, ULONG* size, BOOL order);
DWORD GetIfTable(PMIB_IFTABLE table, ULONG* size, BOOL order);
DWORD GetNumberOfInterfaces(PDWORD count);
