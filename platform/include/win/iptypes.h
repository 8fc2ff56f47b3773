// The adapter lists of the IP Helper (GetAdaptersInfo, GetAdaptersAddresses)
// in the Windows 64-bit layouts. Each list is one caller-supplied block: the
// entries and everything they point to lie inside it.
#pragma once

#include <cstddef>
#include <ctime>

#include "ipifcons.h"
#include "iprtrmib.h"
#include "types.h"
#include "winsock2.h"

// The adapter entry adds 4 bytes to the name and description lengths, giving arrays of 260 and 132
// bytes; the address length is used as it stands.
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_ADDRESS_LENGTH 8
#define MAX_DHCPV6_DUID_LENGTH 130

// Flags of GetAdaptersAddresses.
#define GAA_FLAG_SKIP_UNICAST 0x0001
// The flags are single bits to be joined with |. The SKIP bits leave something out, while
// INCLUDE_PREFIX asks for something extra, so a flags value of 0 brings no prefixes.
#define GAA_FLAG_SKIP_ANYCAST 0x0002
#define GAA_FLAG_SKIP_MULTICAST 0x0004
#define GAA_FLAG_SKIP_DNS_SERVER 0x0008
#define GAA_FLAG_INCLUDE_PREFIX 0x0010
#define GAA_FLAG_SKIP_FRIENDLY_NAME 0x0020

struct IP_ADDRESS_STRING {
  char String[4 * 4];
};
using IP_MASK_STRING = IP_ADDRESS_STRING;

struct IP_ADDR_STRING {
  IP_ADDR_STRING* Next;
  IP_ADDRESS_STRING IpAddress;
  IP_MASK_STRING IpMask;
  DWORD Context;
};
using PIP_ADDR_STRING = IP_ADDR_STRING*;
// The fields add up to 44 bytes (8 + 16 + 16 + 4); the pointer's alignment pads the entry to 48.
static_assert(sizeof(IP_ADDR_STRING) == 48);

struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
  UINT DhcpEnabled;
  PIP_ADDR_STRING CurrentIpAddress;
  // The first address is stored in the adapter entry itself and further ones hang from its Next,
  // so a walk starts at the address of this field and ends at null.
  IP_ADDR_STRING IpAddressList;  // "0.0.0.0" when the adapter has none
  IP_ADDR_STRING GatewayList;
  IP_ADDR_STRING DhcpServer;
  BOOL HaveWins;
  IP_ADDR_STRING PrimaryWinsServer;
  IP_ADDR_STRING SecondaryWinsServer;
  std::time_t LeaseObtained;
  std::time_t LeaseExpires;
};
using PIP_ADAPTER_INFO = IP_ADAPTER_INFO*;
static_assert(sizeof(IP_ADAPTER_INFO) == 704);
// Address follows 8 + 4 + 260 + 132 + 4 bytes, which makes 408. IpAddressList lands on 440 because
// 4 bytes of padding precede the CurrentIpAddress pointer at 432.
static_assert(offsetof(IP_ADAPTER_INFO, Address) == 408 && offsetof(IP_ADAPTER_INFO, Type) == 420 &&
              offsetof(IP_ADAPTER_INFO, IpAddressList) == 440);

// The numbers follow from the order of the names, so inserting or moving one changes the values
// after it; Dhcp is 3 here. The INT base fixes the 4 bytes that the entry layout below counts on.
enum IP_PREFIX_ORIGIN : INT {
  IpPrefixOriginOther = 0,
  IpPrefixOriginManual,
  IpPrefixOriginWellKnown,
  IpPrefixOriginDhcp,
  IpPrefixOriginRouterAdvertisement,
};
enum IP_SUFFIX_ORIGIN : INT {
  IpSuffixOriginOther = 0,
  IpSuffixOriginManual,
  IpSuffixOriginWellKnown,
  IpSuffixOriginDhcp,
  IpSuffixOriginLinkLayerAddress,
  IpSuffixOriginRandom,
};
// Counting from 0 makes Preferred 4, the state of an address in normal use; Tentative means that
// the duplicate check has not finished.
enum IP_DAD_STATE : INT {
  IpDadStateInvalid = 0,
  IpDadStateTentative,
  IpDadStateDuplicate,
  IpDadStateDeprecated,
  IpDadStatePreferred,
};

