// The metrics of a device font as its font record carries them: a printer
// font-metrics header without its version, size and notice, and its
// extension, every offset counted from the block's start. The record comes
// from the device data file, so every part is sized and every offset bounded
// by the record before anything is taken from it.
//
// The builders answer 1 on success and 0 on failure, as the PDEV set-up
// takes them.
#pragma once

#include <cstdint>
#include <vector>

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct DeviceFontBlock;
struct RenderContext;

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

// A row of the built-in device-font names: the face and family the engine
// shows for the device name the device data uses.
struct DeviceFontNameRow {
  char16_t face[32];
  char16_t family[32];
  char16_t device[32];
};
static_assert(sizeof(DeviceFontNameRow) == 192 && offsetof(DeviceFontNameRow, device) == 128);
inline constexpr DWORD kDeviceFontNameRows = 80;
const DeviceFontNameRow* DeviceFontNameTable();

// The device fonts of the context's device data: the engine's font blocks
// and the entries text output selects from. 0 leaves the context without
// device fonts.
int BuildDeviceFontTable(RenderContext& context);
// The font block of one record; null when the record is refused or its
// parts do not fit the block.
DeviceFontBlock* BuildDeviceFontIfiMetrics(RenderContext& context, const BYTE* record, DWORD size);
// The IFIMETRICS of the record with the row's names (the record's own face
// name without a row), its three simulations after the names; the size
// written, 0 when it passes the area.
ULONG FillIfiMetrics(BYTE* area, DWORD areaSize, const WORD widths[kWidthTableSize], const BYTE* record,
                     const FontRecordMetrics& metrics, const DeviceFontNameRow* row);
// The record's kerning pairs in wide characters of its character set's
// code page, closed by a zero pair; the bytes written.
DWORD ConvertKerningPairs(FD_KERNINGPAIR* pairs, const BYTE* record, const FontRecordMetrics& metrics);
// The glyph set of the face; the caller holds the font lock.
FD_GLYPHSET* QueryFontTree(RenderContext& context, ULONG face);
// The Shift-JIS glyph set resource (its size, accelerators, glyph and run
// counts as 32-bit values, then each run's first character and glyph count
// and each glyph's 16-bit handle) as an FD_GLYPHSET in `area`; null when
// the resource is shorter than it says, its counts disagree or the set
// would not fit the area.
FD_GLYPHSET* GlyphSetFromResource(const BYTE* data, ULONG size, BYTE* area, size_t areaSize);
inline constexpr size_t kShiftJisGlyphSetArea = 256 * 1024;
FD_KERNINGPAIR* DeviceFontKerningPairs(RenderContext& context, ULONG face);
// The DEVINFO's default font: the entry whose key is device value 384.
int BuildDefaultDeviceFont(RenderContext& context, DEVINFO* devInfo);

}  // namespace Qvpf
