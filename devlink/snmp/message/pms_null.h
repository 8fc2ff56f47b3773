// CPmsNull: the NULL value. It has neither contents, text nor index form.
#pragma once

#include "devlink/snmp/message/pms_value_base.h"

namespace devlink {

class CPmsNull : public CPmsValueBase {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int copy_from(const IPmsValue* other) override;
  void clear() override {}
  int get_type() const override { return kPmsNull; }
  bool equals(const IPmsValue* other) const override { return same_kind(other); }
  int query_interface(uint32_t iid, void** view) override;
  size_t length() const override { return 0; }
};

}  // namespace devlink
