// CPmsException.
#include "devlink/snmp/message/pms_exception.h"

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

// Implements the calls of a value whose kind is its whole content: a copy from the same kind
// succeeds with nothing to transfer, and kind_ stays as constructed.
int CPmsException::accept(IPmsValueVisitor* visitor) {
  return visitor ? visitor->visit_exception(this) : kErrInvalidArg;
}

int CPmsException::copy_from(const IPmsValue* other) { return same_kind(other) ? kOk : kErrInvalidArg; }

int CPmsException::query_interface(uint32_t iid, void** view) {
  if (view && iid == kIidPmsException) return answer(this, view);
  return CPmsValueBase::query_interface(iid, view);
}

}  // namespace devlink
