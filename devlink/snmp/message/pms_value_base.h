// CPmsValueBase: the common part of every value class. It holds no data and
// supplies the default of every operation; a kind keeps a default when the
// operation does not apply to it.
#pragma once

#include "devlink/snmp/base/pooled_object.h"
#include "devlink/snmp/message/pms_value.h"

namespace devlink {

class CPmsValueBase : public virtual IPmsValue, public PooledObject {
 public:
  virtual ~CPmsValueBase() = default;

  // Runs once after construction, before the object is handed out.
  virtual int init() { return 0; }
  // False for the kinds without a table-index form.
  virtual bool has_index_form() const { return false; }

  int accept(IPmsValueVisitor* visitor) override;
  void release() override { delete this; }
  IPmsValue* clone(int* status) const override;
  IPmsOid* as_oid() override { return nullptr; }
  int query_interface(uint32_t iid, void** view) override;
  bool is_valid() const override { return true; }
  int32_t get_int32(int* status) const override;
  uint32_t get_uint32(int* status) const override;
  std::unique_ptr<CPmsByteString> to_text(int* status) const override;
  int write_text(CPmsByteString* out) const override;
  const uint8_t* get_bytes(size_t* length, int* status) const override;
  std::unique_ptr<CPmsByteString> to_bytes(int* status) const override;
  int write_bytes(CPmsByteString* out) const override;
  uint16_t get_port(int* status) const override;
  uint32_t get_high32(int* status) const override;
  uint32_t get_low32(int* status) const override;
  int set_int32(int32_t value) override;
  int set_uint32(uint32_t value) override;
  int set_text(const char* text) override;
  int set_text_from(const CPmsByteString* text) override;
  int set_bytes(const void* bytes, size_t count) override;
  int set_bytes_from(const CPmsByteString* bytes) override;
  int set_port(uint16_t port) override;
  int set_high32(uint32_t value) override;
  int set_low32(uint32_t value) override;
  size_t index_length(bool implied) const override;
  uint32_t element_at(size_t position, int* status) const override;
  int append_to_oid(IPmsOid* oid, bool implied) const override;
  int write_to_oid(IPmsOid* oid, bool implied) const override;
  int read_from_oid(const IPmsOid* oid, bool implied, int count) override;

 protected:
  // A new value of this kind, initialised, holding a copy of this one.
  IPmsValue* clone_value(int* status) const;
  // True when other is a value of this value's kind.
  bool same_kind(const IPmsValue* other) const { return other && other->get_type() == get_type(); }
  // query_interface answer for one id of this class.
  static int answer(void* self, void** view);
};

}  // namespace devlink
