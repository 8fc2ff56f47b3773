// IPmsVarBindList: the ordered varbinds of a PDU, owned by the list.
// Operations that take a varbind or its parts take them only when they
// answer 0; on failure they stay with the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devlink/snmp/message/pms_var_bind.h"

namespace devlink {

class IPmsVarBindList {
 public:
  virtual void release() = 0;
  virtual IPmsVarBindList* clone(int* status = nullptr) const = 0;
  virtual bool equals(const IPmsVarBindList* other) const = 0;
  virtual size_t count() const = 0;
  // Room for count varbinds in all, so that adding them allocates no more.
  virtual int reserve(size_t count) = 0;
  // A new varbind of name and value (no value: NULL) at the end.
  virtual int add(IPmsOid* name, IPmsValue* value) = 0;
  virtual int push_back(IPmsVarBind* varbind) = 0;
  virtual int add_front(IPmsOid* name, IPmsValue* value) = 0;
  virtual int push_front(IPmsVarBind* varbind) = 0;
  // The varbind leaves the list into out, or is released when out is nullptr.
  virtual int remove_at(size_t position, IPmsVarBind** out = nullptr) = 0;
  // The first varbind's parts go to the out-parameters (released where one
  // is nullptr) and the varbind itself is released; false when empty.
  virtual bool pop_front_parts(IPmsOid** name, IPmsValue** value) = 0;
  virtual IPmsVarBind* pop_front() = 0;
  // Lends the varbind at position; nullptr past the end.
  virtual IPmsVarBind* at(size_t position) const = 0;
  // Clones of at most count varbinds from start on.
  virtual IPmsVarBindList* copy_range(size_t start, size_t count, int* status = nullptr) const = 0;
  // A new list into which the first count varbinds are moved.
  virtual IPmsVarBindList* take_front(size_t count, int* status = nullptr) = 0;
  // The varbind at index (counted from 1) gets status, every other one 100.
  virtual void mark_error(int status, int64_t index) = 0;
  virtual void mark_all(int status) = 0;

 protected:
  ~IPmsVarBindList() = default;
};

IPmsVarBindList* create_varbind_list(int* status = nullptr);

}  // namespace devlink
