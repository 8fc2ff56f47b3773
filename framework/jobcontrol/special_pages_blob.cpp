#include "framework/jobcontrol/special_pages_blob.h"

#include <cstring>

namespace Qvpf {

namespace {

constexpr size_t kSummaryRecordsAt = 4;

// The fixed size of a record of the kind; 0 for an unknown kind.
size_t SpecialPageRecordSize(BYTE kind) {
  switch (kind) {
    case kSpecialPageFrontCover:
    case kSpecialPageBackCover: return 14;
    case kSpecialPageInsert: return 17;
    case kSpecialPageException: return 16;
    default: return 0;
  }
}

WORD SummaryWord(const BYTE* at) {
  WORD value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

SpecialPageEntry ReadSpecialPageRecord(const BYTE* r) {
  SpecialPageEntry entry;
  entry.type = r[0];
  switch (r[0]) {
    case kSpecialPageFrontCover:
    case kSpecialPageBackCover:
      entry.coverOption = r[2];
      entry.paperSize = SummaryWord(r + 3);
      entry.paperColor = r[5];
      entry.paperType = r[6];
      entry.coverPrinting = r[7];
      entry.tray = r[8];
      entry.units = r[9];
      entry.customLength = SummaryWord(r + 10);
      entry.customWidth = SummaryWord(r + 12);
      break;
    case kSpecialPageInsert:
      entry.insertPosition = r[2];
      entry.paperSize = SummaryWord(r + 3);
      entry.paperColor = r[5];
      entry.paperType = r[6];
      entry.tray = r[7];
      entry.units = r[8];
      entry.insertCount = SummaryWord(r + 9);
      entry.afterPage = SummaryWord(r + 11);
      entry.customLength = SummaryWord(r + 13);
      entry.customWidth = SummaryWord(r + 15);
      break;
    default:
      entry.paperSize = SummaryWord(r + 2);
      entry.paperColor = r[4];
      entry.paperType = r[5];
      entry.sides = r[6];
      entry.units = r[7];
      entry.firstPage = SummaryWord(r + 8);
      entry.lastPage = SummaryWord(r + 10);
      entry.customLength = SummaryWord(r + 12);
      entry.customWidth = SummaryWord(r + 14);
      break;
  }
  return entry;
}

}  // namespace

size_t CSpecialPagesBlob::Parse(const BYTE* bytes, size_t size) {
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
    const size_t fixed = SpecialPageRecordSize(kind);
    // A record whose length byte is shorter than its kind's would be read
    // again, or overlap the next.
    if (fixed == 0 || fixed > size - at || bytes[at + 1] < fixed || bytes[at + 1] > size - at) return 0;
    records.push_back(ReadSpecialPageRecord(bytes + at));
    at += bytes[at + 1];
  }
  return 0;
}

bool CSpecialPagesBlob::Next() {
  if (m_entries[m_cursor].type == kSpecialPageEnd) return false;
  ++m_cursor;
  return m_entries[m_cursor].type != kSpecialPageEnd;
}

}  // namespace Qvpf
