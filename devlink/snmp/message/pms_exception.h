// CPmsException: the SNMPv2 exception values noSuchObject, noSuchInstance and
// endOfMibView; the kind number is the value.
#pragma once

#include "devlink/snmp/message/pms_value_base.h"

namespace devlink {

class CPmsException : public CPmsValueBase {
 public:
  explicit CPmsException(int kind) : kind_(kind) {}

  int accept(IPmsValueVisitor* visitor) override;
  int copy_from(const IPmsValue* other) override;
  void clear() override {}
  int get_type() const override { return kind_; }
  bool equals(const IPmsValue* other) const override { return same_kind(other); }
  int query_interface(uint32_t iid, void** view) override;
  size_t length() const override { return 0; }

  static bool is_exception_kind(int kind) {
    return kind == kPmsNoSuchObject || kind == kPmsNoSuchInstance || kind == kPmsEndOfMibView;
  }

 private:
  int kind_;
};

}  // namespace devlink
