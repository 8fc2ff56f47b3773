// CPmsGauge32 and the kinds that share its unsigned 32-bit number.
#include "devlink/snmp/message/pms_gauge32.h"

#include <charconv>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/pms_decimal.h"
#include "devlink/snmp/message/pms_oid.h"

namespace devlink {

// Implements one unsigned 32-bit number that several kinds share. Text goes in through
// read_decimal and out through to_chars, and in a table index the number is exactly one
// sub-identifier. The derived kinds add their own visitor call and interface id, and use the
// number handling here unchanged.
int CPmsGauge32::accept(IPmsValueVisitor* visitor) { return visitor ? visitor->visit_unsigned(this) : kErrInvalidArg; }

int CPmsGauge32::copy_from(const IPmsValue* other) {
  if (!same_kind(other)) return kErrInvalidArg;
  value_ = other->get_uint32();
  return kOk;
}

bool CPmsGauge32::equals(const IPmsValue* other) const { return same_kind(other) && other->get_uint32() == value_; }

int CPmsGauge32::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsGauge32)) return answer(this, view);
  return CPmsValueBase::query_interface(iid, view);
}

uint32_t CPmsGauge32::get_uint32(int* status) const {
  put_status(status, kOk);
  return value_;
}

int CPmsGauge32::write_text(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  // The longest number, 4294967295, has 10 digits and fits.
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value_).ptr;
  return out->assign(digits, static_cast<size_t>(end - digits));
}

int CPmsGauge32::set_uint32(uint32_t value) {
  value_ = value;
  return kOk;
}

int CPmsGauge32::set_text(const char* text) {
  if (!text) return kErrInvalidArg;
  // read_decimal refuses nothing, so "abc" stores 0 and "-1" stores 4294967295, both with kOk.
  value_ = read_decimal(text);
  return kOk;
}

int CPmsGauge32::append_to_oid(IPmsOid* oid, bool) const {
  if (!oid) return kErrInvalidArg;
  return oid->append_subid(value_);
}

// Takes the first sub-identifier and ignores the implied flag and the count, since a number needs
// no length. The source keeps the sub-identifier, and a failed read leaves the old number in
// place.
int CPmsGauge32::read_from_oid(const IPmsOid* oid, bool, int) {
  if (!oid) return kErrInvalidArg;
  int status = kOk;
  uint32_t subid = oid->element_at(0, &status);
  if (status == kOk) value_ = subid;
  return status;
}

int CPmsCounter32::accept(IPmsValueVisitor* visitor) { return visitor ? visitor->visit_counter(this) : kErrInvalidArg; }

int CPmsCounter32::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsCounter32)) return answer(this, view);
  // Falling back to the gauge's query means the object also answers to the CPmsGauge32 id.
  return CPmsGauge32::query_interface(iid, view);
}

int CPmsTimeTicks::accept(IPmsValueVisitor* visitor) { return visitor ? visitor->visit_time(this) : kErrInvalidArg; }

int CPmsTimeTicks::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsTimeTicks)) return answer(this, view);
  // As with the counter, the CPmsGauge32 id is still answered through this call.
  return CPmsGauge32::query_interface(iid, view);
}

}  // namespace devlink
