// Fonts sent to the printer during a page: TrueType outlines (scaling
// technology 1) or the engine's glyph bitmaps (254). A font's character
// codes are handed out in the order its glyphs are first used; every font
// is removed at the page's end. Each read of the font file is bounded by
// the file and by the table it reads, so a damaged font fails its
// description (and the text goes as bitmaps) or its glyph's download.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <vector>

#include <win/winddi.h>
#include <win/windows.h>

#include "render/pclxl/text_run.h"

namespace Qvpf {

struct RenderContext;

inline constexpr int kTrueTypeTableSlots = 18;

struct TrueTypeTable {
  BYTE tag[4];
  DWORD zero;
  DWORD offset;  // from the start of the font file
  DWORD length;
};

struct TrueTypeInfo {
  DWORD sfntVersion;
  DWORD offsetTable;
  WORD numGlyphs;
  WORD numberOfHMetrics;
  WORD indexToLocFormat;
  WORD maxComponentDepth;
  TrueTypeTable tables[kTrueTypeTableSlots + 1];  // ended by an all-ones tag
  const BYTE* file;
  DWORD fileSize;
};

// The table of the tag ("glyf"), or null.
const TrueTypeTable* FindTrueTypeTable(const TrueTypeInfo& info, const char* tag);

// Describes the font file of a TrueType font (a collection's member by its
// full name); -1 when it cannot be downloaded.
int BuildTrueTypeInfo(RenderContext* context, FONTOBJ* font, const WCHAR* faceName, TrueTypeInfo* info);
// The same over bytes already in hand.
int DescribeTrueTypeFile(const BYTE* file, DWORD fileSize, const WCHAR* faceName, TrueTypeInfo* info);
// The offset of the collection's member whose full name is the face name.
int FindCollectionMember(const BYTE* file, DWORD fileSize, const WCHAR* faceName, DWORD* member);

int PrepareFontDownload(RenderContext* context, FONTOBJ* font, STROBJ* string, ULONG glyphCount, BYTE method,
                        const TextFontInfo& run, const TrueTypeInfo* trueType);
int DownloadFontHeader(RenderContext* context, WORD capacity, const TextFontInfo& run, const TrueTypeInfo& trueType);
// The GT segment into `out` (its whole size); answers 0.
int WriteTrueTypeSegment(const TrueTypeInfo& trueType, DWORD size, BYTE* out, const char* const* tags, int tagCount);
int DownloadBitmapFontHeader(RenderContext* context, WORD capacity, const TextFontInfo& run);
// Sends the run's new glyphs and turns each glyph id of `codes` into its
// character code in the run's font.
int DownloadGlyph(RenderContext* context, FONTOBJ* font, ULONG count, GLYPHPOS* glyphPositions, BYTE method,
                  const TextFontInfo& run, const TrueTypeInfo* trueType, WORD* codes);
int DownloadTrueTypeGlyph(RenderContext* context, WORD glyphId, WORD charCode, const TrueTypeInfo& trueType,
                          int depth = 0);
int DownloadCompositeParts(RenderContext* context, const BYTE* glyph, DWORD length, const TrueTypeInfo& trueType,
                           int depth);
// The extra pixels a simulated bold bitmap glyph gets on each side.
struct BoldMargins {
  LONG left, top, right, bottom;
  bool embolden;
};
BoldMargins ComputeBoldMargins(float charSize, WORD resolution);
// The glyph's rows (MSB first, whole bytes) thickened into the margins.
std::vector<BYTE> EmboldenGlyphBitmap(const BYTE* rows, LONG width, LONG height, const BoldMargins& margins);
int DownloadBitmapGlyph(RenderContext* context, FONTOBJ* font, const GLYPHPOS& glyphPosition, WORD charCode,
                        const TextFontInfo& run);
// Every downloaded font, least recently used first (page and job end).
void RemoveDownloadedFonts(RenderContext* context);

}  // namespace Qvpf
