// CPmsValueBase.
#include "devlink/snmp/message/pms_value_base.h"

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_value_factory.h"

namespace devlink {

// Answers the operations a value kind has not overridden. Many just fail with kErrNotSupported,
// while others are built on a virtual method: to_text on write_text, to_bytes on write_bytes and
// that on get_bytes, set_text_from on set_text, set_bytes_from on set_bytes. A kind that overrides
// the inner method gets the outer ones with it.
int CPmsValueBase::accept(IPmsValueVisitor*) { return kErrNotSupported; }

IPmsValue* CPmsValueBase::clone(int* status) const { return clone_value(status); }

IPmsValue* CPmsValueBase::clone_value(int* status) const {
  int result = kOk;
  // The factory must know get_type(), or the clone fails with kErrInvalidArg. If copy_from fails,
  // the smart pointer still owns the new value and disposes of it.
  PmsPtr<IPmsValue> copy(create_value_by_asn_type(get_type(), &result));
  if (copy) result = copy->copy_from(this);
  put_status(status, result);
  return result == kOk ? copy.release() : nullptr;
}

int CPmsValueBase::answer(void* self, void** view) {
  *view = self;
  return kOk;
}

int CPmsValueBase::query_interface(uint32_t iid, void** view) {
  if (!view) return kErrInvalidArg;
  // The cast matters: IPmsValue is a virtual base and may lie at another address than this.
  if (iid == kIidPmsValue) return answer(static_cast<IPmsValue*>(this), view);
  if (iid == kIidPmsValueBase) return answer(this, view);
  *view = nullptr;
  return kErrUnknownInterface;
}

int32_t CPmsValueBase::get_int32(int* status) const {
  put_status(status, kErrNotSupported);
  // Also a legitimate integer, so callers must go by the status, not the result.
  return -1;
}

uint32_t CPmsValueBase::get_uint32(int* status) const {
  put_status(status, kErrNotSupported);
  return 0xFFFFFFFFu;
}

std::unique_ptr<CPmsByteString> CPmsValueBase::to_text(int* status) const {
  std::unique_ptr<CPmsByteString> text(new (std::nothrow) CPmsByteString);
  if (!text) {
    put_status(status, kErrNoMemory);
    return nullptr;
  }
  // The object is returned even when write_text fails; nullptr means just that memory ran out, so
  // the status has to be checked as well.
  put_status(status, write_text(text.get()));
  return text;
}

int CPmsValueBase::write_text(CPmsByteString*) const { return kErrNotSupported; }

const uint8_t* CPmsValueBase::get_bytes(size_t*, int* status) const {
  put_status(status, kErrNotSupported);
  return nullptr;
}

std::unique_ptr<CPmsByteString> CPmsValueBase::to_bytes(int* status) const {
  std::unique_ptr<CPmsByteString> bytes(new (std::nothrow) CPmsByteString);
  if (!bytes) {
    put_status(status, kErrNoMemory);
    return nullptr;
  }
  put_status(status, write_bytes(bytes.get()));
  return bytes;
}

int CPmsValueBase::write_bytes(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  size_t length = 0;
  int status = kOk;
  const uint8_t* bytes = get_bytes(&length, &status);
  // On failure bytes may be null and length unset, so neither is used.
  if (status != kOk) return status;
  return out->assign(bytes, length);
}

uint16_t CPmsValueBase::get_port(int* status) const {
  put_status(status, kErrNotSupported);
  return 0xFFFF;
}

uint32_t CPmsValueBase::get_high32(int* status) const {
  put_status(status, kErrNotSupported);
  return 0xFFFFFFFFu;
}

uint32_t CPmsValueBase::get_low32(int* status) const {
  put_status(status, kErrNotSupported);
  return 0xFFFFFFFFu;
}

int CPmsValueBase::set_int32(int32_t) { return kErrNotSupported; }
int CPmsValueBase::set_uint32(uint32_t) { return kErrNotSupported; }
int CPmsValueBase::set_text(const char*) { return kErrNotSupported; }

int CPmsValueBase::set_text_from(const CPmsByteString* text) {
  if (!text) return kErrInvalidArg;
  // No length goes along, so the text ends at its first NUL; set_bytes_from passes a length and
  // keeps zero bytes.
  return set_text(text->c_str());
}

int CPmsValueBase::set_bytes(const void*, size_t) { return kErrNotSupported; }

int CPmsValueBase::set_bytes_from(const CPmsByteString* bytes) {
  if (!bytes) return kErrInvalidArg;
  return set_bytes(bytes->data(), bytes->length());
}

int CPmsValueBase::set_port(uint16_t) { return kErrNotSupported; }
int CPmsValueBase::set_high32(uint32_t) { return kErrNotSupported; }
int CPmsValueBase::set_low32(uint32_t) { return kErrNotSupported; }

// Suits kinds whose index form is equally long with and without IMPLIED. A kind that puts its
// length in front when not implied needs its own version.
size_t CPmsValueBase::index_length(bool) const { return length(); }

uint32_t CPmsValueBase::element_at(size_t, int* status) const {
  put_status(status, kErrNotSupported);
  return 0xFFFFFFFFu;
}

int CPmsValueBase::append_to_oid(IPmsOid*, bool) const { return kErrNotSupported; }

int CPmsValueBase::write_to_oid(IPmsOid* oid, bool implied) const {
  // Checked before the clear, so a kind without an index form leaves the caller's OID untouched.
  if (!has_index_form()) return kErrNotSupported;
  if (!oid) return kErrInvalidArg;
  oid->clear();
  return append_to_oid(oid, implied);
}

int CPmsValueBase::read_from_oid(const IPmsOid*, bool, int) { return kErrNotSupported; }

}  // namespace devlink
