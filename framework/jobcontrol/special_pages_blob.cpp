// The reader and writer of the stored special-pages summary (the setting
// "SpecialPagesSummary").
#include "framework/jobcontrol/special_pages_blob.h"

#include <array>

#include "framework/base/unaligned.h"

namespace Qvpf {

namespace {

// Turns the stored summary into entries and back, with one set of field tables for both
// directions, so that reading and writing agree on every offset. Parse starts behind the 4-byte
// count, picks a layout by the kind byte and moves on by the record's own length byte. Write fills
// a zeroed block of fixed size in the same layouts. The entry list always closes with an end
// entry, which is what stops Current and Next.
constexpr size_t kSummaryRecordsAt = 4;

// Where a field of the entry lies in its record: one byte or a 16-bit word
// (the inserter tray is a word of the entry kept in one byte).
struct RecordField {
  // Counted from the start of the record, where bytes 0 and 1 hold the kind and the length; fields
  // therefore begin at 2.
  BYTE offset;
  BYTE width;
  // Exactly one of the two member pointers is set, and the reader and writer choose by it. The
  // width is kept apart because a word member may be stored in one byte.
  BYTE SpecialPageEntry::*byteField;
  WORD SpecialPageEntry::*wordField;
};

constexpr RecordField Byte(BYTE offset, BYTE SpecialPageEntry::*field) { return {offset, 1, field, nullptr}; }
constexpr RecordField Word(BYTE offset, WORD SpecialPageEntry::*field) { return {offset, 2, nullptr, field}; }
constexpr RecordField ByteOfWord(BYTE offset, WORD SpecialPageEntry::*field) { return {offset, 1, nullptr, field}; }

using E = SpecialPageEntry;
// The fields fill bytes 2 to 13 without a gap: the last word, at 12, ends the 14-byte record. A
// changed offset or width must keep in step with the size in LayoutOf.
constexpr std::array<RecordField, 9> kCoverFields = {
    Byte(2, &E::coverOption), Word(3, &E::paperSize),     Byte(5, &E::paperColor),
    Byte(6, &E::paperType),   Byte(7, &E::coverPrinting), ByteOfWord(8, &E::tray),
    Byte(9, &E::units),       Word(10, &E::customLength), Word(12, &E::customWidth),
};
constexpr std::array<RecordField, 10> kInsertFields = {
    Byte(2, &E::insertPosition), Word(3, &E::paperSize),    Byte(5, &E::paperColor),  Byte(6, &E::paperType),
    ByteOfWord(7, &E::tray),     Byte(8, &E::units),        Word(9, &E::insertCount), Word(11, &E::afterPage),
    Word(13, &E::customLength),  Word(15, &E::customWidth),
};
// There is no tray here, so a parsed exception keeps the entry's default, kSpecialPageNoTray.
constexpr std::array<RecordField, 9> kExceptionFields = {
    Word(2, &E::paperSize), Byte(4, &E::paperColor),    Byte(5, &E::paperType),
    Byte(6, &E::sides),     Byte(7, &E::units),         Word(8, &E::firstPage),
    Word(10, &E::lastPage), Word(12, &E::customLength), Word(14, &E::customWidth),
};

struct RecordLayout {
  BYTE size;  // 0 for a kind that has no record
  const RecordField* fields;
  size_t count;
};

template <size_t N>
constexpr RecordLayout Layout(BYTE size, const std::array<RecordField, N>& fields) {
  return {size, fields.data(), N};
}

// Size 0 is how Parse and Write recognize a kind without a record, the end kind included.
RecordLayout LayoutOf(BYTE kind) {
  switch (kind) {
    case kSpecialPageFrontCover:
    case kSpecialPageBackCover: return Layout(14, kCoverFields);
    case kSpecialPageInsert: return Layout(17, kInsertFields);
    case kSpecialPageException: return Layout(16, kExceptionFields);
    default: return {0, nullptr, 0};
  }
}

// Checks no bounds: the caller must have made sure that the layout's whole size lies within the
// bytes. Members that the layout does not name keep their defaults.
SpecialPageEntry ReadSpecialPageRecord(const BYTE* r, const RecordLayout& layout) {
  SpecialPageEntry entry;
  entry.type = r[0];
  for (size_t i = 0; i < layout.count; ++i) {
    const RecordField& f = layout.fields[i];
    const WORD value = f.width == 1 ? r[f.offset] : LoadWord(r + f.offset);
    if (f.byteField)
      entry.*f.byteField = static_cast<BYTE>(value);
    else
      entry.*f.wordField = value;
  }
  return entry;
}

void WriteSpecialPageRecord(const SpecialPageEntry& entry, const RecordLayout& layout, BYTE* r) {
  r[0] = entry.type;
  r[1] = layout.size;
  for (size_t i = 0; i < layout.count; ++i) {
    const RecordField& f = layout.fields[i];
    const WORD value = f.byteField ? entry.*f.byteField : entry.*f.wordField;
    // A word kept in one byte loses its high part: tray 261 (0x105) is stored as 5.
    if (f.width == 1)
      r[f.offset] = static_cast<BYTE>(value);
    else
      StoreUnaligned(r + f.offset, value);
  }
}

// Within the counts the block is sized for: one front and one back cover
// (two covers), 250 inserted sheets and 250 exception ranges.
bool FitsTheBlock(const std::vector<SpecialPageEntry>& records) {
  // These limits match the block size: 4 + 2 * 14 + 250 * 17 + 250 * 16 + 1 = 8283.
  size_t covers = 0, inserts = 0, exceptions = 0;
  for (const SpecialPageEntry& record : records) {
    covers += record.type == kSpecialPageFrontCover || record.type == kSpecialPageBackCover;
    inserts += record.type == kSpecialPageInsert;
    exceptions += record.type == kSpecialPageException;
  }
  return covers <= 2 && inserts <= kSpecialPagesMaxInserts && exceptions <= kSpecialPagesMaxExceptions;
}

}  // namespace

size_t CSpecialPagesBlob::Parse(const BYTE* bytes, size_t size) {
  // Reset first, so that every early return leaves a lone end entry and Current stays valid.
  m_entries.assign(1, SpecialPageEntry{});
  m_cursor = 0;
  if (!bytes) return 0;
  std::vector<SpecialPageEntry> records;
  for (size_t at = kSummaryRecordsAt; at < size;) {
    const BYTE kind = bytes[at];
    if (kind == kSpecialPageEnd) {
      records.push_back(SpecialPageEntry{});
      m_entries = std::move(records);
      return m_entries.size() - 1;
    }
    const RecordLayout layout = LayoutOf(kind);
    // A record whose length byte is shorter than its kind's would be read
    // again, or overlap the next.
    if (layout.size == 0 || layout.size > size - at || bytes[at + 1] < layout.size || bytes[at + 1] > size - at)
      return 0;
    records.push_back(ReadSpecialPageRecord(bytes + at, layout));
    // A length above the layout's size is allowed and its extra bytes are skipped: a cover of
    // length 16 is read from its first 14 bytes, and the next record starts 16 on.
    at += bytes[at + 1];
  }
  return 0;
}

// Read Current before the first call, or the first record is skipped. At the end entry the cursor
// stays where it is.
bool CSpecialPagesBlob::Next() {
  if (m_entries[m_cursor].type == kSpecialPageEnd) return false;
  ++m_cursor;
  return m_entries[m_cursor].type != kSpecialPageEnd;
}

bool CSpecialPagesBlob::Write(const std::vector<SpecialPageEntry>& records, std::vector<BYTE>& blob) {
  if (!FitsTheBlock(records)) return false;
  std::vector<BYTE> block(kSpecialPagesBlobSize, 0);
  size_t at = kSummaryRecordsAt;
  DWORD count = 0;
  for (const SpecialPageEntry& record : records) {
    const RecordLayout layout = LayoutOf(record.type);
    if (layout.size == 0) continue;
    // The end byte must still fit behind the record.
    if (at + layout.size >= block.size()) return false;
    WriteSpecialPageRecord(record, layout, block.data() + at);
    at += layout.size;
    ++count;
  }
  // Counts the records written, not those passed in, as kinds without a layout were skipped.
  StoreDword(block.data(), count);
  blob = std::move(block);
  return true;
}

}  // namespace Qvpf
