// The MIB-II extension agent ("inetmib1.dll"): ifNumber, the ifTable
// columns ifIndex, ifDescr and ifType, the ipAddrTable and the
// ipRouteTable columns the library walks, answered for GET and GETNEXT from
// this platform's IP Helper tables.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <win/iphlpapi.h>
#include <win/snmp.h>

#include "modules/builtin_modules.h"

namespace qvplat {

namespace {

using Oid = std::vector<UINT>;

// The number counts only for ASN_INTEGER; the other types made here keep their contents in bytes.
// Store chooses by type in the same way.
struct MibValue {
  BYTE type = ASN_NULL;
  LONG number = 0;
  std::vector<BYTE> bytes;  // octet strings and IpAddress values
};

struct MibObject {
  Oid name;
  MibValue value;
};

MibValue Integer(LONG number) { return {ASN_INTEGER, number, {}}; }
MibValue IpAddress(DWORD network_order) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&network_order);
  return {ASN_IPADDRESS, 0, {bytes, bytes + 4}};
}
MibValue Octets(const BYTE* bytes, size_t length) { return {ASN_OCTETSTRING, 0, {bytes, bytes + length}}; }

Oid Under(Oid column, std::initializer_list<UINT> index) {
  column.insert(column.end(), index);
  return column;
}
Oid Under(Oid column, DWORD network_order_address) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&network_order_address);
  return Under(std::move(column), {bytes[0], bytes[1], bytes[2], bytes[3]});
}

// This one stops at the group, so ifNumber (tail 1, 0) and the table (tail 2, 1, column, index)
// both hang below it; the next two already reach the table's entry, and their tails are just the
// column.
const Oid kInterfaces = {1, 3, 6, 1, 2, 1, 2};
const Oid kIpAddresses = {1, 3, 6, 1, 2, 1, 4, 20, 1};
const Oid kIpRoutes = {1, 3, 6, 1, 2, 1, 4, 21, 1};

Oid Column(const Oid& table, std::initializer_list<UINT> tail) { return Under(table, tail); }

