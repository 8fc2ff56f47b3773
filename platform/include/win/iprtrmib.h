// The IPv4 route, address and interface tables of the IP Helper, in the
// Windows layouts. Addresses and masks are in network order.
#pragma once

#include "ipifcons.h"
#include "types.h"

using IF_INDEX = ULONG;

// The tables declare one row but are followed in memory by dwNumEntries of them, so their sizeof
// covers a single row and copying a table by value loses the rest.
#define ANY_SIZE 1
#define MAX_INTERFACE_NAME_LEN 256
#define MAXLEN_PHYSADDR 8
#define MAXLEN_IFDESCR 256

// dwForwardType.
#define MIB_IPROUTE_TYPE_OTHER 1
#define MIB_IPROUTE_TYPE_INVALID 2
#define MIB_IPROUTE_TYPE_DIRECT 3
#define MIB_IPROUTE_TYPE_INDIRECT 4
// dwForwardProto.
#define MIB_IPPROTO_OTHER 1
#define MIB_IPPROTO_LOCAL 2
#define MIB_IPPROTO_NETMGMT 3

struct MIB_IPFORWARDROW {
  DWORD dwForwardDest;
  DWORD dwForwardMask;
  DWORD dwForwardPolicy;
  DWORD dwForwardNextHop;
  IF_INDEX dwForwardIfIndex;
  DWORD dwForwardType;
  DWORD dwForwardProto;
  DWORD dwForwardAge;
  DWORD dwForwardNextHopAS;
  DWORD dwForwardMetric1;
  DWORD dwForwardMetric2;
  DWORD dwForwardMetric3;
  DWORD dwForwardMetric4;
  DWORD dwForwardMetric5;
};
using PMIB_IPFORWARDROW = MIB_IPFORWARDROW*;
static_assert(sizeof(MIB_IPFORWARDROW) == 56);

// The rows start right after the count, so a buffer for n routes takes 4 + n * 56 bytes: three
// routes need 172.
struct MIB_IPFORWARDTABLE {
  DWORD dwNumEntries;
  MIB_IPFORWARDROW table[ANY_SIZE];
};
using PMIB_IPFORWARDTABLE = MIB_IPFORWARDTABLE*;
static_assert(offsetof(MIB_IPFORWARDTABLE, table) == 4);

// One row stands for one address, not one interface; an interface with two addresses appears twice
// with the same dwIndex.
struct MIB_IPADDRROW {
  DWORD dwAddr;
  IF_INDEX dwIndex;
  DWORD dwMask;
  DWORD dwBCastAddr;  // 1 when the interface has a broadcast address
  DWORD dwReasmSize;
  unsigned short unused1;
  unsigned short wType;
};
using PMIB_IPADDRROW = MIB_IPADDRROW*;
static_assert(sizeof(MIB_IPADDRROW) == 24);

struct MIB_IPADDRTABLE {
  DWORD dwNumEntries;
  MIB_IPADDRROW table[ANY_SIZE];
};
using PMIB_IPADDRTABLE = MIB_IPADDRTABLE*;
static_assert(offsetof(MIB_IPADDRTABLE, table) == 4);

struct MIB_IFROW {
  WCHAR wszName[MAX_INTERFACE_NAME_LEN];
  IF_INDEX dwIndex;
  IFTYPE dwType;
  DWORD dwMtu;
  DWORD dwSpeed;
  // Says how many bytes of bPhysAddr count: an Ethernet address uses 6 of the 8.
  DWORD dwPhysAddrLen;
  UCHAR bPhysAddr[MAXLEN_PHYSADDR];
  DWORD dwAdminStatus;
  INTERNAL_IF_OPER_STATUS dwOperStatus;
  DWORD dwLastChange;
  // The traffic counters are 32 bits wide and cannot show more than 4,294,967,295, so a difference
  // between two readings must allow for wrap-around.
  DWORD dwInOctets;
  DWORD dwInUcastPkts;
  DWORD dwInNUcastPkts;
  DWORD dwInDiscards;
  DWORD dwInErrors;
  DWORD dwInUnknownProtos;
  DWORD dwOutOctets;
  DWORD dwOutUcastPkts;
  DWORD dwOutNUcastPkts;
  DWORD dwOutDiscards;
  DWORD dwOutErrors;
  DWORD dwOutQLen;
  DWORD dwDescrLen;
  UCHAR bDescr[MAXLEN_IFDESCR];
};
using PMIB_IFROW = MIB_IFROW*;
static_assert(sizeof(MIB_IFROW) == 860);
// The 512 holds only while WCHAR is 2 bytes (256 * 2); with a 4-byte character every later field
// would move. bDescr then starts at 604 and its 256 bytes end the row at 860.
static_assert(offsetof(MIB_IFROW, dwIndex) == 512 && offsetof(MIB_IFROW, bPhysAddr) == 532 &&
              offsetof(MIB_IFROW, dwDescrLen) == 600);

struct MIB_IFTABLE {
  DWORD dwNumEntries;
  MIB_IFROW table[ANY_SIZE];
};
using PMIB_IFTABLE = MIB_IFTABLE*;
static_assert(offsetof(MIB_IFTABLE, table) == 4);
