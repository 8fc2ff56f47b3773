// CPmsInteger.
#include "devlink/snmp/message/pms_integer.h"

#include <charconv>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/pms_decimal.h"
#include "devlink/snmp/message/pms_oid.h"

namespace devlink {

// Implements a signed 32-bit number whose text and index forms pass through unsigned arithmetic.
// The casts in both directions keep the bit pattern, so negative numbers survive the trip through
// a sub-identifier.
int CPmsInteger::accept(IPmsValueVisitor* visitor) { return visitor ? visitor->visit_integer(this) : kErrInvalidArg; }

int CPmsInteger::copy_from(const IPmsValue* other) {
  if (!same_kind(other)) return kErrInvalidArg;
  value_ = other->get_int32();
  return kOk;
}

bool CPmsInteger::equals(const IPmsValue* other) const { return same_kind(other) && other->get_int32() == value_; }

int CPmsInteger::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsInteger)) return answer(this, view);
  return CPmsValueBase::query_interface(iid, view);
}

int32_t CPmsInteger::get_int32(int* status) const {
  put_status(status, kOk);
  return value_;
}

int CPmsInteger::write_text(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  // The longest text, "-2147483648", has 11 characters.
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value_).ptr;
  return out->assign(digits, static_cast<size_t>(end - digits));
}

int CPmsInteger::set_int32(int32_t value) {
  value_ = value;
  return kOk;
}

int CPmsInteger::set_text(const char* text) {
  if (!text) return kErrInvalidArg;
  // "-5" is read as 4294967291, and the cast turns it back into -5. Text without digits stores 0.
  value_ = static_cast<int32_t>(read_decimal(text));
  return kOk;
}

int CPmsInteger::append_to_oid(IPmsOid* oid, bool) const {
  if (!oid) return kErrInvalidArg;
  // Sub-identifiers are unsigned, so -1 is appended as 4294967295.
  return oid->append_subid(static_cast<uint32_t>(value_));
}

int CPmsInteger::read_from_oid(const IPmsOid* oid, bool, int) {
  if (!oid) return kErrInvalidArg;
  int status = kOk;
  uint32_t subid = oid->element_at(0, &status);
  // Reverses the cast of append_to_oid; on failure the old value stays.
  if (status == kOk) value_ = static_cast<int32_t>(subid);
  return status;
}

}  // namespace devlink
