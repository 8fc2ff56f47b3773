// IPmsPdu.
#include "devlink/snmp/message/pms_pdu.h"

#include <new>

namespace devlink {

namespace {

// Keeps a PDU's header numbers beside its varbind list, time-stamp and trap OID, each held in a
// PmsPtr that stays empty until something is set. Setters take over the object passed, the take_
// calls hand it back and leave the slot empty, and the get_ calls only lend it. Calls that add a
// varbind go through list(), which makes the list on first use, while the pop calls work without
// making one. Copying runs from clone through copy_from to copy_header, so the header is written
// before the varbinds.
class CPmsPdu final : public IPmsPdu {
 public:
  // IPmsPdu has a protected destructor, so holders of the interface end the object here; it must
  // have come from new, as in create_pdu.
  void release() override { delete this; }
  void clear() override;
  IPmsPdu* clone(int* status) const override;
  int copy_from(const IPmsPdu* other) override;
  int copy_header(const IPmsPdu* other) override;
  bool equals(const IPmsPdu* other) const override;
  int get_type() const override { return type_; }
  void set_type(int type) override { type_ = type; }
  IPmsVarBindList* get_varbinds() const override { return varbinds_.get(); }
  void set_varbinds(IPmsVarBindList* list) override { varbinds_.reset(list); }
  IPmsVarBindList* take_varbinds() override { return varbinds_.release(); }
  int add_varbind(IPmsOid* name, IPmsValue* value) override;
  int append_varbind(IPmsVarBind* varbind) override;
  int add_varbind_front(IPmsOid* name, IPmsValue* value) override;
  int prepend_varbind(IPmsVarBind* varbind) override;
  bool pop_varbind_parts(IPmsOid** name, IPmsValue** value) override;
  IPmsVarBind* pop_varbind() override { return varbinds_ ? varbinds_->pop_front() : nullptr; }
  int32_t get_request_id() const override { return request_id_; }
  int32_t get_error_status() const override { return error_status_; }
  int64_t get_error_index() const override { return error_index_; }
  void set_request_id(int32_t id) override { request_id_ = id; }
  void set_error_status(int32_t status) override { error_status_ = status; }
  void set_error_index(int64_t index) override { error_index_ = index; }
  IPmsValue* get_time_stamp() const override { return time_stamp_.get(); }
  IPmsOid* get_trap_oid() const override { return trap_oid_.get(); }
  IPmsValue* take_time_stamp() override { return time_stamp_.release(); }
  IPmsOid* take_trap_oid() override { return trap_oid_.release(); }
  int set_time_stamp(IPmsValue* time_stamp) override;
  int set_trap_oid(IPmsValue* trap_oid) override;

 private:
  // The varbind list, created when missing (nullptr without memory).
  IPmsVarBindList* list(int* status);

