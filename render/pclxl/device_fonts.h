// The metrics of the printer's resident fonts as the font records of the
// device data carry them: the header fields the render core needs and the
// advance width of a character code, from the direct table or the extended
// width block. The block comes from the device data file: every read is
// bounded by the block, and a read past it answers 0 and marks the reader
// failed, which sends the text to the download path.
#pragma once

#include <cstdint>
#include <vector>

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct DeviceDataStore;
struct RenderContext;

// The metrics header follows this many bytes of the font data.
inline constexpr DWORD kDeviceFontHeaderOffset = 6;
inline constexpr WORD kNoGlyphWidth = 0xFFFF;
// The character set of Shift JIS faces.
inline constexpr BYTE kShiftJisCharSet = 128;

struct DeviceFontReader {
  const BYTE* header;  // the metrics header
  DWORD length;        // bytes from the header on; every read is bounded by it
  DWORD base;          // added to every offset read
  BOOL ok;
  BYTE pitchFlag;
  WORD keptValue;  // offset 25
  BYTE firstCode;  // direct widths from firstCode to lastCode
  BYTE lastCode;
  DWORD keptOffset;     // offset 35 less the base value
  DWORD namesOffset;    // face name, then family name
  WORD baseValue;       // 0 in the header means 81
  DWORD directTable;    // 0 = none
  DWORD symbolSetText;  // offset of the hexadecimal text
  LONG symbolSet;       // -1 when the text is not hexadecimal
  DWORD extended;       // offset W of the extended width block; 0 = none
  WORD extendedValue;   // W+0
  WORD commonCount;     // ranges sharing one width
  DWORD commonRanges;   // the first range
  WORD arrayKept;
  WORD arrayCount;  // ranges with a width array
  DWORD arrayRanges;
  WORD pairCount;  // single codes, sorted
  DWORD pairs;
};

// One device font as text output selects it: the face the engine shows,
// the printer's name and symbol set for it and what the substitution
// compares.
struct DeviceFontEntry {
  WCHAR* faceName;  // at most 32 characters
  CHAR name[17];    // the printer's font name, 16 characters
  WORD symbolSet;
  DWORD key;
  BYTE pitchAndFamily;
  BYTE charSet;
  WORD weight;
  BYTE italic;
};

inline constexpr DWORD kDeviceFontBlockVersion = 0x10000;
inline constexpr DWORD kIfiMetricsArea = 392;
inline constexpr DWORD kExtTextMetricBytes = 52;

// The engine's view of one device font; the IFIMETRICS, the kerning pairs
// and the copy of the font record follow at their offsets.
struct DeviceFontBlock {
  DWORD version;
  DWORD size;
  DWORD ifiOffset;
  DWORD kernCount;
  DWORD kernOffset;  // 0 = none
  DWORD recordSize;
  DWORD recordOffset;  // 0 = none
  DWORD key;
  BYTE extTextMetrics[kExtTextMetricBytes];
  BOOL widthsParsed;
  DeviceFontReader widths;  // over the record's copy
  WORD widthTable[256];
};

IFIMETRICS* DeviceFontIfiMetrics(DeviceFontBlock* block);
// The advance width of the code in font units; kNoGlyphWidth when the
// font's widths have none.
WORD DeviceFontWidth(DeviceFontBlock* block, WORD code);
// The block of face (from 1) of the context; null outside its fonts.
DeviceFontBlock* DeviceFontOfFace(RenderContext* context, ULONG face);

// The engine's glyph and extent queries of a device font.
LONG QueryFontDataCore(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* glyphData, PVOID buffer,
                       ULONG size);

// 0 when the header's fields could be taken, -1 for a missing header or
// reader. A read past the length leaves the reader's ok flag clear.
int ParseDeviceFontRecord(const BYTE* metricsHeader, DeviceFontReader* reader, DWORD length);
// The 16-bit value at base + offset; 0 and the reader failed past its length.
WORD ReadWordAt(DeviceFontReader* reader, DWORD offset);
// The advance width of a code, kNoGlyphWidth when the font has none.
WORD GetGlyphAdvanceWidth(DeviceFontReader* reader, WORD code);

// The length of (a, b) rounded up to a whole number.
LONG IntVectorLength(LONG a, LONG b);

inline constexpr WORD kDefaultSymbolSet = 590;
inline constexpr DWORD kDeviceFontNameBytes = 16;

// Copies the font data of font record recordIndex (from 1) into block and,
// when the record has more than one typed entry, reads its name (narrow, at
// most 16 bytes, the rest zero) and symbol set (590 when absent or 0); name
// and symbol set are left as they are otherwise. 1, or 0 when the record
// cannot be read.
int LoadDeviceFontName(DeviceDataStore* store, std::vector<BYTE>& block, DWORD recordIndex, CHAR name[16],
                       WORD& symbolSet);
// The glyph set of the 256 single-byte codes that every device font without
// a set of its own shares; made once for the process under the font lock.
FD_GLYPHSET* GetDefaultGlyphSet();

// The installed TrueType face names, zero-terminated one after another.
std::vector<WCHAR> CollectTrueTypeFaceNames();
// Font records to offer as engine fonts (A: the first of each family whose
// face is not an installed TrueType face) and to list as device fonts (B:
// every record), 1-based and each ended by 0. 1, or 0 when a record cannot
// be read.
int EnumInstalledFonts(DeviceDataStore* store, const std::vector<WCHAR>& installed, std::vector<DWORD>& listA,
                       std::vector<DWORD>& listB);

}  // namespace Qvpf
