// CPmsInteger: the INTEGER value, a signed 32-bit number.
#pragma once

#include "devlink/snmp/message/pms_value_base.h"

namespace devlink {

// Declares a signed number with text and table-index forms, read and set through the int32 calls.
// In an index it takes one sub-identifier whatever the implied flag or the count says.
class CPmsInteger : public CPmsValueBase {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int copy_from(const IPmsValue* other) override;
  void clear() override { value_ = 0; }
  int get_type() const override { return kPmsInteger; }
  bool equals(const IPmsValue* other) const override;
  int query_interface(uint32_t iid, void** view) override;
  int32_t get_int32(int* status = nullptr) const override;
  int write_text(CPmsByteString* out) const override;
  int set_int32(int32_t value) override;
  int set_text(const char* text) override;
  size_t length() const override { return 1; }
  int append_to_oid(IPmsOid* oid, bool implied) const override;
  int read_from_oid(const IPmsOid* oid, bool implied, int count) override;
  bool has_index_form() const override { return true; }

 private:
  int32_t value_ = 0;
};

}  // namespace devlink
