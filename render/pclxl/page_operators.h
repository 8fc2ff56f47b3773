// The PCL XL operators that set no graphics state: page opening, comments,
// pass-through of printer commands, images with their row compression,
// fonts, and the list of fonts downloaded during the job.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

inline constexpr int kFontNameChars = 94;
inline constexpr WORD kInlineGlyphSlots = 1024;

struct DownloadedFont {
  DownloadedFont* next;
  char name[kFontNameChars + 1];
  BYTE kind;
  WORD glyphCount;
  LONG bytes;
  WORD inlineGlyphs[kInlineGlyphSlots];
  DWORD externalTable;
  WORD capacity;
  WORD* externalGlyphs;
};

int EmitComment(RenderContext* context, const char* text);
int EmitBeginPage(RenderContext* context, WORD mediaSource, WORD mediaSize, float customWidth, float customHeight);
// The count of data bytes passed on, or -1 for a malformed block.
int EmitPassThrough(RenderContext* context, DWORD blockSize, const BYTE* block);
int EmitBeginImage(RenderContext* context, BYTE colorMapping, BYTE colorDepth, WORD sourceWidth, WORD sourceHeight,
                   WORD destinationWidth, WORD destinationHeight);
int EmitReadImage(RenderContext* context, WORD startLine, WORD blockHeight, BYTE compressMode, BYTE padBytesMultiple,
                  DWORD dataLength);
int EmitBeginFontHeader(RenderContext* context, WORD nameLength, const BYTE* name);
int EmitReadFontHeader(RenderContext* context, WORD length, const BYTE* data);
int EmitReadChar(RenderContext* context, WORD charCode, DWORD dataSize, const BYTE* data);
int EmitRemoveFont(RenderContext* context, WORD nameLength, const BYTE* name);
int EmitSetFont(RenderContext* context, WORD nameLength, const BYTE* name, float charSize, WORD symbolSet);

// PackBits of one row into `out` (or only measured when `out` is null).
WORD RleCompressRow(BYTE* out, const BYTE* row, DWORD count);
void SwapRedBlue(BYTE* pixels, DWORD pixelsPerRow, DWORD rows);

struct ImageBlockInfo {
  bool hasSource;
  BYTE bitsPerPixel;
  BYTE pixelFormat;
  BYTE requestedMethod;
  DWORD dataSize;
  BYTE paintMode;
  BYTE rop;
};
// True when the block takes no special compression (method 1).
bool ChooseImageCompression(const ImageBlockInfo& block, const BYTE* data, BYTE* method);

int FindOrAddDownloadedFont(RenderContext* context, BYTE kind, bool externalTable, WORD tableSize, const char* name,
                            bool* alreadyPresent);
int RemoveDownloadedFont(RenderContext* context, const char* name);
int GlyphSlotFor(WORD glyphId, WORD* slot, const char* name, bool* alreadyDownloaded, DownloadedFont* first);
// Frees the whole list (job end).
void FreeDownloadedFonts(RenderContext* context);

}  // namespace Qvpf
