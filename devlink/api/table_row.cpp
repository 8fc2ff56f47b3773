// Reading one row of a table walk.
#include "devlink/api/table_row.h"

#include <cstdlib>
#include <cstring>

#include "devlink/api/nqe_records.h"
#include "devlink/snmp/base/pms_byte_string.h"

namespace devlink {

int32_t code_of(const char* text, std::span<const CodeMap> maps) {
  if (!text) return 0;
  for (const CodeMap& map : maps) {
    const size_t length = strlen(map.prefix);
    // The dot test keeps prefix "1.2" from matching "1.25.4".
    if (strncmp(text, map.prefix, length) != 0 || text[length] != '.') continue;
    const char* digits = text + length + 1;
    // Exact texts only: no sign, no leading zero, nothing after the number.
    if (*digits < '1' || *digits > '9' || strlen(digits) > 9) continue;
    char* end = nullptr;
    // At most nine digits reach this call, so the number stays within 999999999 and fits int32_t
    // in the casts below.
    const unsigned long number = strtoul(digits, &end, 10);
    if (*end != '\0') continue;
    for (const CodeRange& range : map.ranges) {
      if (number >= range.first && number <= range.last) return static_cast<int32_t>(number);
    }
  }
  return 0;
}

// Looks back from the limit for the lead byte of a character that might straddle it. For "abc"
// followed by E2 82 AC and limit 4, the lead E2 stands at 3 and needs three bytes, so the answer
// is 3.
size_t text_cut(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  auto continuation = [&](size_t at) { return (bytes[at] & 0xC0) == 0x80; };
  // A split character has at most three of its four bytes before the limit; the second bound keeps
  // lead from dropping below 0.
  for (size_t back = 1; back <= 3 && back <= limit; ++back) {
    const size_t lead = limit - back;
    if (continuation(lead)) continue;
    const unsigned char c = bytes[lead];
    const size_t sequence = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // The character ends by the limit, or the byte starts no UTF-8 sequence (sequence 0), so
    // nothing is split.
    if (sequence <= back) return limit;
    for (size_t at = lead + 1; at < lead + sequence && at < length; ++at) {
      if (!continuation(at)) return limit;
    }
    return lead;
  }
  return limit;
}

void copy_bounded_text(char* field, size_t capacity, const char* text) {
  memset(field, 0, capacity);
  if (!text) return;
  // Scanning capacity bytes is enough to see that the text exceeds capacity - 1, and text_cut
  // reads nothing past that length.
  const size_t length = strnlen(text, capacity);
  memcpy(field, text, text_cut(text, length, capacity - 1));
}

int copy_value_text(const IPmsValue* value, char* field, size_t capacity) {
  if (!value || !field || capacity == 0) return kErrInvalidArg;
  int status = kOk;
  std::unique_ptr<CPmsByteString> text = value->to_text(&status);
  // A missing text is a failure even when the status says success.
  if (!text) return status ? status : kErrNoData;
  memset(field, 0, capacity);
  const size_t length = strnlen(text->c_str(), text->length());
  memcpy(field, text->c_str(), text_cut(text->c_str(), length, capacity - 1));
  return kOk;
}

std::string TableRow::index_text(const char* column) const {
  const IPmsVarBindList* list = row_->get_varbinds();
  const IPmsVarBind* first = list && list->count() ? list->at(0) : nullptr;
  const char* name = first && first->get_name() ? oid_text(first->get_name()) : "";
  const size_t length = strlen(column);
  if (strncmp(name, column, length) != 0 || name[length] != '.') return {};
  return name + length + 1;
}

// The caller's pointers take over both parts and release them, along with whatever they held
// before.
bool TableRow::next(PmsPtr<IPmsOid>* name, PmsPtr<IPmsValue>* value) {
  IPmsOid* oid = nullptr;
  IPmsValue* taken = nullptr;
  const bool found = row_->pop_varbind_parts(&oid, &taken);
  name->reset(oid);
  value->reset(taken);
  return found;
}

int32_t TableRow::next_int32() {
  PmsPtr<IPmsOid> name;
  PmsPtr<IPmsValue> value;
  if (!next(&name, &value) || !value) return -1;
  int status = 0;
  const int32_t number = value->get_int32(&status);
  return status ? -1 : number;
}

int32_t TableRow::next_field() {
  PmsPtr<IPmsOid> name;
  PmsPtr<IPmsValue> value;
  if (!next(&name, &value) || !value) return NQE_NOT_GIVEN;
  // These kinds are sorted out before the conversion, whose failure would turn them into -1 and
  // hide that the cell is missing.
  const int type = value->get_type();
  if (type == kPmsNull || type == kPmsNoSuchObject || type == kPmsNoSuchInstance || type == kPmsEndOfMibView) {
    return NQE_NOT_GIVEN;
  }
  int status = 0;
  const int32_t number = value->get_int32(&status);
  return status ? -1 : number;
}

uint32_t TableRow::next_uint32() {
  PmsPtr<IPmsOid> name;
  PmsPtr<IPmsValue> value;
  if (!next(&name, &value) || !value) return static_cast<uint32_t>(-1);
  int status = 0;
  const uint32_t number = value->get_uint32(&status);
  return status ? static_cast<uint32_t>(-1) : number;
}

void TableRow::next_text(char* field, size_t capacity) {
  PmsPtr<IPmsOid> name;
  PmsPtr<IPmsValue> value;
  // Cleared here because copy_value_text leaves the field alone on failure; its status can then be
  // ignored and the field reads as empty.
  memset(field, 0, capacity);
  next(&name, &value);
  copy_value_text(value.get(), field, capacity);
}

int32_t TableRow::next_code(std::span<const CodeMap> maps) {
  PmsPtr<IPmsOid> name;
  PmsPtr<IPmsValue> value;
  if (!next(&name, &value) || !value) return 0;
  int status = 0;
  std::unique_ptr<CPmsByteString> text = value->to_text(&status);
  return text ? code_of(text->c_str(), maps) : 0;
}

}  // namespace devlink