// The head that every entry of GetAdaptersAddresses begins with.
union IP_ADAPTER_ENTRY_HEAD {
  // Overlays Length and Flags as one 8-byte value, which gives the head 8-byte alignment; storing
  // 0 here clears both.
  ULONGLONG Alignment;
  struct {
    ULONG Length;
    DWORD Flags;
  };
};

struct IP_ADAPTER_UNICAST_ADDRESS {
  IP_ADAPTER_ENTRY_HEAD Head;
  IP_ADAPTER_UNICAST_ADDRESS* Next;
  SOCKET_ADDRESS Address;
  IP_PREFIX_ORIGIN PrefixOrigin;
  IP_SUFFIX_ORIGIN SuffixOrigin;
  IP_DAD_STATE DadState;
  ULONG ValidLifetime;
  ULONG PreferredLifetime;
  ULONG LeaseLifetime;
  BYTE OnLinkPrefixLength;
};
using PIP_ADAPTER_UNICAST_ADDRESS = IP_ADAPTER_UNICAST_ADDRESS*;
// Address takes bytes 16 to 31 and the six 4-byte fields end at 56. OnLinkPrefixLength is one byte
// there, and padding fills the entry to 64.
static_assert(sizeof(IP_ADAPTER_UNICAST_ADDRESS) == 64 && offsetof(IP_ADAPTER_UNICAST_ADDRESS, Address) == 16);

// Anycast, multicast and DNS-server entries share one layout.
struct IP_ADAPTER_ANYCAST_ADDRESS {
  IP_ADAPTER_ENTRY_HEAD Head;
  IP_ADAPTER_ANYCAST_ADDRESS* Next;
  SOCKET_ADDRESS Address;
};
using PIP_ADAPTER_ANYCAST_ADDRESS = IP_ADAPTER_ANYCAST_ADDRESS*;
using IP_ADAPTER_MULTICAST_ADDRESS = IP_ADAPTER_ANYCAST_ADDRESS;
using PIP_ADAPTER_MULTICAST_ADDRESS = IP_ADAPTER_ANYCAST_ADDRESS*;
using IP_ADAPTER_DNS_SERVER_ADDRESS = IP_ADAPTER_ANYCAST_ADDRESS;
using PIP_ADAPTER_DNS_SERVER_ADDRESS = IP_ADAPTER_ANYCAST_ADDRESS*;
static_assert(sizeof(IP_ADAPTER_ANYCAST_ADDRESS) == 32);

struct IP_ADAPTER_PREFIX {
  IP_ADAPTER_ENTRY_HEAD Head;
  IP_ADAPTER_PREFIX* Next;
  SOCKET_ADDRESS Address;
  // Counted in bits: 24 goes with the IPv4 mask 255.255.255.0. It needs 4 bytes after the 32
  // before it, and padding brings the entry to 40.
  ULONG PrefixLength;
};
using PIP_ADAPTER_PREFIX = IP_ADAPTER_PREFIX*;
static_assert(sizeof(IP_ADAPTER_PREFIX) == 40);

struct IP_ADAPTER_GATEWAY_ADDRESS {
  IP_ADAPTER_ENTRY_HEAD Head;
  IP_ADAPTER_GATEWAY_ADDRESS* Next;
  SOCKET_ADDRESS Address;
};
using PIP_ADAPTER_GATEWAY_ADDRESS = IP_ADAPTER_GATEWAY_ADDRESS*;
using IP_ADAPTER_WINS_SERVER_ADDRESS = IP_ADAPTER_GATEWAY_ADDRESS;
using PIP_ADAPTER_WINS_SERVER_ADDRESS = IP_ADAPTER_GATEWAY_ADDRESS*;

