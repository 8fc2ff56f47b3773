// The host's own IPv4 tables as rows (numbers in host byte order, addresses
// read most significant byte first), and ILocalTableProvider, the interface
// of every reader of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/base/status_codes.h"

namespace devlink {

struct RouteRow {
  uint32_t destination = 0;
  uint32_t mask = 0;
  uint32_t next_hop = 0;
  int route_type = 0;
  int interface_index = 0;
};

struct AddressRow {
  int interface_index = 0;
  uint32_t mask = 0;
  int broadcast = 0;  // the table's broadcast-address value as read
  uint32_t address = 0;
};

struct InterfaceRow {
  std::string description;
  int interface_index = 0;
  int interface_type = 0;
};

// An owning list of rows; a table request hands out a new one that the
// caller releases.
template <class Row>
class RowList {
 public:
  static RowList* create(int* status = nullptr) {
    auto* list = new (std::nothrow) RowList;
    put_status(status, list ? kOk : kErrNoMemory);
    return list;
  }

  void release() { delete this; }
  bool is_empty() const { return rows_.empty(); }
  size_t count() const { return rows_.size(); }
  // Null beyond the end.
  const Row* at(size_t index) const { return index < rows_.size() ? rows_[index].get() : nullptr; }
  const Row* first() const { return at(0); }
  void clear() {
    while (!rows_.empty()) rows_.pop_back();
  }
  void pop_back() {
    if (!rows_.empty()) rows_.pop_back();
  }
  // Takes the row; a null row is ignored. kErrNoMemory when it cannot be kept
  // (the row is then deleted).
  int push_back(Row* row) {
    std::unique_ptr<Row> owned(row);
    if (!owned) return kOk;
    return guard_alloc([&] {
      rows_.push_back(std::move(owned));
      return kOk;
    });
  }

 private:
  RowList() = default;
  ~RowList() { clear(); }

  std::vector<std::unique_ptr<Row>> rows_;
};

template <class Row>
using RowListPtr = PmsPtr<RowList<Row>>;

// On failure a table request answers null (the count 0) and the status says
// why.
class ILocalTableProvider {
 public:
  virtual ~ILocalTableProvider() = default;
  virtual RowList<RouteRow>* get_route_table(int* status) = 0;
  virtual int get_interface_count(int* status) = 0;
  virtual RowList<InterfaceRow>* get_interface_table(int* status) = 0;
  virtual RowList<AddressRow>* get_address_table(int* status) = 0;
};

}  // namespace devlink
