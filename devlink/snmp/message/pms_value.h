// IPmsValue: every value that travels in a varbind, as one interface: read it
// as a number or as text, set it from a number, text or bytes, compare and
// copy it, and turn it into or read it from the sub-identifiers of a table
// index. Operations that return a result report failure through an optional
// status out-parameter; the others return the status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace devlink {

class CPmsByteString;
class IPmsOid;
class IPmsValueVisitor;

// Value kinds: the BER tag for the ASN.1 types, and three library kinds.
enum PmsValueKind : int {
  kPmsInteger = 0x02,
  kPmsOctetString = 0x04,
  kPmsNull = 0x05,
  kPmsObjectId = 0x06,
  kPmsIpAddress = 0x40,
  kPmsCounter32 = 0x41,
  kPmsGauge32 = 0x42,
  kPmsTimeTicks = 0x43,
  kPmsOpaque = 0x44,
  kPmsCounter64 = 0x46,
  kPmsIpv6Address = 0x48,
  kPmsNoSuchObject = 0x80,
  kPmsNoSuchInstance = 0x81,
  kPmsEndOfMibView = 0x82,
  kPmsUdpAddress = 0xFF02,
  kPmsIpxAddress = 0xFF03,
};

// Interface ids of query_interface. A class answers its own id and the ids
// of every class it derives from.
inline constexpr uint32_t kIidPmsValue = 0x0000FF00;      // IPmsValue*
inline constexpr uint32_t kIidPmsValueBase = 0xF000FF00;  // CPmsValueBase*
inline constexpr uint32_t kIidPmsOid = 6;                 // IPmsOid*
inline constexpr uint32_t kIidPmsException = 0xF000FF01;  // CPmsException*
// The class of a kind (CPmsInteger* for kPmsInteger, ...).
constexpr uint32_t pms_class_iid(int kind) { return 0xF0000000u + static_cast<uint32_t>(kind); }

// Passed as a count: as many as there are.
inline constexpr size_t kPmsAll = static_cast<size_t>(-1);

class IPmsValue {
 public:
  virtual int accept(IPmsValueVisitor* visitor) = 0;
  virtual void release() = 0;
  virtual IPmsValue* clone(int* status = nullptr) const = 0;
  virtual int copy_from(const IPmsValue* other) = 0;
  virtual void clear() = 0;
  virtual int get_type() const = 0;
  virtual bool equals(const IPmsValue* other) const = 0;
  virtual IPmsOid* as_oid() = 0;
  // Stores the view of the id (nullptr and kErrUnknownInterface when none).
  virtual int query_interface(uint32_t iid, void** view) = 0;
  virtual bool is_valid() const = 0;
  virtual int32_t get_int32(int* status = nullptr) const = 0;
  virtual uint32_t get_uint32(int* status = nullptr) const = 0;
  virtual std::unique_ptr<CPmsByteString> to_text(int* status = nullptr) const = 0;
  virtual int write_text(CPmsByteString* out) const = 0;
  virtual const uint8_t* get_bytes(size_t* length, int* status = nullptr) const = 0;
  virtual std::unique_ptr<CPmsByteString> to_bytes(int* status = nullptr) const = 0;
  virtual int write_bytes(CPmsByteString* out) const = 0;
  virtual uint16_t get_port(int* status = nullptr) const = 0;
  virtual uint32_t get_high32(int* status = nullptr) const = 0;
  virtual uint32_t get_low32(int* status = nullptr) const = 0;
  virtual int set_int32(int32_t value) = 0;
  virtual int set_uint32(uint32_t value) = 0;
  virtual int set_text(const char* text) = 0;
  virtual int set_text_from(const CPmsByteString* text) = 0;
  virtual int set_bytes(const void* bytes, size_t count) = 0;
  virtual int set_bytes_from(const CPmsByteString* bytes) = 0;
  virtual int set_port(uint16_t port) = 0;
  virtual int set_high32(uint32_t value) = 0;
  virtual int set_low32(uint32_t value) = 0;
  virtual size_t length() const = 0;
  virtual size_t index_length(bool implied) const = 0;
  virtual uint32_t element_at(size_t position, int* status = nullptr) const = 0;
  // Table-index forms; implied marks the last index of an IMPLIED table.
  virtual int append_to_oid(IPmsOid* oid, bool implied) const = 0;
  virtual int write_to_oid(IPmsOid* oid, bool implied) const = 0;
  // count: how many sub-identifiers an implied form takes, -1 for all.
  virtual int read_from_oid(const IPmsOid* oid, bool implied, int count) = 0;

 protected:
  ~IPmsValue() = default;
};

// The family callbacks of accept; the BER encoder and decoder are visitors.
class IPmsValueVisitor {
 public:
  virtual int visit_oid(IPmsOid* oid) = 0;
  virtual int visit_octets(IPmsValue* value) = 0;  // OCTET STRING, Opaque
  virtual int visit_integer(IPmsValue* value) = 0;
  virtual int visit_null(IPmsValue* value) = 0;
  virtual int visit_counter(IPmsValue* value) = 0;
  virtual int visit_unsigned(IPmsValue* value) = 0;
  virtual int visit_time(IPmsValue* value) = 0;
  virtual int visit_counter64(IPmsValue* value) = 0;
  virtual int visit_ip_address(IPmsValue* value) = 0;
  virtual int visit_ipv6_address(IPmsValue* value) = 0;
  virtual int visit_udp_address(IPmsValue* value) = 0;
  virtual int visit_ipx_address(IPmsValue* value) = 0;
  virtual int visit_exception(IPmsValue* value) = 0;

 protected:
  ~IPmsValueVisitor() = default;
};

}  // namespace devlink
