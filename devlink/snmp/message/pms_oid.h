// IPmsOid and CPmsOid: the object identifier. It holds its dotted text
// (1.3.6.1.2.1.1.2.0) and offers prefix tests, appending of sub-identifiers,
// OIDs and index values, and taking sub-identifiers and index values off its
// head, which is how tables are walked and indexes picked out of names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "devlink/snmp/message/pms_text.h"
#include "devlink/snmp/message/pms_value_base.h"

namespace devlink {

// Results of compare_text and compare.
enum PmsOidRelation : int {
  kOidEqual = 0,
  kOidAncestor = 1,    // this OID lies above the other
  kOidDescendant = 2,  // this OID lies under the other
  kOidBefore = 3,      // ordered as texts
  kOidAfter = 4,
};

class IPmsOid : public virtual IPmsValue {
 public:
  IPmsOid* clone(int* status = nullptr) const override = 0;
  virtual int compare_text(const char* text, int* status = nullptr) const = 0;
  virtual int compare(const IPmsOid* other, int* status = nullptr) const = 0;
  virtual int remove_prefix_text(const char* text) = 0;
  virtual int remove_prefix(const IPmsOid* prefix) = 0;
  virtual int append_text(const char* text) = 0;
  virtual int append_subid(uint32_t subid) = 0;
  virtual int append_oid(const IPmsOid* other) = 0;
  virtual int append_index_text(const char* text, int kind, bool implied) = 0;
  virtual int append_index(const IPmsValue* value, bool implied) = 0;
  virtual IPmsOid* take_head(size_t count, int* status = nullptr) = 0;
  virtual int take_head_into(IPmsValue* value, size_t count) = 0;
  virtual uint32_t take_first_subid(int* status = nullptr) = 0;
  virtual std::unique_ptr<CPmsByteString> take_head_text(size_t count, int* status = nullptr) = 0;
  virtual int take_head_text_into(CPmsByteString* text, size_t count) = 0;
  virtual IPmsValue* take_index(int kind, int* status, bool implied, int count) = 0;
  virtual int take_index_into(IPmsValue* value, bool implied, int count) = 0;
  virtual int erase(size_t start, size_t count) = 0;
  virtual IPmsValue* peek_index(int kind, int* status, bool implied) const = 0;
  virtual int peek_index_into(IPmsValue* value, bool implied) const = 0;
  virtual int set_from_index(const IPmsValue* value, bool implied) = 0;

 protected:
  ~IPmsOid() = default;
};

class CPmsOid : public CPmsValueBase, public IPmsOid {
 public:
  // IPmsValue
  int accept(IPmsValueVisitor* visitor) override;
  CPmsOid* clone(int* status = nullptr) const override;
  int copy_from(const IPmsValue* other) override;
  void clear() override;
  int get_type() const override { return kPmsObjectId; }
  bool equals(const IPmsValue* other) const override;
  IPmsOid* as_oid() override { return this; }
  int query_interface(uint32_t iid, void** view) override;
  bool is_valid() const override;
  uint32_t get_uint32(int* status = nullptr) const override;
  int write_text(CPmsByteString* out) const override;
  const uint8_t* get_bytes(size_t* length, int* status = nullptr) const override;
  int set_uint32(uint32_t value) override;
  int set_text(const char* text) override;
  int set_bytes(const void* bytes, size_t count) override;
  size_t length() const override;
  size_t index_length(bool implied) const override;
  uint32_t element_at(size_t position, int* status = nullptr) const override;
  int append_to_oid(IPmsOid* oid, bool implied) const override;
  int read_from_oid(const IPmsOid* oid, bool implied, int count) override;
  bool has_index_form() const override { return true; }

  // IPmsOid
  int compare_text(const char* text, int* status = nullptr) const override;
  int compare(const IPmsOid* other, int* status = nullptr) const override;
  int remove_prefix_text(const char* text) override;
  int remove_prefix(const IPmsOid* prefix) override;
  int append_text(const char* text) override;
  int append_subid(uint32_t subid) override;
  int append_oid(const IPmsOid* other) override;
  int append_index_text(const char* text, int kind, bool implied) override;
  int append_index(const IPmsValue* value, bool implied) override;
  IPmsOid* take_head(size_t count, int* status = nullptr) override;
  int take_head_into(IPmsValue* value, size_t count) override;
  uint32_t take_first_subid(int* status = nullptr) override;
  std::unique_ptr<CPmsByteString> take_head_text(size_t count, int* status = nullptr) override;
  int take_head_text_into(CPmsByteString* text, size_t count) override;
  IPmsValue* take_index(int kind, int* status, bool implied, int count) override;
  int take_index_into(IPmsValue* value, bool implied, int count) override;
  int erase(size_t start, size_t count) override;
  IPmsValue* peek_index(int kind, int* status, bool implied) const override;
  int peek_index_into(IPmsValue* value, bool implied) const override;
  int set_from_index(const IPmsValue* value, bool implied) override;

  const char* text() const { return text_.c_str(); }

 private:
  static constexpr size_t kUnknownCount = static_cast<size_t>(-1);

  // Offset in the text where sub-identifier index begins.
  size_t subid_offset(size_t index) const;
  // Length of the text of the first count sub-identifiers (all when fewer).
  size_t head_text_length(size_t count) const;
  int append_dotted(const char* text, size_t length);

  CPmsText text_;
  mutable size_t count_ = 0;
};

// Text of any OID through its value view ("" for an empty one).
const char* oid_text(const IPmsOid* oid, size_t* length = nullptr);

// The sub-identifiers of any OID, each valued as element_at values it, read
// in one pass into arcs; their count, or 0 for more than `room`.
size_t oid_arcs(const IPmsOid* oid, uint32_t* arcs, size_t room);
// The same of a dotted text of `length` bytes.
size_t dotted_arcs(const char* text, size_t length, uint32_t* arcs, size_t room);

}  // namespace devlink