  int type_ = kPduNone;
  PmsPtr<IPmsVarBindList> varbinds_;
  int32_t request_id_ = 0;
  int32_t error_status_ = 0;
  int64_t error_index_ = 0;
  PmsPtr<IPmsValue> time_stamp_;
  PmsPtr<IPmsOid> trap_oid_;
};

void CPmsPdu::clear() {
  varbinds_.reset();
  time_stamp_.reset();
  trap_oid_.reset();
  type_ = kPduNone;
  // Not the state of a new PDU, whose error status starts at 0.
  error_status_ = -1;
  error_index_ = 0;
}

IPmsPdu* CPmsPdu::clone(int* status) const {
  int result = kOk;
  PmsPtr<IPmsPdu> copy(create_pdu(&result));
  if (copy) result = copy->copy_from(this);
  // On a failed copy the half-filled PDU goes with its PmsPtr, and the caller gets nullptr and the
  // status.
  put_status(status, result);
  return result == kOk ? copy.release() : nullptr;
}

int CPmsPdu::copy_from(const IPmsPdu* other) {
  if (!other) return kErrInvalidArg;
  if (other == this) return kOk;
  if (int status = copy_header(other)) return status;
  const IPmsVarBindList* theirs = other->get_varbinds();
  // A source without a list empties this PDU's list too, so no old varbinds survive under the new
  // header.
  if (!theirs) {
    varbinds_.reset();
    return kOk;
  }
  int status = kOk;
  PmsPtr<IPmsVarBindList> copy(theirs->clone(&status));
  // The old list is replaced only once the clone exists. When cloning fails, the header is already
  // the other's while the varbinds are still the old ones.
  if (copy) varbinds_ = std::move(copy);
  return status;
}

int CPmsPdu::copy_header(const IPmsPdu* other) {
  if (!other) return kErrInvalidArg;
  if (other == this) return kOk;
  type_ = other->get_type();
  request_id_ = other->get_request_id();
  error_status_ = other->get_error_status();
  error_index_ = other->get_error_index();
  int status = kOk;
  if (const IPmsValue* time_stamp = other->get_time_stamp()) {
    // Cloned into a local first, so a failure returns the clone's status with time_stamp_ as it
    // was.
    PmsPtr<IPmsValue> copy(time_stamp->clone(&status));
    if (!copy) return status;
    time_stamp_ = std::move(copy);
  }
  if (const IPmsOid* trap_oid = other->get_trap_oid()) {
    PmsPtr<IPmsOid> copy(trap_oid->clone(&status));
    if (!copy) return status;
    trap_oid_ = std::move(copy);
  }
  return kOk;
}

// Two trap PDUs of which one lacks a time-stamp or trap OID differ.
bool CPmsPdu::equals(const IPmsPdu* other) const {
  // A PDU of type kPduNone equals nothing, not even itself, so a new or cleared PDU needs a type
  // before it can match.
  if (!other || type_ == kPduNone || type_ != other->get_type()) return false;
  // The type picks the fields that count: a trap is compared by time-stamp and trap OID and its
  // request id and error fields are ignored, while other types are compared by those numbers
  // alone. The varbinds count for both.
  if (type_ == kPduTrap) {
    if (!same_or_none<IPmsValue>(time_stamp_.get(), other->get_time_stamp())) return false;
    if (!same_or_none<IPmsValue>(trap_oid_.get(), other->get_trap_oid())) return false;
  } else if (request_id_ != other->get_request_id() || error_index_ != other->get_error_index() ||
             error_status_ != other->get_error_status()) {
    return false;
  }
  return same_or_none<IPmsVarBindList>(varbinds_.get(), other->get_varbinds());
}

// Writes status only when a list has to be made, so callers start theirs at kOk and read it only
// on nullptr.
IPmsVarBindList* CPmsPdu::list(int* status) {
  if (!varbinds_) varbinds_.reset(create_varbind_list(status));
  return varbinds_.get();
}

int CPmsPdu::add_varbind(IPmsOid* name, IPmsValue* value) {
  int status = kOk;
  IPmsVarBindList* varbinds = list(&status);
  // A list made for this call stays even when the add is refused, so get_varbinds may change from
  // nullptr to a list after a failure.
  return varbinds ? varbinds->add(name, value) : status;
}

int CPmsPdu::append_varbind(IPmsVarBind* varbind) {
  int status = kOk;
  IPmsVarBindList* varbinds = list(&status);
  return varbinds ? varbinds->push_back(varbind) : status;
}

int CPmsPdu::add_varbind_front(IPmsOid* name, IPmsValue* value) {
  int status = kOk;
  IPmsVarBindList* varbinds = list(&status);
  return varbinds ? varbinds->add_front(name, value) : status;
}

int CPmsPdu::prepend_varbind(IPmsVarBind* varbind) {
  int status = kOk;
  IPmsVarBindList* varbinds = list(&status);
  return varbinds ? varbinds->push_front(varbind) : status;
}

// Without a list the answer is false and neither name nor value is written, so test the answer
// before reading them.
bool CPmsPdu::pop_varbind_parts(IPmsOid** name, IPmsValue** value) {
  return varbinds_ && varbinds_->pop_front_parts(name, value);
}

int CPmsPdu::set_time_stamp(IPmsValue* time_stamp) {
  // Tested before the reset, so a refused value leaves the held one in place. nullptr is refused
  // as well; take_time_stamp is the way to empty the slot.
  if (!time_stamp || time_stamp->get_type() != kPmsTimeTicks) return kErrInvalidArg;
  time_stamp_.reset(time_stamp);
  return kOk;
}

int CPmsPdu::set_trap_oid(IPmsValue* trap_oid) {
  // For a CPmsOid, as_oid gives the same object under another type, so keeping oid means owning
  // trap_oid itself, and the caller must let go of it after kOk.
  IPmsOid* oid = trap_oid ? trap_oid->as_oid() : nullptr;
  if (!oid) return kErrInvalidArg;
  trap_oid_.reset(oid);
  return kOk;
}

}  // namespace

IPmsPdu* create_pdu(int* status) {
  // The nothrow form gives nullptr when memory runs out, which becomes kErrNoMemory instead of an
  // exception.
  IPmsPdu* pdu = new (std::nothrow) CPmsPdu;
  put_status(status, pdu ? kOk : kErrNoMemory);
  return pdu;
}

}  // namespace devlink
