// CPmsGauge32 and the kinds that share its unsigned 32-bit number:
// CPmsCounter32 and CPmsTimeTicks.
#pragma once

#include "devlink/snmp/message/pms_value_base.h"

namespace devlink {

// Holds an unsigned 32-bit number for three value kinds. The base kind does the storing, copying,
// text and index work, and each derived kind changes just its type number, its visitor call and
// its interface id. A new kind of this sort therefore needs those three overrides and no storage
// of its own.
class CPmsGauge32 : public CPmsValueBase {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int copy_from(const IPmsValue* other) override;
  void clear() override { value_ = 0; }
  int get_type() const override { return kPmsGauge32; }
  bool equals(const IPmsValue* other) const override;
  int query_interface(uint32_t iid, void** view) override;
  uint32_t get_uint32(int* status = nullptr) const override;
  int write_text(CPmsByteString* out) const override;
  int set_uint32(uint32_t value) override;
  int set_text(const char* text) override;
  size_t length() const override { return 1; }
  int append_to_oid(IPmsOid* oid, bool implied) const override;
  int read_from_oid(const IPmsOid* oid, bool implied, int count) override;
  bool has_index_form() const override { return true; }

 private:
  // Private even to the derived kinds, which have to go through get_uint32 and set_uint32.
  uint32_t value_ = 0;
};

class CPmsCounter32 : public CPmsGauge32 {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int get_type() const override { return kPmsCounter32; }
  int query_interface(uint32_t iid, void** view) override;
};

class CPmsTimeTicks : public CPmsGauge32 {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int get_type() const override { return kPmsTimeTicks; }
  int query_interface(uint32_t iid, void** view) override;
};

}  // namespace devlink
