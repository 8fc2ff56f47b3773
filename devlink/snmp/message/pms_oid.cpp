// IPmsOid and CPmsOid.
#include "devlink/snmp/message/pms_oid.h"

#include <charconv>
#include <cstring>
#include <string>

#include "devlink/snmp/base/pms_byte_string.h"
#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/pms_decimal.h"
#include "devlink/snmp/message/pms_value_factory.h"

namespace devlink {

namespace {

// Keeps an object identifier as dotted decimal text and works on it by finding dots, with a cached
// count of its sub-identifiers. Every change of the text must either set the count or mark it
// kUnknownCount, after which length counts again. Index values are built by calling append_to_oid
// on the value and read by calling its read_from_oid, so each kind defines its own layout. The
// take methods read from the front and then erase what was read, which lets a caller consume a
// table index value by value; the peek methods leave the text whole.
size_t count_subids(const char* text, size_t length) {
  if (length == 0) return 0;
  size_t dots = 0;
  for (size_t i = 0; i < length; ++i) dots += text[i] == '.';
  return dots + 1;
}

}  // namespace

// Never returns null: a null OID or one without bytes gives "" and length 0. The pointer belongs
// to the OID and must not outlive a change of its text.
const char* oid_text(const IPmsOid* oid, size_t* length) {
  size_t size = 0;
  const uint8_t* bytes = oid ? oid->get_bytes(&size) : nullptr;
  if (length) *length = bytes ? size : 0;
  return bytes ? reinterpret_cast<const char*>(bytes) : "";
}

size_t oid_arcs(const IPmsOid* oid, uint32_t* arcs, size_t room) {
  size_t length = 0;
  const char* text = oid_text(oid, &length);
  return dotted_arcs(text, length, arcs, room);
}

// Returns 0 both for an empty text and for one with more numbers than room: "1.3.6" gives 3 with
// room for three and 0 with room for two.
size_t dotted_arcs(const char* text, size_t length, uint32_t* arcs, size_t room) {
  const char* const end = text + length;
  size_t count = 0;
  for (const char* arc = text; arc < end; ++count) {
    if (count == room) return 0;
    // read_decimal knows no length, so the text needs a non-digit after its last number, such as
    // the zero byte.
    arcs[count] = read_decimal(arc);
    const char* dot = static_cast<const char*>(std::memchr(arc, '.', static_cast<size_t>(end - arc)));
    // The loop has not counted the last number yet, hence the one added.
    if (!dot) return count + 1;
    arc = dot + 1;
  }
  return count;
}

int CPmsOid::accept(IPmsValueVisitor* visitor) { return visitor ? visitor->visit_oid(this) : kErrInvalidArg; }

// The caller owns the copy. On failure the copy is released and null returned, with the reason in
// status.
CPmsOid* CPmsOid::clone(int* status) const {
  CPmsOid* copy = new (std::nothrow) CPmsOid;
  if (!copy) {
    put_status(status, kErrNoMemory);
    return nullptr;
  }
  int result = copy->copy_from(this);
  put_status(status, result);
  if (result == kOk) return copy;
  copy->release();
  return nullptr;
}

int CPmsOid::copy_from(const IPmsValue* other) {
  if (!same_kind(other)) return kErrInvalidArg;
  if (other == this) return kOk;
  size_t length = 0;
  const uint8_t* bytes = other->get_bytes(&length);
  count_ = kUnknownCount;
  return text_.assign(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
}

void CPmsOid::clear() {
  text_.assign("", 0);
  count_ = 0;
}

// Compares characters, not numbers, so "1.3" and "1.03" differ.
bool CPmsOid::equals(const IPmsValue* other) const {
  if (!same_kind(other)) return false;
  size_t length = 0;
  const uint8_t* bytes = other->get_bytes(&length);
  return length == text_.length() && (length == 0 || std::memcmp(bytes, text_.c_str(), length) == 0);
}

int CPmsOid::query_interface(uint32_t iid, void** view) {
  if (!view) return kErrInvalidArg;
  if (iid == kIidPmsOid) return answer(static_cast<IPmsOid*>(this), view);
  if (iid == pms_class_iid(kPmsObjectId)) return answer(this, view);
  return CPmsValueBase::query_interface(iid, view);
}

// Decimal numbers separated by single dots, no leading zero but in "0".
bool CPmsOid::is_valid() const {
  const char* p = text_.c_str();
  // An empty OID is valid.
  if (*p == 0) return true;
  for (;;) {
    if (*p < '0' || *p > '9') return false;
    // "0" passes and "01" does not.
    if (*p == '0' && p[1] >= '0' && p[1] <= '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == 0) return true;
    // After a dot the loop demands a digit, which refuses "1..3" and "1.".
    if (*p++ != '.') return false;
  }
}

uint32_t CPmsOid::get_uint32(int* status) const {
  put_status(status, kOk);
  // Only the first sub-identifier is read, since read_decimal stops at the dot: "1.3" gives 1.
  return read_decimal(text_.c_str());
}

int CPmsOid::write_text(CPmsByteString* out) const {
  if (!out) return kErrInvalidArg;
  return out->assign(text_.c_str(), text_.length());
}

const uint8_t* CPmsOid::get_bytes(size_t* length, int* status) const {
  if (!length) {
    put_status(status, kErrInvalidArg);
    return nullptr;
  }
  *length = text_.length();
  put_status(status, kOk);
  return reinterpret_cast<const uint8_t*>(text_.c_str());
}

int CPmsOid::set_uint32(uint32_t value) {
  char digits[16];
  const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  int status = text_.assign(digits, n);
  count_ = status == kOk ? 1 : 0;
  return status;
}

// Stores the text as it is given, without a check; is_valid is a separate call. Null empties the
// OID.
int CPmsOid::set_text(const char* text) {
  count_ = kUnknownCount;
  return text_.assign(text ? text : "");
}

int CPmsOid::set_bytes(const void* bytes, size_t count) {
  if (!bytes) return kErrInvalidArg;
  count_ = kUnknownCount;
  return text_.assign(static_cast<const char*>(bytes), count);
}

size_t CPmsOid::length() const {
  // Counts on first use after a change and keeps the result, even though the method is const.
  if (count_ == kUnknownCount) count_ = count_subids(text_.c_str(), text_.length());
  return count_;
}

size_t CPmsOid::index_length(bool implied) const { return implied ? length() : length() + 1; }

// Finds where a sub-identifier starts in the text: in "1.30.6" index 2 starts at 5. An index past
// the last one gives the text length.
size_t CPmsOid::subid_offset(size_t index) const {
  const char* text = text_.c_str();
  size_t pos = 0;
  for (size_t dots = 0; dots < index; ++dots) {
    const char* dot = std::strchr(text + pos, '.');
    if (!dot) return text_.length();
    pos = static_cast<size_t>(dot - text) + 1;
  }
  return pos;
}

size_t CPmsOid::head_text_length(size_t count) const {
  if (count >= length()) return text_.length();
  // The dot before the next sub-identifier is left out: for "1.3.6" and count 2 the offset is 4
  // and the head "1.3" is 3 long. Count 0 is split off because 0 - 1 would wrap.
  return count == 0 ? 0 : subid_offset(count) - 1;
}

// The error result 0xFFFFFFFF is also a possible sub-identifier, so callers have to look at
// status. An empty OID and a position past the end give different errors.
uint32_t CPmsOid::element_at(size_t position, int* status) const {
  if (text_.empty()) {
    put_status(status, kErrNotBound);
    return 0xFFFFFFFFu;
  }
  if (position >= length()) {
    put_status(status, kErrNoData);
    return 0xFFFFFFFFu;
  }
  put_status(status, kOk);
  return read_decimal(text_.c_str() + subid_offset(position));
}

int CPmsOid::append_to_oid(IPmsOid* oid, bool implied) const {
  if (!oid) return kErrInvalidArg;
  if (!implied) {
    if (int status = oid->append_subid(static_cast<uint32_t>(length()))) return status;
  }
  return oid->append_oid(this);
}

int CPmsOid::read_from_oid(const IPmsOid* oid, bool implied, int count) {
  if (!oid) return kErrInvalidArg;
  // The source must be another object, because this OID is emptied before the source is read.
  clear();
  size_t first = 0;
  size_t n = 0;
  int status = kOk;
  if (implied) {
    // A count of -1 takes the whole source.
    n = count == -1 ? oid->length() : static_cast<size_t>(count);
  } else {
    n = oid->element_at(0, &status);
    if (status != kOk) return status;
    if (oid->length() < n) return kErrBadIndexForm;
    first = 1;
  }
  for (size_t i = 0; i < n; ++i) {
    uint32_t subid = oid->element_at(first + i, &status);
    if (status != kOk) return status;
    if (int appended = append_subid(subid)) return appended;
  }
  return kOk;
}

// Tells how this OID stands to the text. "1.3.6" against "1.3" is kOidDescendant because a dot
// follows the common part, while "1.30" against "1.3" is kOidAfter.
int CPmsOid::compare_text(const char* text, int* status) const {
  if (!text) {
    put_status(status, kErrInvalidArg);
    return -1;
  }
  put_status(status, kOk);
  const char* own = text_.c_str();
  size_t i = 0;
  for (; own[i] && text[i]; ++i) {
    if (own[i] != text[i]) {
      return static_cast<unsigned char>(own[i]) < static_cast<unsigned char>(text[i]) ? kOidBefore : kOidAfter;
    }
  }
  if (!own[i] && !text[i]) return kOidEqual;
  if (own[i]) return own[i] == '.' ? kOidDescendant : kOidAfter;
  return text[i] == '.' ? kOidAncestor : kOidBefore;
}

int CPmsOid::compare(const IPmsOid* other, int* status) const {
  if (!other) {
    put_status(status, kErrInvalidArg);
    return -1;
  }
  return compare_text(oid_text(other), status);
}

int CPmsOid::remove_prefix_text(const char* text) {
  int status = kOk;
  int relation = compare_text(text, &status);
  if (status != kOk) return status;
  if (relation != kOidEqual && relation != kOidDescendant) return kErrInvalidArg;
  return erase(0, count_subids(text, std::strlen(text)));
}

int CPmsOid::remove_prefix(const IPmsOid* prefix) {
  if (!prefix) return kErrInvalidArg;
  return remove_prefix_text(oid_text(prefix));
}

// Puts a dot in front unless the OID is empty. It does not touch count_, so the callers must.
int CPmsOid::append_dotted(const char* text, size_t length) {
  if (!text_.empty()) {
    if (int status = text_.append('.')) return status;
  }
  return text_.append(text, length);
}

int CPmsOid::append_text(const char* text) {
  if (!text || !*text) return kOk;
  // The text may hold several numbers, so the count has to be taken anew.
  count_ = kUnknownCount;
  return append_dotted(text, std::strlen(text));
}

int CPmsOid::append_subid(uint32_t subid) {
  char digits[16];
  const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, subid).ptr - digits);
  // Read before the append, since length may have to count the old text.
  const size_t old_count = length();
  int status = append_dotted(digits, n);
  // A failed append may already have added the dot, so the old count can no longer be trusted.
  count_ = status == kOk ? old_count + 1 : kUnknownCount;
  return status;
}

int CPmsOid::append_oid(const IPmsOid* other) {
  if (!other) return kErrInvalidArg;
  size_t length = 0;
  const char* text = oid_text(other, &length);
  if (length == 0) return kOk;
  // Both counts are taken before the append because other may be this OID: "1.3" appended to
  // itself gives 2 + 2 = 4.
  const size_t added = other->length();
  const size_t old_count = this->length();
  int status = guard_alloc([&] {
    const std::string copy(text, length);  // other may be this OID
    return append_dotted(copy.c_str(), copy.size());
  });
  count_ = status == kOk ? old_count + added : kUnknownCount;
  return status;
}

// Parses the text with a temporary value of the given kind, then appends that value's index form.
// A refused text leaves the OID unchanged.
int CPmsOid::append_index_text(const char* text, int kind, bool implied) {
  if (!text) return kErrInvalidArg;
  int status = kOk;
  PmsPtr<IPmsValue> value(create_value_by_asn_type(kind, &status));
  if (!value) return status;
  if ((status = value->set_text(text)) != kOk) return status;
  return append_index(value.get(), implied);
}

int CPmsOid::append_index(const IPmsValue* value, bool implied) {
  if (!value) return kErrInvalidArg;
  return value->append_to_oid(this, implied);
}

IPmsOid* CPmsOid::take_head(size_t count, int* status) {
  PmsPtr<CPmsOid> head(new (std::nothrow) CPmsOid);
  int result = head ? take_head_into(head.get(), count) : kErrNoMemory;
  put_status(status, result);
  return result == kOk ? head.release() : nullptr;
}

int CPmsOid::take_head_into(IPmsValue* value, size_t count) {
  if (!value) return kErrInvalidArg;
  int accepted = kOk;
  int status = guard_alloc([&] {
    // set_text needs a zero byte after the head, and the value may be this OID, so the head is
    // copied out first.
    const std::string head(text_.c_str(), head_text_length(count));
    accepted = value->set_text(head.c_str());
    return kOk;
  });
  if (status != kOk) return status;
  // When the value is this OID, set_text has already reduced it to the head, and erasing would
  // remove that too.
  if (accepted == kOk && value != static_cast<IPmsValue*>(this)) erase(0, count);
  return kOk;
}

uint32_t CPmsOid::take_first_subid(int* status) {
  int result = kOk;
  uint32_t subid = element_at(0, &result);
  // Erases only after a successful read: "1.3.6" returns 1 and leaves "3.6".
  if (result == kOk) erase(0, 1);
  put_status(status, result);
  return result == kOk ? subid : 0xFFFFFFFFu;
}

std::unique_ptr<CPmsByteString> CPmsOid::take_head_text(size_t count, int* status) {
  std::unique_ptr<CPmsByteString> head(new (std::nothrow) CPmsByteString);
  int result = head ? take_head_text_into(head.get(), count) : kErrNoMemory;
  put_status(status, result);
  if (result != kOk) head.reset();
  return head;
}

int CPmsOid::take_head_text_into(CPmsByteString* text, size_t count) {
  if (!text) return kErrInvalidArg;
  // The head is stored before anything is erased, so a failed assign leaves the OID whole.
  if (int status = text->assign(text_.c_str(), head_text_length(count))) return status;
  erase(0, count);
  return kOk;
}

// Creates the value, fills it and passes ownership to the caller. On failure the result is null
// and the OID has lost nothing.
IPmsValue* CPmsOid::take_index(int kind, int* status, bool implied, int count) {
  int result = kOk;
  PmsPtr<IPmsValue> value(create_value_by_asn_type(kind, &result));
  if (value) result = take_index_into(value.get(), implied, count);
  put_status(status, result);
  return result == kOk ? value.release() : nullptr;
}

int CPmsOid::take_index_into(IPmsValue* value, bool implied, int count) {
  if (!value) return kErrInvalidArg;
  if (int status = value->read_from_oid(this, implied, count)) return status;
  // An implied value with a given count used that many; otherwise the value just read tells its
  // size. An octet string taken from "3.97.98.99.7" used 4, which leaves "7".
  const size_t used = implied && count != -1 ? static_cast<size_t>(count) : value->index_length(implied);
  if (used > 0) erase(0, used);
  return kOk;
}

int CPmsOid::erase(size_t start, size_t count) {
  const size_t total = length();
  // Also keeps the subtraction total - start below from wrapping.
  if (total == 0 || start >= total) return kErrInvalidArg;
  const size_t begin = subid_offset(start);
  if (count == kPmsAll || count >= total - start) {
    text_.erase(start == 0 ? 0 : begin - 1, CPmsText::npos);
    count_ = start;
    return kOk;
  }
  text_.erase(begin, subid_offset(start + count) - begin);
  count_ = total - count;
  return kOk;
}

IPmsValue* CPmsOid::peek_index(int kind, int* status, bool implied) const {
  int result = kOk;
  PmsPtr<IPmsValue> value(create_value_by_asn_type(kind, &result));
  if (value) result = peek_index_into(value.get(), implied);
  put_status(status, result);
  return result == kOk ? value.release() : nullptr;
}

// The count of -1 makes an implied value of variable length read to the end of the OID.
int CPmsOid::peek_index_into(IPmsValue* value, bool implied) const {
  if (!value) return kErrInvalidArg;
  return value->read_from_oid(this, implied, -1);
}

int CPmsOid::set_from_index(const IPmsValue* value, bool implied) {
  if (!value) return kErrInvalidArg;
  return value->write_to_oid(this, implied);
}

}  // namespace devlink