struct IP_ADAPTER_DNS_SUFFIX {
  IP_ADAPTER_DNS_SUFFIX* Next;
  // The text is held in the entry, not pointed to, so each suffix costs 520 bytes with its Next
  // pointer, however short it is.
  WCHAR String[256];
};
using PIP_ADAPTER_DNS_SUFFIX = IP_ADAPTER_DNS_SUFFIX*;

struct NET_LUID {
  ULONGLONG Value;
};
using IF_LUID = NET_LUID;

// One adapter with the heads of its address lists; each list is walked through Next until null.
// Since the pointers lead into the caller's block, a copied entry is usable only as long as that
// block lives.
struct IP_ADAPTER_ADDRESSES {
  union {
    ULONGLONG Alignment;
    struct {
      ULONG Length;
      IF_INDEX IfIndex;  // the IPv4 interface index, 0 without IPv4
    };
  };
  IP_ADAPTER_ADDRESSES* Next;
  // A char string, while the three names further down are WCHAR strings, so they need different
  // print and compare calls.
  char* AdapterName;
  PIP_ADAPTER_UNICAST_ADDRESS FirstUnicastAddress;
  PIP_ADAPTER_ANYCAST_ADDRESS FirstAnycastAddress;
  PIP_ADAPTER_MULTICAST_ADDRESS FirstMulticastAddress;
  PIP_ADAPTER_DNS_SERVER_ADDRESS FirstDnsServerAddress;
  WCHAR* DnsSuffix;
  WCHAR* Description;
  WCHAR* FriendlyName;
  BYTE PhysicalAddress[MAX_ADAPTER_ADDRESS_LENGTH];
  // The number of bytes in use in PhysicalAddress, at most 8; the rest of the array carries no
  // address.
  ULONG PhysicalAddressLength;
  ULONG Flags;
  ULONG Mtu;
  IFTYPE IfType;
  IF_OPER_STATUS OperStatus;
  IF_INDEX Ipv6IfIndex;  // the IPv6 interface index, 0 without IPv6
  ULONG ZoneIndices[16];
  PIP_ADAPTER_PREFIX FirstPrefix;
  // 64 bits wide, so a speed of 10,000,000,000 bits per second fits here, though it is too large
  // for the 32-bit dwSpeed of MIB_IFROW.
  ULONGLONG TransmitLinkSpeed;
  ULONGLONG ReceiveLinkSpeed;
  PIP_ADAPTER_WINS_SERVER_ADDRESS FirstWinsServerAddress;
  PIP_ADAPTER_GATEWAY_ADDRESS FirstGatewayAddress;
  ULONG Ipv4Metric;
  ULONG Ipv6Metric;
  IF_LUID Luid;
  SOCKET_ADDRESS Dhcpv4Server;
  ULONG CompartmentId;
  GUID NetworkGuid;
  INT ConnectionType;
  INT TunnelType;
  SOCKET_ADDRESS Dhcpv6Server;
  BYTE Dhcpv6ClientDuid[MAX_DHCPV6_DUID_LENGTH];
  ULONG Dhcpv6ClientDuidLength;
  ULONG Dhcpv6Iaid;
  PIP_ADAPTER_DNS_SUFFIX FirstDnsSuffix;
};
using PIP_ADAPTER_ADDRESSES = IP_ADAPTER_ADDRESSES*;
static_assert(sizeof(IP_ADAPTER_ADDRESSES) == 448);
// These offsets catch a changed field in the middle that the total size could miss. For example,
// ZoneIndices starts at 112 and takes 16 * 4 bytes, which puts FirstPrefix at 176.
static_assert(offsetof(IP_ADAPTER_ADDRESSES, PhysicalAddress) == 80 && offsetof(IP_ADAPTER_ADDRESSES, IfType) == 100 &&
              offsetof(IP_ADAPTER_ADDRESSES, Ipv6IfIndex) == 108 &&
              offsetof(IP_ADAPTER_ADDRESSES, FirstPrefix) == 176 && offsetof(IP_ADAPTER_ADDRESSES, Luid) == 224 &&
              offsetof(IP_ADAPTER_ADDRESSES, FirstDnsSuffix) == 440);
