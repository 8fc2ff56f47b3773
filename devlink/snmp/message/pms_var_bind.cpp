// IPmsVarBind.
#include "devlink/snmp/message/pms_var_bind.h"

#include <new>

#include "devlink/snmp/base/pooled_object.h"
#include "devlink/snmp/message/pms_value_factory.h"

namespace devlink {

namespace {

// Holds one name and one value through owning pointers and passes them on by transfer, not by
// copy. Setters adopt the raw pointer they get, getters only lend, and take empties both parts.
// Instances come from create_varbind and delete themselves in release, so they must live on the
// heap.
class CPmsVarBind final : public IPmsVarBind, public PooledObject {
 public:
  void release() override { delete this; }
  IPmsVarBind* clone(int* status) const override;
  bool equals(const IPmsVarBind* other) const override;
  int set(IPmsOid* name, IPmsValue* value) override;
  int set_parts(IPmsOid* name, IPmsValue* value) override { return set(name, value); }
  void take(IPmsOid** name, IPmsValue** value) override;
  void set_name(IPmsOid* name) override { name_.reset(name); }
  void set_value(IPmsValue* value) override { value_.reset(value); }
  IPmsOid* get_name() const override { return name_.get(); }
  IPmsValue* get_value() const override { return value_.get(); }
  int get_status() const override { return status_; }
  void set_status(int status) override { status_ = status; }

 private:
  PmsPtr<IPmsOid> name_;
  PmsPtr<IPmsValue> value_;
  int status_ = 0;
};

IPmsVarBind* CPmsVarBind::clone(int* status) const {
  int result = kOk;
  PmsPtr<IPmsVarBind> copy(create_varbind(&result));
  PmsPtr<IPmsOid> name;
  PmsPtr<IPmsValue> value;
  // A missing part stays missing in the copy. A failed name clone skips the value, and the
  // half-built copy is released on return. An empty copy implies a failed result, so the block
  // below can use it unchecked.
  if (copy && name_) name.reset(name_->clone(&result));
  if (copy && result == kOk && value_) value.reset(value_->clone(&result));
  if (result == kOk) {
    copy->set_name(name.release());
    copy->set_value(value.release());
    copy->set_status(status_);
  }
  put_status(status, result);
  return result == kOk ? copy.release() : nullptr;
}

// The status mark counts too: equal names and values with marks 0 and 100 compare unequal.
bool CPmsVarBind::equals(const IPmsVarBind* other) const {
  if (!other) return false;
  return same_or_none<IPmsValue>(value_.get(), other->get_value()) &&
         same_or_none<IPmsValue>(name_.get(), other->get_name()) && status_ == other->get_status();
}

int CPmsVarBind::set(IPmsOid* name, IPmsValue* value) {
  name_.reset(name);
  value_.reset(value);
  // Both parts have changed hands by now, so if creating the NULL value fails, the name stays here
  // and the value is empty.
  if (value) return kOk;
  int status = kOk;
  value_.reset(create_value_by_asn_type(kPmsNull, &status));
  return status;
}

void CPmsVarBind::take(IPmsOid** name, IPmsValue** value) {
  if (name) *name = name_.release();
  if (value) *value = value_.release();
  name_.reset();
  value_.reset();
}

}  // namespace

IPmsVarBind* create_varbind(int* status) {
  IPmsVarBind* varbind = new (std::nothrow) CPmsVarBind;
  put_status(status, varbind ? kOk : kErrNoMemory);
  return varbind;
}

}  // namespace devlink
