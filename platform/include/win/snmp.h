// The SNMP extension-agent interface: the ASN.1 value and variable-binding
// structures (Windows layout, packed to 4 bytes), the request and error
// codes, and the memory functions whose blocks an agent and its caller
// hand each other.
#pragma once

#include "types.h"

#pragma pack(push, 4)

using AsnInteger32 = LONG;
using AsnInteger = AsnInteger32;
using AsnUnsigned32 = ULONG;
using AsnCounter32 = ULONG;
using AsnGauge32 = ULONG;
using AsnTimeticks = ULONG;

struct AsnOctetString {
  BYTE* stream;
  UINT length;
  BOOL dynamic;  // the stream was allocated with SnmpUtilMemAlloc
};
using AsnBits = AsnOctetString;
using AsnSequence = AsnOctetString;
using AsnIPAddress = AsnOctetString;
using AsnOpaque = AsnOctetString;

struct AsnObjectIdentifier {
  UINT idLength;
  UINT* ids;
};
using AsnObjectName = AsnObjectIdentifier;

struct AsnAny {
  BYTE asnType;
  union {
    AsnInteger32 number;
    AsnUnsigned32 unsigned32;
    ULONGLONG counter64;
    AsnOctetString string;
    AsnBits bits;
    AsnObjectIdentifier object;
    AsnSequence sequence;
    AsnIPAddress address;
    AsnCounter32 counter;
    AsnGauge32 gauge;
    AsnTimeticks ticks;
    AsnOpaque arbitrary;
  } asnValue;
};
using AsnObjectSyntax = AsnAny;

struct SnmpVarBind {
  AsnObjectName name;
  AsnObjectSyntax value;
};

struct SnmpVarBindList {
  SnmpVarBind* list;
  UINT len;
};

#pragma pack(pop)

static_assert(sizeof(AsnOctetString) == 16 && sizeof(AsnObjectIdentifier) == 12);
static_assert(sizeof(AsnAny) == 20 && sizeof(SnmpVarBind) == 32 && sizeof(SnmpVarBindList) == 12);

#define ASN_INTEGER 0x02
#define ASN_INTEGER32 ASN_INTEGER
#define ASN_OCTETSTRING 0x04
#define ASN_NULL 0x05
#define ASN_OBJECTIDENTIFIER 0x06
#define ASN_SEQUENCE 0x30
#define ASN_IPADDRESS 0x40
#define ASN_COUNTER32 0x41
#define ASN_GAUGE32 0x42
#define ASN_TIMETICKS 0x43
#define ASN_OPAQUE 0x44

#define SNMP_EXCEPTION_NOSUCHOBJECT 0x80
#define SNMP_EXCEPTION_NOSUCHINSTANCE 0x81
#define SNMP_EXCEPTION_ENDOFMIBVIEW 0x82

#define SNMP_PDU_GET 0xA0
#define SNMP_PDU_GETNEXT 0xA1
#define SNMP_PDU_SET 0xA3

#define SNMP_ERRORSTATUS_NOERROR 0
#define SNMP_ERRORSTATUS_TOOBIG 1
#define SNMP_ERRORSTATUS_NOSUCHNAME 2
#define SNMP_ERRORSTATUS_BADVALUE 3
#define SNMP_ERRORSTATUS_READONLY 4
#define SNMP_ERRORSTATUS_GENERR 5

// The allocator of every block that passes between an agent and its caller
// (OID arrays, dynamic octet strings); a zero-filled block, or null.
LPVOID SnmpUtilMemAlloc(UINT bytes);
void SnmpUtilMemFree(LPVOID block);
