// CPmsOctetString and the kinds that keep their contents as bytes: Opaque,
// and the address kinds of a fixed byte count (their own files).
#pragma once

#include "devlink/snmp/message/inline_bytes.h"
#include "devlink/snmp/message/pms_value_base.h"

namespace devlink {

class CPmsOctetString : public CPmsValueBase {
 public:
  int init() override;
  int accept(IPmsValueVisitor* visitor) override;
  int copy_from(const IPmsValue* other) override;
  void clear() override;
  int get_type() const override { return kPmsOctetString; }
  bool equals(const IPmsValue* other) const override;
  int query_interface(uint32_t iid, void** view) override;
  int write_text(CPmsByteString* out) const override;
  const uint8_t* get_bytes(size_t* length, int* status = nullptr) const override;
  int set_text(const char* text) override;
  int set_bytes(const void* bytes, size_t count) override;
  size_t length() const override { return bytes_.size(); }
  size_t index_length(bool implied) const override;
  uint32_t element_at(size_t position, int* status = nullptr) const override;
  int append_to_oid(IPmsOid* oid, bool implied) const override;
  int read_from_oid(const IPmsOid* oid, bool implied, int count) override;
  bool has_index_form() const override { return true; }

 protected:
  // The byte count of an address kind; 0 for the kinds of any length.
  virtual size_t fixed_size() const { return 0; }
  // The domain sub-identifier that leads an address's index form (0: none).
  virtual uint32_t index_domain() const { return 0; }

  uint8_t* bytes() { return bytes_.data(); }
  const uint8_t* bytes() const { return bytes_.data(); }

 private:
  int read_variable_index(const IPmsOid* oid, bool implied, int count);
  int read_fixed_index(const IPmsOid* oid, bool implied);

  InlineBytes bytes_;
};

class CPmsOpaque : public CPmsOctetString {
 public:
  int get_type() const override { return kPmsOpaque; }
  int query_interface(uint32_t iid, void** view) override;
};

}  // namespace devlink
