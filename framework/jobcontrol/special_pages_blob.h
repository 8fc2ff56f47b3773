// The reader and writer of the stored special-pages summary (the setting
// "SpecialPagesSummary"): a 32-bit element count the readers do not use,
// then one record per cover, inserted sheet or exception range, each
// starting with its kind and its length, then an end byte 0, then zeros up
// to 8,283 bytes. Both plug-ins read the summary with this one reader.
//
// Records hold option numbers (the "*Value:" of the option), never option
// texts; all numbers are little-endian.
#pragma once

#include <cstddef>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

enum SpecialPageKind : BYTE {
  kSpecialPageEnd = 0,
  kSpecialPageFrontCover = 1,
  kSpecialPageBackCover = 2,
  kSpecialPageInsert = 3,
  kSpecialPageException = 4,
};

// The block the writer fills: a header, two covers of 14 bytes, 250 inserted
// sheets of 17 and 250 exception ranges of 16, and the end byte.
inline constexpr size_t kSpecialPagesBlobSize = 8283;
inline constexpr size_t kSpecialPagesMaxInserts = 250;
inline constexpr size_t kSpecialPagesMaxExceptions = 250;

// The tray of an exception range: none.
inline constexpr WORD kSpecialPageNoTray = 256;

// One record of the summary, its fields by name (0 where its kind has none).
struct SpecialPageEntry {
  BYTE type = kSpecialPageEnd;
  BYTE coverOption = 0;
  BYTE coverPrinting = 0;
  BYTE insertPosition = 0;
  BYTE sides = 0;  // the exception's duplex option
  BYTE units = 0;
  WORD paperSize = 0;
  BYTE paperColor = 0;
  BYTE paperType = 0;
  WORD tray = kSpecialPageNoTray;
  WORD customLength = 0;
  WORD customWidth = 0;
  WORD insertCount = 0;
  WORD afterPage = 0;
  WORD firstPage = 0;
  WORD lastPage = 0;
};

class CSpecialPagesBlob {
 public:
  // The records of the summary in order, or 0 with none kept when it is
  // malformed: an unknown kind, a record cut off by the end of the bytes, a
  // length byte below its kind's size or past the end, no end byte. A
  // summary whose first record is the end byte also gives 0.
  size_t Parse(const BYTE* bytes, size_t size);

  // The parsed records followed by an end entry; the cursor stands on the
  // first after Parse.
  const std::vector<SpecialPageEntry>& Entries() const { return m_entries; }
  const SpecialPageEntry& Current() const { return m_entries[m_cursor]; }
  // Moves to the next entry; false at the end entry.
  bool Next();

  // The whole 8,283-byte block of the records in order (records of another
  // kind are left out); false, with `blob` as it was, when they do not fit:
  // more than two covers, 250 inserted sheets or 250 exception ranges.
  // Numbers keep their low 16 bits, the inserter tray its low 8.
  static bool Write(const std::vector<SpecialPageEntry>& records, std::vector<BYTE>& blob);

 private:
  std::vector<SpecialPageEntry> m_entries{SpecialPageEntry{}};
  size_t m_cursor = 0;
};

}  // namespace Qvpf
