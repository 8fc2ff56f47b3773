#include "render/entry/device_font_table.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

namespace {

enum Field : DWORD {
  kVertRes = 4,
  kHorizRes = 6,
  kAscent = 8,
  kInternalLeading = 10,
  kExternalLeading = 12,
  kItalic = 14,
  kUnderline = 15,
  kStrikeOut = 16,
  kWeight = 17,
  kCharSet = 19,
  kPitchAndFamily = 24,
  kAvgWidth = 25,
  kMaxWidth = 27,
  kFirstChar = 29,
  kLastChar = 30,
  kDefaultChar = 31,
  kBreakChar = 32,
  kFace = 39,
  kExtMetrics = 53,
  kExtentTable = 57,
  kPairKernTable = 65,
  kDriverInfo = 73,
};
constexpr DWORD kKernPairSize = 4;

class RecordView {
 public:
  RecordView(const BYTE* record, DWORD size) : record_(record), size_(size) {}
  uint32_t At(DWORD offset, DWORD bytes) const {
    uint32_t v = 0;
    for (DWORD i = bytes; i-- > 0;) v = (v << 8) | record_[offset + i];
    return v;
  }
  bool Holds(DWORD offset, uint64_t bytes) const { return offset + bytes <= size_; }
  // A zero-terminated text starting inside the record ends inside it.
  bool Ended(DWORD offset) const { return offset < size_ && std::memchr(record_ + offset, 0, size_ - offset); }

 private:
  const BYTE* record_;
  DWORD size_;
};

bool DoubleByteSet(BYTE charSet) { return charSet == 0x80 || charSet == 0x81 || charSet == 0x86 || charSet == 0x88; }

}  // namespace

bool ReadFontRecordMetrics(const BYTE* record, DWORD size, FontRecordMetrics& m) {
  m = FontRecordMetrics{};
  if (!record || size < kFontMetricsHeaderSize) return false;
  RecordView v(record, size);
  m.vertRes = static_cast<WORD>(v.At(kVertRes, 2));
  m.horizRes = static_cast<WORD>(v.At(kHorizRes, 2));
  m.ascent = static_cast<SHORT>(v.At(kAscent, 2));
  m.internalLeading = static_cast<SHORT>(v.At(kInternalLeading, 2));
  m.externalLeading = static_cast<SHORT>(v.At(kExternalLeading, 2));
  m.italic = static_cast<BYTE>(v.At(kItalic, 1));
  m.underline = static_cast<BYTE>(v.At(kUnderline, 1));
  m.strikeOut = static_cast<BYTE>(v.At(kStrikeOut, 1));
  m.weight = static_cast<WORD>(v.At(kWeight, 2));
  m.charSet = static_cast<BYTE>(v.At(kCharSet, 1));
  m.pitchAndFamily = static_cast<BYTE>(v.At(kPitchAndFamily, 1));
  m.avgWidth = static_cast<SHORT>(v.At(kAvgWidth, 2));
  m.maxWidth = static_cast<SHORT>(v.At(kMaxWidth, 2));
  m.firstChar = static_cast<BYTE>(v.At(kFirstChar, 1));
  m.lastChar = static_cast<BYTE>(v.At(kLastChar, 1));
  m.defaultChar = static_cast<BYTE>(v.At(kDefaultChar, 1));
  m.breakChar = static_cast<BYTE>(v.At(kBreakChar, 1));
  m.face = v.At(kFace, 4);
  m.extTextMetrics = v.At(kExtMetrics, 4);
  m.extentTable = v.At(kExtentTable, 4);
  m.pairKernTable = v.At(kPairKernTable, 4);
  m.driverInfo = v.At(kDriverInfo, 4);
  if (m.lastChar < m.firstChar) return false;
  if (!v.Ended(m.face)) return false;
  if (m.extTextMetrics && !v.Holds(m.extTextMetrics, kExtTextMetricSize)) return false;
  if (m.extentTable && !v.Holds(m.extentTable, (DWORD{m.lastChar} - m.firstChar + 1) * 2)) return false;
  if (m.driverInfo && !v.Ended(m.driverInfo)) return false;
  if (m.pairKernTable) {
    if (!v.Holds(m.pairKernTable, 2)) return false;
    m.kernPairCount = static_cast<WORD>(v.At(m.pairKernTable, 2));
    if (!v.Holds(m.pairKernTable + 2, uint64_t{m.kernPairCount} * kKernPairSize)) return false;
  }
  return true;
}

void BuildWidthTable(WORD table[kWidthTableSize], const BYTE* record, const FontRecordMetrics& m) {
  auto width = [](SHORT w) { return static_cast<WORD>(std::max<SHORT>(w, 0)); };
  if (!m.extentTable) {
    WORD all = width(m.maxWidth);
    if (DoubleByteSet(m.charSet)) all /= 2;
    std::fill_n(table, kWidthTableSize, all);
    return;
  }
  RecordView v(record, m.extentTable + (DWORD{m.lastChar} - m.firstChar + 1) * 2);
  auto extent = [&](int code) { return width(static_cast<SHORT>(v.At(m.extentTable + (code - m.firstChar) * 2, 2))); };
  int fallback = std::min<int>(m.firstChar + m.defaultChar, m.lastChar);
  std::fill_n(table, kWidthTableSize, extent(fallback));
  for (int code = m.firstChar; code <= m.lastChar; ++code) table[code] = extent(code);
}

}  // namespace Qvpf
