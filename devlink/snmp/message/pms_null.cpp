// CPmsNull.
#include "devlink/snmp/message/pms_null.h"

#include "devlink/snmp/base/pms_ptr.h"

namespace devlink {

// Implements a value without contents, so copying from the same kind succeeds with nothing to
// transfer and any other kind is refused with kErrInvalidArg.
int CPmsNull::accept(IPmsValueVisitor* visitor) { return visitor ? visitor->visit_null(this) : kErrInvalidArg; }

int CPmsNull::copy_from(const IPmsValue* other) { return same_kind(other) ? kOk : kErrInvalidArg; }

int CPmsNull::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsNull)) return answer(this, view);
  return CPmsValueBase::query_interface(iid, view);
}

}  // namespace devlink
