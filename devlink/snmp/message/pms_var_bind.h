// IPmsVarBind: one variable of a PDU, its name (an OID) and its value, and
// the mark the codec gives it after decoding an answer. The varbind owns both
// parts; "set" releases the parts it replaces, "take" hands them over.
#pragma once

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_value.h"

namespace devlink {

// Mark of the varbinds that did not cause an answer's error status.
inline constexpr int kVarBindNotFailed = 100;

class IPmsVarBind {
 public:
  virtual void release() = 0;
  virtual IPmsVarBind* clone(int* status = nullptr) const = 0;
  virtual bool equals(const IPmsVarBind* other) const = 0;
  // Releases the current parts and takes the given ones; no value given
  // makes a NULL value.
  virtual int set(IPmsOid* name, IPmsValue* value) = 0;
  virtual int set_parts(IPmsOid* name, IPmsValue* value) = 0;
  // Each part goes to its out-parameter, or is released when that is nullptr.
  virtual void take(IPmsOid** name, IPmsValue** value) = 0;
  virtual void set_name(IPmsOid* name) = 0;
  virtual void set_value(IPmsValue* value) = 0;
  virtual IPmsOid* get_name() const = 0;
  virtual IPmsValue* get_value() const = 0;
  virtual int get_status() const = 0;
  virtual void set_status(int status) = 0;

 protected:
  ~IPmsVarBind() = default;
};

IPmsVarBind* create_varbind(int* status = nullptr);

}  // namespace devlink