// A MIB table of the IP Helper, read in the two-call way.
template <class Table, class Call>
std::unique_ptr<BYTE[]> ReadTable(Call call) {
  // The first call only learns the size. If the table grows before the second call, that one
  // fails, the answer is null, and the table's objects are missing from this view.
  ULONG size = 0;
  if (call(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) return nullptr;
  auto block = std::make_unique<BYTE[]>(size);
  if (call(reinterpret_cast<Table*>(block.get()), &size) != NO_ERROR) return nullptr;
  return block;
}

// A null block gives a count of 0, so callers can loop without a check. The rows lie inside the
// block, which has to outlive them.
template <class Row, class Table>
const Row* RowsOf(const std::unique_ptr<BYTE[]>& block, DWORD& count) {
  count = block ? reinterpret_cast<const Table*>(block.get())->dwNumEntries : 0;
  return block ? reinterpret_cast<const Row*>(block.get() + offsetof(Table, table)) : nullptr;
}

void AddInterfaces(std::vector<MibObject>& view) {
  DWORD count = 0;
  GetNumberOfInterfaces(&count);
  view.push_back({Column(kInterfaces, {1, 0}), Integer(static_cast<LONG>(count))});
  const auto block = ReadTable<MIB_IFTABLE>([](MIB_IFTABLE* t, ULONG* s) { return GetIfTable(t, s, TRUE); });
  // From here count is the number of rows actually read, which can differ from the ifNumber value
  // taken above.
  const MIB_IFROW* rows = RowsOf<MIB_IFROW, MIB_IFTABLE>(block, count);
  for (DWORD i = 0; i < count; ++i) {
    const MIB_IFROW& row = rows[i];
    view.push_back({Column(kInterfaces, {2, 1, 1, row.dwIndex}), Integer(static_cast<LONG>(row.dwIndex))});
    view.push_back({Column(kInterfaces, {2, 1, 2, row.dwIndex}), Octets(row.bDescr, row.dwDescrLen)});
    view.push_back({Column(kInterfaces, {2, 1, 3, row.dwIndex}), Integer(static_cast<LONG>(row.dwType))});
  }
}

void AddAddresses(std::vector<MibObject>& view) {
  const auto block =
      ReadTable<MIB_IPADDRTABLE>([](MIB_IPADDRTABLE* t, ULONG* s) { return GetIpAddrTable(t, s, TRUE); });
  DWORD count = 0;
  const MIB_IPADDRROW* rows = RowsOf<MIB_IPADDRROW, MIB_IPADDRTABLE>(block, count);
  for (DWORD i = 0; i < count; ++i) {
    const MIB_IPADDRROW& row = rows[i];
    view.push_back({Under(Column(kIpAddresses, {1}), row.dwAddr), IpAddress(row.dwAddr)});
    view.push_back({Under(Column(kIpAddresses, {2}), row.dwAddr), Integer(static_cast<LONG>(row.dwIndex))});
    view.push_back({Under(Column(kIpAddresses, {3}), row.dwAddr), IpAddress(row.dwMask)});
    view.push_back({Under(Column(kIpAddresses, {4}), row.dwAddr), Integer(static_cast<LONG>(row.dwBCastAddr))});
  }
}

// The routes are indexed by destination alone: the first route of each
// destination stands in the table.
void AddRoutes(std::vector<MibObject>& view) {
  const auto block =
      ReadTable<MIB_IPFORWARDTABLE>([](MIB_IPFORWARDTABLE* t, ULONG* s) { return GetIpForwardTable(t, s, TRUE); });
  DWORD count = 0;
  const MIB_IPFORWARDROW* rows = RowsOf<MIB_IPFORWARDROW, MIB_IPFORWARDTABLE>(block, count);
  std::vector<DWORD> seen;
  for (DWORD i = 0; i < count; ++i) {
    const MIB_IPFORWARDROW& row = rows[i];
    if (std::find(seen.begin(), seen.end(), row.dwForwardDest) != seen.end()) continue;
    seen.push_back(row.dwForwardDest);
    view.push_back({Under(Column(kIpRoutes, {1}), row.dwForwardDest), IpAddress(row.dwForwardDest)});
    view.push_back(
        {Under(Column(kIpRoutes, {2}), row.dwForwardDest), Integer(static_cast<LONG>(row.dwForwardIfIndex))});
    view.push_back({Under(Column(kIpRoutes, {7}), row.dwForwardDest), IpAddress(row.dwForwardNextHop)});
    view.push_back({Under(Column(kIpRoutes, {8}), row.dwForwardDest), Integer(static_cast<LONG>(row.dwForwardType))});
    view.push_back({Under(Column(kIpRoutes, {11}), row.dwForwardDest), IpAddress(row.dwForwardMask)});
  }
}

std::vector<MibObject> CurrentView() {
  std::vector<MibObject> view;
  AddInterfaces(view);
  AddAddresses(view);
  AddRoutes(view);
  std::sort(view.begin(), view.end(), [](const MibObject& a, const MibObject& b) { return a.name < b.name; });
  return view;
}

Oid NameOf(const AsnObjectIdentifier& name) {
  // An empty name sorts before the whole view, so GETNEXT then answers the first object.
  if (!name.ids) return {};
  return Oid(name.ids, name.ids + name.idLength);
}

// Frees what a value owns and leaves it NULL.
void FreeValue(AsnAny& value) {
  // Besides identifiers, only strings marked dynamic are freed. Since the value ends as ASN_NULL,
  // a second call frees nothing.
  const BYTE type = value.asnType;
  if (type == ASN_OBJECTIDENTIFIER) {
    SnmpUtilMemFree(value.asnValue.object.ids);
  } else if ((type == ASN_OCTETSTRING || type == ASN_SEQUENCE || type == ASN_IPADDRESS || type == ASN_OPAQUE) &&
             value.asnValue.string.dynamic) {
    SnmpUtilMemFree(value.asnValue.string.stream);
  }
  value = AsnAny{};
  value.asnType = ASN_NULL;
}

// Copies the object into the binding with memory from the SNMP allocator, which FreeValue gives
// back. Both blocks are obtained before the binding is touched, so on failure it keeps its old
// name and value.
bool Store(const MibObject& object, SnmpVarBind& binding) {
  auto* ids = static_cast<UINT*>(SnmpUtilMemAlloc(static_cast<UINT>(object.name.size() * sizeof(UINT))));
  BYTE* stream = object.value.bytes.empty()
                     ? nullptr
                     : static_cast<BYTE*>(SnmpUtilMemAlloc(static_cast<UINT>(object.value.bytes.size())));
  // A null stream is a failure only if there were bytes to copy; integers have none.
  if (!ids || (!object.value.bytes.empty() && !stream)) {
    SnmpUtilMemFree(ids);
    SnmpUtilMemFree(stream);
    return false;
  }
  std::copy(object.name.begin(), object.name.end(), ids);
  std::copy(object.value.bytes.begin(), object.value.bytes.end(), stream);
  SnmpUtilMemFree(binding.name.ids);
  binding.name.ids = ids;
  binding.name.idLength = static_cast<UINT>(object.name.size());
  FreeValue(binding.value);
  binding.value.asnType = object.value.type;
  if (object.value.type == ASN_INTEGER) {
    binding.value.asnValue.number = object.value.number;
  } else {
    binding.value.asnValue.string.stream = stream;
    binding.value.asnValue.string.length = static_cast<UINT>(object.value.bytes.size());
    // Marks the stream as owned by the value, so that FreeValue releases it later.
    binding.value.asnValue.string.dynamic = TRUE;
  }
  return true;
}

// The answer points into view and lives no longer than it. Anything other than GET is treated as
// GETNEXT, since SnmpExtensionQuery has already turned other requests away.
const MibObject* Answer(const std::vector<MibObject>& view, const Oid& name, BYTE request) {
  if (request == SNMP_PDU_GET) {
    const auto it = std::find_if(view.begin(), view.end(), [&](const MibObject& o) { return o.name == name; });
    return it == view.end() ? nullptr : &*it;
  }
  // Finds the first name strictly greater, so a walk moves on: asked for 1.3.6.1.2.1.2.1 it gives
  // ifNumber, 1.3.6.1.2.1.2.1.0, and asked for that it gives the object after it. This needs the
  // sorted view.
  const auto it = std::upper_bound(view.begin(), view.end(), name,
                                   [](const Oid& wanted, const MibObject& o) { return wanted < o.name; });
  return it == view.end() ? nullptr : &*it;
}

// Kept at namespace scope because SnmpExtensionInit hands out a pointer to it, which must stay
// valid after the call.
UINT kViewIds[] = {1, 3, 6, 1, 2, 1};

BOOL SnmpExtensionInit(DWORD, HANDLE* trap_event, AsnObjectIdentifier* supported_view) {
  if (trap_event) *trap_event = nullptr;
  // The 6 is the number of parts in kViewIds, the common start of the three table constants, and
  // must change with it.
  if (supported_view) *supported_view = AsnObjectIdentifier{6, kViewIds};
  return TRUE;
}

BOOL SnmpExtensionInitEx(AsnObjectIdentifier* next_view) {
  if (next_view) *next_view = AsnObjectIdentifier{0, nullptr};
  return FALSE;  // one view only
}

// GET and GETNEXT; a name past the end of the view (or unknown to a GET)
// answers noSuchName at its index and leaves the binding as it was.
BOOL SnmpExtensionQuery(BYTE request, SnmpVarBindList* bindings, AsnInteger32* error_status,
                        AsnInteger32* error_index) {
  // FALSE is kept for unusable arguments; later failures return TRUE with an error status. An
  // empty list may come with a null pointer.
  if (!bindings || !error_status || !error_index || (bindings->len && !bindings->list)) return FALSE;
  *error_status = SNMP_ERRORSTATUS_NOERROR;
  *error_index = 0;
  if (request != SNMP_PDU_GET && request != SNMP_PDU_GETNEXT) {
    *error_status = SNMP_ERRORSTATUS_GENERR;
    return TRUE;
  }
  // Built once per request, so its bindings are all answered from the same view.
  const std::vector<MibObject> view = CurrentView();
  for (UINT i = 0; i < bindings->len; ++i) {
    const MibObject* found = Answer(view, NameOf(bindings->list[i].name), request);
    // The first failure ends the loop; its index counts from 1, and the bindings before it already
    // hold their answers.
    if (!found) {
      *error_status = SNMP_ERRORSTATUS_NOSUCHNAME;
      *error_index = static_cast<AsnInteger32>(i + 1);
      return TRUE;
    }
    if (!Store(*found, bindings->list[i])) {
      *error_status = SNMP_ERRORSTATUS_GENERR;
      *error_index = static_cast<AsnInteger32>(i + 1);
      return TRUE;
    }
  }
  return TRUE;
}

BOOL SnmpExtensionTrap(AsnObjectIdentifier*, AsnInteger32*, AsnInteger32*, AsnTimeticks*, SnmpVarBindList*) {
  return FALSE;  // no traps to hand out
}

}  // namespace

std::span<const BuiltInExport> MibAgentExports() {
  // Static, because the returned span only refers to the array.
  static const BuiltInExport exports[] = {
      Export("SnmpExtensionInit", &SnmpExtensionInit),
      Export("SnmpExtensionInitEx", &SnmpExtensionInitEx),
      Export("SnmpExtensionQuery", &SnmpExtensionQuery),
      Export("SnmpExtensionTrap", &SnmpExtensionTrap),
  };
  return exports;
}

}  // namespace qvplat
