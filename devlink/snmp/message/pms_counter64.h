// CPmsCounter64: a 64-bit counter held as its high and low 32-bit halves.
// It has no table-index form.
#pragma once

#include "devlink/snmp/message/pms_value_base.h"

namespace devlink {

// Declares a value whose full number is seen through two 32-bit getters or as text. A caller that
// uses the plain 32-bit calls works on the low half when reading, but replaces both halves when
// writing.
class CPmsCounter64 : public CPmsValueBase {
 public:
  int accept(IPmsValueVisitor* visitor) override;
  int copy_from(const IPmsValue* other) override;
  void clear() override { high_ = low_ = 0; }
  int get_type() const override { return kPmsCounter64; }
  bool equals(const IPmsValue* other) const override;
  int query_interface(uint32_t iid, void** view) override;
  // Gives the low half alone: a counter of 4294967298 reads as 2 here, with get_high32 holding the
  // remaining 1.
  uint32_t get_uint32(int* status = nullptr) const override { return get_low32(status); }
  uint32_t get_high32(int* status = nullptr) const override;
  uint32_t get_low32(int* status = nullptr) const override;
  int write_text(CPmsByteString* out) const override;
  int set_uint32(uint32_t value) override;
  int set_high32(uint32_t value) override;
  int set_low32(uint32_t value) override;
  int set_text(const char* text) override;
  size_t length() const override { return 1; }

 private:
  uint32_t high_ = 0;
  uint32_t low_ = 0;
};

}  // namespace devlink
