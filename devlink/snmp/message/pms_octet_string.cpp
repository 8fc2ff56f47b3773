// CPmsOctetString and the kinds that keep their contents as bytes.
#include "devlink/snmp/message/pms_octet_string.h"

#include <cstring>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/pms_oid.h"

namespace devlink {

// Stores a value as bytes and turns it into table-index sub-identifiers and back. Kinds of any
// length report a fixed_size of 0, while address kinds report their byte count and keep exactly
// that many bytes. That size is set here and not in a constructor, where the virtual fixed_size of
// a derived kind could not be reached, so init has to run before an address is used. Setting,
// clearing and index reading all preserve the size, which the fixed offsets in the address kinds
// rely on.
int CPmsOctetString::init() {
  return guard_alloc([&] {
    bytes_.assign(fixed_size(), 0);
    return kOk;
  });
}

int CPmsOctetString::accept(IPmsValueVisitor* visitor) {
  return visitor ? visitor->visit_octets(this) : kErrInvalidArg;
}

int CPmsOctetString::copy_from(const IPmsValue* other) {
  if (!same_kind(other)) return kErrInvalidArg;
  // Stops before the buffer would be assigned from its own bytes.
  if (other == this) return kOk;
  size_t length = 0;
  const uint8_t* data = other->get_bytes(&length);
  return set_bytes(data, length);
}

void CPmsOctetString::clear() {
  if (fixed_size() == 0) {
    bytes_.clear();
  } else {
    // Address kinds are zeroed in place and keep their byte count.
    std::memset(bytes_.data(), 0, bytes_.size());
  }
}

bool CPmsOctetString::equals(const IPmsValue* other) const {
  if (!same_kind(other)) return false;
  size_t length = 0;
  const uint8_t* data = other->get_bytes(&length);
  // The length test comes first so that memcmp never reads past the shorter value.
  return length == bytes_.size() && (length == 0 || std::memcmp(data, bytes_.data(), length) == 0);
}

int CPmsOctetString::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsOctetString)) return answer(static_cast<CPmsOctetString*>(this), view);
  return CPmsValueBase::query_interface(iid, view);
}

int CPmsOctetString::write_text(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  return out->assign(bytes_.data(), bytes_.size());
}

// The pointer leads into this value's own buffer, so callers must not keep it across a change of
// the contents.
const uint8_t* CPmsOctetString::get_bytes(size_t* length, int* status) const {
  if (!length) {
    put_status(status, kErrInvalidArg);
    return nullptr;
  }
  *length = bytes_.size();
  put_status(status, kOk);
  return bytes_.data();
}

int CPmsOctetString::set_text(const char* text) { return set_bytes(text, text ? std::strlen(text) : 0); }

int CPmsOctetString::set_bytes(const void* data, size_t count) {
  // Null data counts as an empty value: it empties a string of any length, and an address kind
  // refuses it in the next test.
  if (!data) count = 0;
  if (fixed_size() != 0 && count != fixed_size()) return kErrInvalidArg;
  const uint8_t* first = static_cast<const uint8_t*>(data);
  return guard_alloc([&] {
    bytes_.assign(first, first + count);
    return kOk;
  });
}

// Must match what append_to_oid adds: "abc" takes 4 sub-identifiers, or 3 when implied; a UDP
// address takes 1 + 6 + 1 = 8.
size_t CPmsOctetString::index_length(bool implied) const {
  return (index_domain() ? 1 : 0) + bytes_.size() + (implied ? 0 : 1);
}

uint32_t CPmsOctetString::element_at(size_t position, int* status) const {
  if (position >= bytes_.size()) {
    put_status(status, kErrInvalidArg);
    // No byte can have this value, so it marks the failure even when no status is asked for.
    return 0xFFFFFFFFu;
  }
  put_status(status, kOk);
  return bytes_[position];
}

int CPmsOctetString::append_to_oid(IPmsOid* oid, bool implied) const {
  if (!oid) return kErrInvalidArg;
  if (uint32_t domain = index_domain()) {
    if (int status = oid->append_subid(domain)) return status;
  }
  if (!implied) {
    if (int status = oid->append_subid(static_cast<uint32_t>(bytes_.size()))) return status;
  }
  for (uint8_t byte : bytes_) {
    if (int status = oid->append_subid(byte)) return status;
  }
  return kOk;
}

int CPmsOctetString::read_from_oid(const IPmsOid* oid, bool implied, int count) {
  if (!oid) return kErrInvalidArg;
  clear();
  // The count matters only to kinds of any length; an address knows its own.
  return fixed_size() ? read_fixed_index(oid, implied) : read_variable_index(oid, implied, count);
}

// Reads bytes from sub-identifiers [first, first + n) of the source.
static int read_index_bytes(const IPmsOid* oid, size_t first, size_t n, uint8_t* out) {
  for (size_t i = 0; i < n; ++i) {
    int status = kOk;
    uint32_t subid = oid->element_at(first + i, &status);
    if (status != kOk) return status;
    // A larger sub-identifier cannot be one byte of a string.
    if (subid > 255) return kErrBadIndexForm;
    out[i] = static_cast<uint8_t>(subid);
  }
  return kOk;
}

int CPmsOctetString::read_variable_index(const IPmsOid* oid, bool implied, int count) {
  const size_t available = oid->length();
  size_t first = 0;
  size_t n = 0;
  if (implied) {
    // Without a length in the index, a negative count or one beyond the source takes everything
    // there is.
    n = count < 0 || static_cast<size_t>(count) > available ? available : static_cast<size_t>(count);
  } else {
    int status = kOk;
    n = oid->element_at(0, &status);
    if (status != kOk) return status;
    // The length comes from the index itself, so it is checked before that many bytes are
    // allocated.
    if (available < n) return kErrBadIndexForm;
    first = 1;
  }
  int status = guard_alloc([&] {
    bytes_.assign(n, 0);
    return kOk;
  });
  if (status != kOk) return status;
  status = read_index_bytes(oid, first, n, bytes_.data());
  // A string read halfway is dropped, not kept in part.
  if (status != kOk) bytes_.clear();
  return status;
}

int CPmsOctetString::read_fixed_index(const IPmsOid* oid, bool implied) {
  size_t next = 0;
  // Checks one leading sub-identifier and moves next past it, so that next ends at the first
  // address byte: position 0, 1 or 2.
  auto expect = [&](size_t wanted) {
    int status = kOk;
    uint32_t subid = oid->element_at(next++, &status);
    if (status != kOk) return status;
    return subid == wanted ? kOk : kErrBadIndexForm;
  };
  if (uint32_t domain = index_domain()) {
    if (int status = expect(domain)) return status;
  }
  if (!implied) {
    if (int status = expect(fixed_size())) return status;
  }
  return read_index_bytes(oid, next, fixed_size(), bytes_.data());
}

// Also answers to the CPmsOctetString id through the fallback. accept is inherited, so visitors
// receive an Opaque through visit_octets.
int CPmsOpaque::query_interface(uint32_t iid, void** view) {
  if (view && iid == pms_class_iid(kPmsOpaque)) return answer(this, view);
  return CPmsOctetString::query_interface(iid, view);
}

}  // namespace devlink
