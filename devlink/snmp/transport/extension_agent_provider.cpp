// ExtensionAgentProvider.
#include "devlink/snmp/transport/extension_agent_provider.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "devlink/snmp/binding/proc_binding.h"

namespace devlink {

namespace {

using AgentFunctions = ExtensionAgentProvider::Functions;
using Column = ExtensionAgentProvider::Column;

// Pairs each export name with its slot in Functions. bind_functions passes the whole table to
// bind_procs, so another entry point needs both a field there and a row here.
constexpr ProcBinding<AgentFunctions> kAgentFunctions[] = {
    {"SnmpExtensionInit", proc_slot<&AgentFunctions::SnmpExtensionInit>},
    {"SnmpExtensionInitEx", proc_slot<&AgentFunctions::SnmpExtensionInitEx>},
    {"SnmpExtensionQuery", proc_slot<&AgentFunctions::SnmpExtensionQuery>},
    {"SnmpExtensionTrap", proc_slot<&AgentFunctions::SnmpExtensionTrap>},
};

// The OIDs of the columns, by column number.
const std::vector<UINT>& column_oid(Column column) {
  // Indexed directly by Column, so the rows must keep the order of the enum. The numbers start at
  // kIfNumber = 1, which leaves slot 0 as an empty filler; kIpRouteMask = 13 is the last valid
  // index and kEndOfColumns = 14 has no row.
  static const std::vector<UINT> kOids[] = {
      {},
      {1, 3, 6, 1, 2, 1, 2, 1},
      {1, 3, 6, 1, 2, 1, 2, 2, 1, 1},
      {1, 3, 6, 1, 2, 1, 2, 2, 1, 2},
      {1, 3, 6, 1, 2, 1, 2, 2, 1, 3},
      {1, 3, 6, 1, 2, 1, 4, 20, 1, 1},
      {1, 3, 6, 1, 2, 1, 4, 20, 1, 2},
      {1, 3, 6, 1, 2, 1, 4, 20, 1, 3},
      {1, 3, 6, 1, 2, 1, 4, 20, 1, 4},
      {1, 3, 6, 1, 2, 1, 4, 21, 1, 1},
      {1, 3, 6, 1, 2, 1, 4, 21, 1, 2},
      {1, 3, 6, 1, 2, 1, 4, 21, 1, 7},
      {1, 3, 6, 1, 2, 1, 4, 21, 1, 8},
      {1, 3, 6, 1, 2, 1, 4, 21, 1, 11},
  };
  return kOids[column];
}

// Decides whether BindingList has a block to free for the value. An object identifier has no
// ownership flag and counts as allocated; the string-like types carry one, dynamic, which is false
// when the bytes are not the receiver's to free. Other types, such as integers and NULL, hold no
// block.
bool owns_data(const AsnAny& value) {
  switch (value.asnType) {
    case ASN_OBJECTIDENTIFIER: return true;
    case ASN_OCTETSTRING:
    case ASN_SEQUENCE:
    case ASN_IPADDRESS:
    case ASN_OPAQUE: return value.asnValue.string.dynamic;
  }
  return false;
}

// The binding list of one walk, freed with everything the agent wrote back.
class BindingList {
 public:
  ~BindingList() {
    for (SnmpVarBind& binding : bindings_) {
      SnmpUtilMemFree(binding.name.ids);
      if (owns_data(binding.value))
        SnmpUtilMemFree(binding.value.asnType == ASN_OBJECTIDENTIFIER
                            ? static_cast<void*>(binding.value.asnValue.object.ids)
                            : binding.value.asnValue.string.stream);
    }
  }

  // One binding per column, each name a fresh copy and each value NULL.
  bool build(std::initializer_list<Column> columns) {
    for (const Column column : columns) {
      const auto& oid = column_oid(column);
      SnmpVarBind binding{};
      binding.value.asnType = ASN_NULL;
      // The agent may free or replace a name while it answers, so each name needs its own block
      // from SnmpUtilMemAlloc, the counterpart of the SnmpUtilMemFree in the destructor, and must
      // not point into the static OID table.
      binding.name.ids = static_cast<UINT*>(SnmpUtilMemAlloc(static_cast<UINT>(oid.size() * sizeof(UINT))));
      if (!binding.name.ids) return false;
      std::copy(oid.begin(), oid.end(), binding.name.ids);
      binding.name.idLength = static_cast<UINT>(oid.size());
      bindings_.push_back(binding);
    }
    // Set only after the last push_back, because growth of the vector would move the array that
    // list_ points to; nothing may be added to bindings_ afterwards. When build stops early, the
    // destructor still frees the names stored so far.
    list_ = SnmpVarBindList{bindings_.data(), static_cast<UINT>(bindings_.size())};
    return true;
  }

