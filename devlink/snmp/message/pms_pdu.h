// IPmsPdu: type, request id, error status and index, the varbinds, and for
// SNMPv1 traps the time-stamp and the trap OID. The PDU owns its varbind
// list, time-stamp and trap OID.
#pragma once

#include <cstddef>
#include <cstdint>

#include "devlink/snmp/base/pms_list.h"
#include "devlink/snmp/base/status_codes.h"
#include "devlink/snmp/message/pms_var_bind_list.h"

namespace devlink {

enum PmsPduType : int {
  kPduNone = -1,
  kPduGetRequest = 0,
  kPduGetNextRequest = 1,
  kPduResponse = 2,
  kPduSetRequest = 3,
  kPduTrap = 4,
  kPduGetBulkRequest = 5,
  kPduInformRequest = 6,
  kPduReport = 8,
};

class IPmsPdu {
 public:
  virtual void release() = 0;
  // Drops the varbinds, time-stamp and trap OID; type -1, error status -1,
  // error index 0; the request id stays.
  virtual void clear() = 0;
  virtual IPmsPdu* clone(int* status = nullptr) const = 0;
  virtual int copy_from(const IPmsPdu* other) = 0;
  virtual int copy_header(const IPmsPdu* other) = 0;
  virtual bool equals(const IPmsPdu* other) const = 0;
  virtual int get_type() const = 0;
  virtual void set_type(int type) = 0;
  virtual IPmsVarBindList* get_varbinds() const = 0;
  virtual void set_varbinds(IPmsVarBindList* list) = 0;
  virtual IPmsVarBindList* take_varbinds() = 0;
  // The list operations of the same names, the list created when missing;
  // the parts pass to the PDU only when the answer is 0.
  virtual int add_varbind(IPmsOid* name, IPmsValue* value) = 0;
  virtual int append_varbind(IPmsVarBind* varbind) = 0;
  virtual int add_varbind_front(IPmsOid* name, IPmsValue* value) = 0;
  virtual int prepend_varbind(IPmsVarBind* varbind) = 0;
  virtual bool pop_varbind_parts(IPmsOid** name, IPmsValue** value) = 0;
  virtual IPmsVarBind* pop_varbind() = 0;
  virtual int32_t get_request_id() const = 0;
  // For GetBulkRequest the error status carries non-repeaters and the error
  // index max-repetitions.
  virtual int32_t get_error_status() const = 0;
  virtual int64_t get_error_index() const = 0;
  virtual void set_request_id(int32_t id) = 0;
  virtual void set_error_status(int32_t status) = 0;
  virtual void set_error_index(int64_t index) = 0;
  virtual IPmsValue* get_time_stamp() const = 0;
  virtual IPmsOid* get_trap_oid() const = 0;
  virtual IPmsValue* take_time_stamp() = 0;
  virtual IPmsOid* take_trap_oid() = 0;
  // A TimeTicks value only; anything else is refused and stays the caller's.
  virtual int set_time_stamp(IPmsValue* time_stamp) = 0;
  // An OID value only; anything else is refused and stays the caller's.
  virtual int set_trap_oid(IPmsValue* trap_oid) = 0;

 protected:
  ~IPmsPdu() = default;
};

IPmsPdu* create_pdu(int* status = nullptr);

// Gives the PDU an empty varbind list when it has none: kOk, or the failure
// of making one.
inline int ensure_varbinds(IPmsPdu* pdu) {
  if (pdu->get_varbinds()) return kOk;
  int status = kOk;
  IPmsVarBindList* list = create_varbind_list(&status);
  if (!list) return status;
  pdu->set_varbinds(list);
  return kOk;
}

// The number of the PDU's varbinds; 0 without a list.
inline size_t varbind_count(const IPmsPdu* pdu) { return pdu->get_varbinds() ? pdu->get_varbinds()->count() : 0; }

using IPmsPduList = IPmsList<IPmsPdu>;
inline IPmsPduList* create_pdu_list(int* status = nullptr) { return create_list<IPmsPdu>(status); }

}  // namespace devlink
