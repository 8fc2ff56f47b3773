// CPmsCounter64.
#include "devlink/snmp/message/pms_counter64.h"

#include <charconv>
#include <cstring>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

// Keeps a 64-bit number as two 32-bit halves and joins them only when text is written or read.
// Copying and comparing pass through the half getters of the other value, and they read it only
// after same_kind has accepted it. Setting one half leaves the other as it was, so a full value
// set by halves needs both calls. Visitors and interface queries are answered here first, and
// unknown ids go on to the base class.
int CPmsCounter64::accept(IPmsValueVisitor* visitor) {
  return visitor ? visitor->visit_counter64(this) : kErrInvalidArg;
}

int CPmsCounter64::copy_from(const IPmsValue* other) {
  if (!same_kind(other)) return kErrInvalidArg;
  high_ = other->get_high32();
  low_ = other->get_low32();
  return kOk;
}

bool CPmsCounter64::equals(const IPmsValue* other) const {
  return same_kind(other) && other->get_high32() == high_ && other->get_low32() == low_;
}

int CPmsCounter64::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsCounter64)) return answer(this, view);
  return CPmsValueBase::query_interface(iid, view);
}

uint32_t CPmsCounter64::get_high32(int* status) const {
  put_status(status, kOk);
  return high_;
}

uint32_t CPmsCounter64::get_low32(int* status) const {
  put_status(status, kOk);
  return low_;
}

int CPmsCounter64::write_text(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  // The cast comes before the shift because shifting a 32-bit number by 32 is undefined; halves 1
  // and 2 give 4294967298.
  const uint64_t value = (static_cast<uint64_t>(high_) << 32) | low_;
  // The largest value has 20 digits, so to_chars cannot run out of room.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return out->assign(digits, static_cast<size_t>(end - digits));
}

int CPmsCounter64::set_uint32(uint32_t value) {
  // The high half is zeroed so that the whole counter equals the given number.
  high_ = 0;
  low_ = value;
  return kOk;
}

int CPmsCounter64::set_high32(uint32_t value) {
  high_ = value;
  return kOk;
}

int CPmsCounter64::set_low32(uint32_t value) {
  low_ = value;
  return kOk;
}

// Decimal digits only; a number beyond 64 bits is refused like any other
// text that is no counter.
int CPmsCounter64::set_text(const char* text) {
  if (!text) return kErrInvalidArg;
  // From here on a refused text leaves the counter at 0, while a null text has left it unchanged.
  // An empty text also means 0.
  high_ = low_ = 0;
  const size_t length = std::strlen(text);
  if (length == 0) return kOk;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text, text + length, value);
  // from_chars stops at the first non-digit, so the end test refuses "12x"; "4294967298" passes
  // and is split into halves 1 and 2.
  if (error != std::errc() || end != text + length) return kErrInvalidArg;
  high_ = static_cast<uint32_t>(value >> 32);
  low_ = static_cast<uint32_t>(value);
  return kOk;
}

}  // namespace devlink