  SnmpVarBindList* list() { return &list_; }
  const SnmpVarBind& operator[](size_t i) const { return bindings_[i]; }
  size_t size() const { return bindings_.size(); }

 private:
  std::vector<SnmpVarBind> bindings_;
  SnmpVarBindList list_{};
};

std::vector<UINT> name_of(const SnmpVarBind& binding) {
  if (!binding.name.ids) return {};
  return std::vector<UINT>(binding.name.ids, binding.name.ids + binding.name.idLength);
}

// The name begins with the column's OID, compared over the shorter length.
bool under_column(const std::vector<UINT>& name, const std::vector<UINT>& column) {
  const size_t length = std::min(name.size(), column.size());
  return std::equal(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(length), column.begin());
}

// The SNMPv2 exception tags noSuchObject, noSuchInstance and endOfMibView, which stand in a
// binding in place of a value.
bool is_exception(const AsnAny& value) { return value.asnType >= 0x80 && value.asnType <= 0x82; }

uint32_t ip_address(const AsnAny& value) {
  const AsnOctetString& bytes = value.asnValue.address;
  if (value.asnType != ASN_IPADDRESS || bytes.length < 4 || !bytes.stream) return 0;
  return uint32_t{bytes.stream[0]} << 24 | uint32_t{bytes.stream[1]} << 16 | uint32_t{bytes.stream[2]} << 8 |
         bytes.stream[3];
}

int integer(const AsnAny& value) { return value.asnType == ASN_INTEGER ? value.asnValue.number : 0; }

}  // namespace

// Works on a local copy and stores it only once the agent has started, so a failed bind leaves
// functions_ as it was. SnmpExtensionInit has to run before the first query; the trap event and
// the view it reports are not used here.
int ExtensionAgentProvider::bind_functions(HMODULE module) {
  AgentFunctions bound;
  if (bind_procs(module, kAgentFunctions, bound)) return kErrLibraryMissing;
  HANDLE trap_event = nullptr;
  AsnObjectIdentifier view{};
  if (!bound.SnmpExtensionInit(GetTickCount(), &trap_event, &view)) return kErrLibraryMissing;
  functions_ = bound;
  return kOk;
}

// Walks the columns with GETNEXT until the first binding leaves the first
// column. The walk also ends on an error status, an exception value, or a
// first name that did not increase, so an agent at the end of its view (or
// one that answers the same row again) cannot make it repeat a row.
template <class Row, class Fill>
RowList<Row>* ExtensionAgentProvider::walk(std::initializer_list<Column> columns, Fill fill, int* status) {
  int result = kOk;
  RowListPtr<Row> rows(RowList<Row>::create(&result));
  BindingList bindings;
  // The bindings are built only when the list exists. Building them also runs column_oid inside
  // guard_alloc, so its static table is already there when the first column is looked up below.
  const bool built = rows && guard_alloc([&] { return bindings.build(columns) ? kOk : kErrNoMemory; }) == kOk;
  if (!built || !functions_.SnmpExtensionQuery) {
    put_status(status, !rows || !built ? kErrNoMemory : kErrLibraryMissing);
    return nullptr;
  }
  const std::vector<UINT>& first_column = column_oid(*columns.begin());
  // Starting from the bare column OID lets the first row pass the "increased" test:
  // 1.3.6.1.2.1.2.2.1.1.1 is longer than 1.3.6.1.2.1.2.2.1.1 and so compares greater.
  std::vector<UINT> previous = first_column;
  for (;;) {
    AsnInteger32 error_status = 0, error_index = 0;
    // The agent overwrites the names in the list with those of the row it found, so the same list,
    // passed again unchanged, asks for the row after it.
    if (!functions_.SnmpExtensionQuery(SNMP_PDU_GETNEXT, bindings.list(), &error_status, &error_index)) {
      put_status(status, kErrLibraryMissing);
      return nullptr;
    }
    std::vector<UINT> name;
    if (guard_alloc([&] {
          name = name_of(bindings[0]);
          return kOk;
        }))
      break;
    // Only the first binding steers the walk. After the last ifIndex row, for example, GETNEXT
    // moves on to a name under 1.3.6.1.2.1.2.2.1.2, which differs from the first column in its
    // tenth number and ends the loop.
    if (error_status || !under_column(name, first_column) || name <= previous) break;
    bool exception = false;
    for (size_t i = 0; i < bindings.size(); ++i) exception |= is_exception(bindings[i].value);
    if (exception) break;
    auto row = std::unique_ptr<Row>(new (std::nothrow) Row);
    const bool filled = row && guard_alloc([&] {
                                 fill(bindings, *row);
                                 return kOk;
                               }) == kOk;
    // push_back owns the row from here on, even when it fails, so releasing it first loses
    // nothing. A failure gives the caller null, not the rows read so far.
    if (!filled || rows->push_back(row.release())) {
      put_status(status, kErrNoMemory);
      return nullptr;
    }
    previous = std::move(name);
  }
  put_status(status, kOk);
  return rows.release();
}

RowList<RouteRow>* ExtensionAgentProvider::get_route_table(int* status) {
  return walk<RouteRow>(
      {kIpRouteDest, kIpRouteIfIndex, kIpRouteNextHop, kIpRouteType, kIpRouteMask},
      [](const BindingList& b, RouteRow& row) {
        // The indexes follow the order of the column list above, so the two must change together.
        // The first column also decides where the walk ends.
        row.destination = ip_address(b[0].value);
        row.interface_index = integer(b[1].value);
        row.next_hop = ip_address(b[2].value);
        row.route_type = integer(b[3].value);
        row.mask = ip_address(b[4].value);
      },
      status);
}

RowList<AddressRow>* ExtensionAgentProvider::get_address_table(int* status) {
  return walk<AddressRow>(
      {kIpAdEntAddr, kIpAdEntIfIndex, kIpAdEntNetMask, kIpAdEntBcastAddr},
      [](const BindingList& b, AddressRow& row) {
        row.address = ip_address(b[0].value);
        row.interface_index = integer(b[1].value);
        row.mask = ip_address(b[2].value);
        // MIB-II defines this column as an integer, not as an address, hence integer() where the
        // address and the mask use ip_address().
        row.broadcast = integer(b[3].value);
      },
      status);
}

RowList<InterfaceRow>* ExtensionAgentProvider::get_interface_table(int* status) {
  return walk<InterfaceRow>(
      {kIfIndex, kIfDescr, kIfType},
      [](const BindingList& b, InterfaceRow& row) {
        row.interface_index = integer(b[0].value);
        const AsnOctetString& text = b[1].value.asnValue.string;
        // The text is counted, not zero-terminated, so the length has to be passed on. A value of
        // another type leaves the description empty and keeps the row.
        if (b[1].value.asnType == ASN_OCTETSTRING && text.stream)
          row.description.assign(reinterpret_cast<const char*>(text.stream), text.length);
        row.interface_type = integer(b[2].value);
      },
      status);
}

// ifNumber is a scalar, so one GETNEXT from its OID 1.3.6.1.2.1.2.1 reaches its single instance,
// which ends in .0, and no walk is needed.
int ExtensionAgentProvider::get_interface_count(int* status) {
  BindingList bindings;
  if (guard_alloc([&] { return bindings.build({kIfNumber}) ? kOk : kErrNoMemory; })) {
    put_status(status, kErrNoMemory);
    return 0;
  }
  AsnInteger32 error_status = 0, error_index = 0;
  if (!functions_.SnmpExtensionQuery ||
      !functions_.SnmpExtensionQuery(SNMP_PDU_GETNEXT, bindings.list(), &error_status, &error_index)) {
    put_status(status, kErrLibraryMissing);
    return 0;
  }
  put_status(status, kOk);
  return integer(bindings[0].value);
}

}  // namespace devlink
