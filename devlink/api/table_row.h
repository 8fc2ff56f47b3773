// Reading one row of a table walk: the row's values are taken one after
// another in column order, and each is stored into a record field; a cell
// the device lacks reads as a value of no kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "devlink/snmp/base/pms_ptr.h"
#include "devlink/snmp/message/pms_oid.h"
#include "devlink/snmp/message/pms_pdu.h"

namespace devlink {

// A range of last sub-identifiers that a value map accepts below a prefix.
struct CodeRange {
  uint32_t first;
  uint32_t last;
};

// A map from OID texts "prefix.N" to N, for N in one of the ranges.
struct CodeMap {
  const char* prefix;
  std::span<const CodeRange> ranges;
};

// N when text is exactly "prefix.N" of one of the maps, else 0.
int32_t code_of(const char* text, std::span<const CodeMap> maps);

class TableRow {
 public:
  explicit TableRow(IPmsPdu* row) : row_(row) {}

  // The row's index: the text after "column." in its next value's name;
  // empty when that name does not lie below the column.
  std::string index_text(const char* column) const;
  // The next value with its name; null parts when the row has run out.
  bool next(PmsPtr<IPmsOid>* name, PmsPtr<IPmsValue>* value);
  // The next value as a number: -1 for kinds without one.
  int32_t next_int32();
  // The same for a record field: NQE_NOT_GIVEN when the device lacks the
  // cell.
  int32_t next_field();
  uint32_t next_uint32();
  // The next value's text up to its first zero byte, cut to the field.
  void next_text(char* field, size_t capacity);
  int32_t next_code(std::span<const CodeMap> maps);

 private:
  IPmsPdu* row_;
};

// How many of the text's length bytes fit in limit: a UTF-8 character the
// limit would split is left out whole; bytes of another character set are
// cut at the limit.
size_t text_cut(const char* text, size_t length, size_t limit);

// The text (none: empty) cut by text_cut to capacity - 1 bytes, the rest
// of the field zero-filled.
void copy_bounded_text(char* field, size_t capacity, const char* text);

// The text of a value up to its first zero byte, cut by text_cut to
// capacity - 1 and terminated, the rest of the field zero-filled; a value
// without a text leaves the field untouched and answers the failure.
int copy_value_text(const IPmsValue* value, char* field, size_t capacity);

}  // namespace devlink
