// IpHelperProvider.
#include "devlink/snmp/transport/ip_helper_provider.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>

#include "devlink/snmp/binding/proc_binding.h"

namespace devlink {

namespace {

using IpHelperFunctions = IpHelperProvider::Functions;

// Export names and the slots they fill. bind_functions needs all of them, so a row added here
// makes the whole provider depend on that export.
constexpr ProcBinding<IpHelperFunctions> kIpHelperFunctions[] = {
    {"GetIpForwardTable", proc_slot<&IpHelperFunctions::GetIpForwardTable>},
    {"GetNumberOfInterfaces", proc_slot<&IpHelperFunctions::GetNumberOfInterfaces>},
    {"GetIfTable", proc_slot<&IpHelperFunctions::GetIfTable>},
    {"GetIpAddrTable", proc_slot<&IpHelperFunctions::GetIpAddrTable>},
};

uint32_t host_order(DWORD network_order) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&network_order);
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// The two calls of a table function: its size, then the table, in a block
// of exactly that size.
template <class Table, class Call>
int read_table(Call call, std::unique_ptr<BYTE[]>& block, ULONG& size) {
  // With no buffer and size 0 the function is expected to refuse and to write the needed size. Any
  // other answer, even NO_ERROR, leaves no size to work with and counts as a failure.
  if (call(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) return kErrLibraryMissing;
  block.reset(new (std::nothrow) BYTE[size]);
  if (!block) return kErrNoMemory;
  if (call(reinterpret_cast<Table*>(block.get()), &size) != NO_ERROR) return kErrLibraryMissing;
  // The block must reach at least to the first entry. That covers the entry count in front of it
  // and keeps the subtraction for room in rows_of from wrapping below zero.
  return size >= offsetof(Table, table) ? kOk : kErrLibraryMissing;
}

// Reads a table and turns each entry into a row; null with the status on
// failure.
template <class Table, class Row, class Call, class Convert>
RowList<Row>* rows_of(Call call, Convert convert, int* status) {
  std::unique_ptr<BYTE[]> block;
  ULONG size = 0;
  int result = read_table<Table>(call, block, size);
  // The list is created only after a successful read, and create writes its own status into
  // result, so the single null test below reports either failure with the right code.
  RowListPtr<Row> list(result ? nullptr : RowList<Row>::create(&result));
  if (!list) {
    put_status(status, result);
    return nullptr;
  }
  const auto* table = reinterpret_cast<const Table*>(block.get());
  // Never more entries than the block holds, whatever the count says.
  using Entry = std::remove_cvref_t<decltype(table->table[0])>;
  // The system's table types declare an array of one entry with the rest following it in the
  // block, so the entries are addressed from the block itself.
  const auto* entries = reinterpret_cast<const Entry*>(block.get() + offsetof(Table, table));
  // Whole entries only: with 24-byte entries from offset 4, a block of 110 bytes has room for 106
  // / 24 = 4, and a count of 10 would still give four rows.
  const size_t room = (size - offsetof(Table, table)) / sizeof(Entry);
  for (size_t i = 0; i < std::min<size_t>(table->dwNumEntries, room); ++i) {
    auto row = std::unique_ptr<Row>(new (std::nothrow) Row);
    const bool made = row && guard_alloc([&] {
                               convert(entries[i], *row);
                               return kOk;
                             }) == kOk;
    // The list takes the row over even when it cannot keep it, so release() loses nothing on the
    // failure path.
    if (!made || list->push_back(row.release()) != kOk) {
      put_status(status, kErrNoMemory);
      return nullptr;
    }
  }
  put_status(status, kOk);
  return list.release();
}

}  // namespace

// Fills a local copy first, so functions_ changes only when every function was found.
int IpHelperProvider::bind_functions(HMODULE module) {
  IpHelperFunctions bound;
  if (bind_procs(module, kIpHelperFunctions, bound)) return kErrLibraryMissing;
  functions_ = bound;
  return kOk;
}

// Needs a successful bind, since the lambda calls through functions_. It is called twice by
// read_table, first for the size and then for the rows.
RowList<RouteRow>* IpHelperProvider::get_route_table(int* status) {
  auto call = [this](PMIB_IPFORWARDTABLE table, ULONG* size) {
    return functions_.GetIpForwardTable(table, size, TRUE);
  };
  return rows_of<MIB_IPFORWARDTABLE, RouteRow>(
      call,
      [](const MIB_IPFORWARDROW& entry, RouteRow& row) {
        row.destination = host_order(entry.dwForwardDest);
        row.mask = host_order(entry.dwForwardMask);
        row.next_hop = host_order(entry.dwForwardNextHop);
        row.route_type = static_cast<int>(entry.dwForwardType);
        // The index gets the same cast here as in get_address_table, so that the chooser can match
        // a route to its interface's address by plain comparison.
        row.interface_index = static_cast<int>(entry.dwForwardIfIndex);
      },
      status);
}

int IpHelperProvider::get_interface_count(int* status) {
  DWORD count = 0;
  const bool ok = functions_.GetNumberOfInterfaces && functions_.GetNumberOfInterfaces(&count) == NO_ERROR;
  put_status(status, ok ? kOk : kErrLibraryMissing);
  return ok ? static_cast<int>(count) : 0;
}

RowList<InterfaceRow>* IpHelperProvider::get_interface_table(int* status) {
  auto call = [this](PMIB_IFTABLE table, ULONG* size) { return functions_.GetIfTable(table, size, TRUE); };
  return rows_of<MIB_IFTABLE, InterfaceRow>(
      call,
      [](const MIB_IFROW& entry, InterfaceRow& row) {
        // Bounds the reported length by the array inside the entry, so the copy never runs past
        // bDescr.
        const size_t length = std::min<size_t>(entry.dwDescrLen, sizeof entry.bDescr);
        row.description.assign(reinterpret_cast<const char*>(entry.bDescr), length);
        row.interface_index = static_cast<int>(entry.dwIndex);
        row.interface_type = static_cast<int>(entry.dwType);
      },
      status);
}

RowList<AddressRow>* IpHelperProvider::get_address_table(int* status) {
  auto call = [this](PMIB_IPADDRTABLE table, ULONG* size) { return functions_.GetIpAddrTable(table, size, TRUE); };
  return rows_of<MIB_IPADDRTABLE, AddressRow>(
      call,
      [](const MIB_IPADDRROW& entry, AddressRow& row) {
        row.interface_index = static_cast<int>(entry.dwIndex);
        row.mask = host_order(entry.dwMask);
        // Kept as the table gives it, without host_order, unlike the address and the mask beside
        // it.
        row.broadcast = static_cast<int>(entry.dwBCastAddr);
        row.address = host_order(entry.dwAddr);
      },
      status);
}

}  // namespace devlink
