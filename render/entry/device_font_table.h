// The metrics of a device font as its font record carries them: a printer
// font-metrics header without its version, size and notice, and its
// extension, every offset counted from the block's start. The record comes
// from the device data file, so every part is sized and every offset bounded
// by the record before anything is taken from it.
#pragma once

#include <cstdint>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

inline constexpr DWORD kFontMetricsHeaderSize = 81;
inline constexpr DWORD kExtTextMetricSize = 52;
inline constexpr int kWidthTableSize = 256;

struct FontRecordMetrics {
  WORD vertRes, horizRes;
  SHORT ascent, internalLeading, externalLeading;
  BYTE italic, underline, strikeOut;
  WORD weight;
  BYTE charSet, pitchAndFamily;
  SHORT avgWidth, maxWidth;
  BYTE firstChar, lastChar, defaultChar, breakChar;  // default and break from firstChar
  DWORD face;                                        // offset of the narrow face name
  DWORD extTextMetrics;                              // 0 = none
  DWORD extentTable;                                 // 0 = none
  DWORD pairKernTable;                               // 0 = none
  WORD kernPairCount;
  DWORD driverInfo;  // 0 = none
};

// The record's fields; false when the record is shorter than its header or a
// part it names (face name, extended text metrics, extent table, kerning
// table, driver information) runs past it or is not ended inside it.
bool ReadFontRecordMetrics(const BYTE* record, DWORD size, FontRecordMetrics& metrics);
// The 256 widths by character code: the extent table's (negative counts as
// 0) over the default character's width elsewhere; without an extent table
// every code has the maximum width, halved for the double-byte sets.
void BuildWidthTable(WORD table[kWidthTableSize], const BYTE* record, const FontRecordMetrics& metrics);

}  // namespace Qvpf
