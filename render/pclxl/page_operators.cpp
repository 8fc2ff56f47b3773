// The PCL XL operators that set no graphics state.
#include "render/pclxl/page_operators.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "render/context/render_context.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/pclxl_codes.h"
#include "render/pclxl/pclxl_encoders.h"
#include "render/pclxl/row_words.h"

namespace Qvpf {
namespace {

using namespace pclxl;

// A media source or size with this bit set is no enumerated value: the
// source goes unnamed, the size is sent as its measures.
constexpr WORD kMediaNotEnumerated = 0x8000;
// A run packet repeats at most 127 bytes; a literal packet holds at most
// 127, or 128 when it takes the row's last byte.
constexpr DWORD kMaxRun = 127;
// Positions the row coder decides from one mask of equal neighbours; its
// runs and literals stay below kMaxRun.
constexpr DWORD kWindow = 64;

DownloadedFont* FindFont(DownloadedFont* from, const char* name) {
  for (DownloadedFont* node = from; node; node = node->next)
    if (std::strncmp(node->name, name, kFontNameChars) == 0) return node;
  return nullptr;
}

void FreeFont(DownloadedFont* node) {
  if (node->externalTable) GlobalFree(node->externalGlyphs);
  GlobalFree(node);
}

// How many bytes from `at` repeat row[at], not reaching `end`.
DWORD RunFrom(const BYTE* row, DWORD at, DWORD end) {
  const uint64_t repeated = 0x0101010101010101ull * row[at];
  DWORD next = at + 1;
  for (; next + 8 <= end; next += 8) {
    const uint64_t differing = LoadRowWord(row + next) ^ repeated;
    if (differing) return next + LowestSetByte(differing) - at;
  }
  while (next < end && row[next] == row[at]) ++next;
  return next - at;
}

// The first position from `at`, before `end`, whose byte equals the next one
// in the row of `count` bytes; `end` when there is none.
DWORD NextEqualPair(const BYTE* row, DWORD at, DWORD end, DWORD count) {
  for (; at + 8 <= end && at + 9 <= count; at += 8) {
    const unsigned pair = LowestZeroByte(LoadRowWord(row + at) ^ LoadRowWord(row + at + 1));
    if (pair < 8) return at + pair;
  }
  for (; at < end && at + 1 < count; ++at)
    if (row[at] == row[at + 1]) return at;
  return end;
}

// A literal packet: its control byte and `size` bytes from `bytes`.
void PutLiteral(BYTE* out, DWORD& length, const BYTE* bytes, DWORD size) {
  if (out) {
    out[length] = BYTE(size - 1);
    std::memcpy(out + length + 1, bytes, size);
  }
  length += 1 + size;
}

// A run packet: `size` copies of `value`.
void PutRun(BYTE* out, DWORD& length, BYTE value, DWORD size) {
  if (out) {
    out[length] = BYTE(1 - int(size));
    out[length + 1] = value;
  }
  length += 2;
}

// Codes the packet that starts at `i` of the row of `count` bytes; answers
// how many row bytes it took.
DWORD PutPacket(BYTE* out, DWORD& length, const BYTE* row, DWORD i, DWORD count) {
  const DWORD end = std::min<DWORD>(count, i + kMaxRun);
  if (i + 1 == count) {  // a last single byte
    PutLiteral(out, length, row + i, 1);
    return 1;
  }
  if (row[i] == row[i + 1]) {
    const DWORD run = RunFrom(row, i, end);
    PutRun(out, length, row[i], run);
    return run;
  }
  DWORD literal = NextEqualPair(row, i + 1, end, count) - i;
  if (i + literal + 1 == count) ++literal;  // the row's last byte joins the literal
  PutLiteral(out, length, row + i, literal);
  return literal;
}

// Codes the packets from `i` that the equal-neighbour bits of the window
// from `i` decide, the same as PutPacket would; answers where the next packet
// starts, `i` itself when the first packet may reach past the window. The
// row needs kWindow + 1 bytes from `i`. Text-like rows are short runs back to
// back: each ends at the next byte that differs from its neighbour, found by
// clearing one bit and counting trailing zeros, with no branch on its length.
DWORD PutWindowPackets(BYTE* out, DWORD& codedLength, const BYTE* row, DWORD i) {
  const uint64_t equal = EqualNeighbourMask(row + i);
  // Positions from the next packet on whose byte differs from its neighbour;
  // none left means a run that may go on past the window.
  uint64_t ends = ~equal;
  // Held apart from the caller's count, which the output bytes could alias.
  DWORD length = codedLength;
  DWORD at = 0;
  while (at < kWindow && ends) {
    const DWORD last = DWORD(std::countr_zero(ends));
    if (last > at) {  // a run, to the first byte that differs from the next
      PutRun(out, length, row[i + at], last + 1 - at);
      ends &= ends - 1;
      at = last + 1;
    } else {
      const uint64_t pairsAfter = equal >> at >> 1;
      if (!pairsAfter) break;  // the literal may go on past the window
      const DWORD literal = DWORD(std::countr_zero(pairsAfter)) + 1;
      PutLiteral(out, length, row + i + at, literal);
      at += literal;
      ends &= ~uint64_t(0) << at;
    }
  }
  codedLength = length;
  return i + at;
}

}  // namespace

int EmitComment(RenderContext* context, const char* text) {
  if (!text) return -1;
  const size_t length = std::strlen(text);
  if (length > 0xFFFF) return -1;
  return PclxlOperatorWriter(OutputOf(context))
      .UbyteArray(kCommentData, WORD(length), reinterpret_cast<const BYTE*>(text))
      .Op(kComment);
}

int EmitBeginPage(RenderContext* context, WORD mediaSource, WORD mediaSize, float customWidth, float customHeight) {
  PclxlOperatorWriter writer(OutputOf(context));
  writer.Ubyte(kOrientation, 0);
  if (!(mediaSource & kMediaNotEnumerated)) writer.Ubyte(kMediaSource, BYTE(mediaSource));
  if (!(mediaSize & kMediaNotEnumerated))
    writer.Ubyte(kMediaSize, BYTE(mediaSize));
  else
    writer.Real32Xy(kCustomMediaSize, customWidth, customHeight).Ubyte(kCustomMediaSizeUnits, 1);
  return writer.Op(kBeginPage);
}

int EmitPassThrough(RenderContext* context, DWORD blockSize, const BYTE* block) {
  if (!context || !block || blockSize < 2) return -1;
  WORD count = 0;
  std::memcpy(&count, block, 2);
  if (count == 0 || count > blockSize - 2) return -1;
  const BYTE header[] = {kPassThrough, kDataLength, BYTE(count), BYTE(count >> 8), 0, 0};
  auto* state = context->outputState;
  if (OutBytes(state, sizeof header, header) != int(sizeof header)) return -1;
  return OutBytes(state, count, block + 2) == count ? count : -1;
}

int EmitBeginImage(RenderContext* context, BYTE colorMapping, BYTE colorDepth, WORD sourceWidth, WORD sourceHeight,
                   WORD destinationWidth, WORD destinationHeight) {
  return PclxlOperatorWriter(OutputOf(context))
      .Ubyte(kColorMapping, colorMapping)
      .Ubyte(kColorDepth, colorDepth)
      .Uint16(kSourceWidth, sourceWidth)
      .Uint16(kSourceHeight, sourceHeight)
      .Uint16Xy(kDestinationSize, destinationWidth, destinationHeight)
      .Op(kBeginImage);
}

int EmitReadImage(RenderContext* context, WORD startLine, WORD blockHeight, BYTE compressMode, BYTE padBytesMultiple,
                  DWORD dataLength) {
  PclxlOperatorWriter writer(OutputOf(context));
  writer.Uint16(kStartLine, startLine).Uint16(kBlockHeight, blockHeight).Ubyte(kCompressMode, compressMode);
  if (padBytesMultiple != 4) writer.Ubyte(kPadBytesMultiple, padBytesMultiple);
  if (writer.Op(kReadImage) != 0) return -1;
  return PutDataLength(OutputOf(context), dataLength);
}

int EmitBeginFontHeader(RenderContext* context, WORD nameLength, const BYTE* name) {
  return PclxlOperatorWriter(OutputOf(context))
      .UbyteArray(kFontName, nameLength, name)
      .Ubyte(kFontFormat, 0)
      .Op(kBeginFontHeader);
}

int EmitReadFontHeader(RenderContext* context, WORD length, const BYTE* data) {
  return PclxlOperatorWriter(OutputOf(context))
      .Uint16(kFontHeaderLength, length)
      .OpWithData(kReadFontHeader, length, data);
}

int EmitReadChar(RenderContext* context, WORD charCode, DWORD dataSize, const BYTE* data) {
  return PclxlOperatorWriter(OutputOf(context))
      .Uint16(kCharCode, charCode)
      .Uint32(kCharDataSize, dataSize)
      .OpWithData(kReadChar, dataSize, data);
}

int EmitRemoveFont(RenderContext* context, WORD nameLength, const BYTE* name) {
  return PclxlOperatorWriter(OutputOf(context)).UbyteArray(kFontName, nameLength, name).Op(kRemoveFont);
}

int EmitSetFont(RenderContext* context, WORD nameLength, const BYTE* name, float charSize, WORD symbolSet) {
  if (!context || !name) return -1;
  TextStateCache& text = context->pclxl.graphics.text;
  const size_t stored = nameLength < sizeof text.fontName ? nameLength : sizeof text.fontName - 1;
  const bool sameName = std::strlen(text.fontName) == stored && std::memcmp(text.fontName, name, stored) == 0;
  if (!text.unknown && text.charSize == charSize && text.symbolSet == symbolSet && sameName) return 0;
  text.charSize = charSize;
  text.symbolSet = symbolSet;
  std::memcpy(text.fontName, name, stored);
  text.fontName[stored] = 0;
  return PclxlOperatorWriter(OutputOf(context))
      .UbyteArray(kFontName, nameLength, name)
      .Real32(kCharSize, charSize)
      .Uint16(kSymbolSet, symbolSet)
      .Op(kSetFont);
}

WORD RleCompressRow(BYTE* out, const BYTE* row, DWORD count) {
  if (!row) return 0;
  DWORD length = 0;
  DWORD i = 0;
  while (i + kWindow + 1 <= count) {
    const DWORD next = PutWindowPackets(out, length, row, i);
    i = next != i ? next : i + PutPacket(out, length, row, i, count);
  }
  while (i < count) i += PutPacket(out, length, row, i, count);
  return WORD(length);
}

void SwapRedBlue(BYTE* pixels, DWORD pixelsPerRow, DWORD rows) {
  if (!pixels) return;
  const size_t total = size_t(pixelsPerRow) * rows;
  for (size_t i = 0; i < total; ++i) std::swap(pixels[i * 3], pixels[i * 3 + 2]);
}

bool ChooseImageCompression(const ImageBlockInfo& b, const BYTE*, BYTE* method) {
  const BYTE requested = b.requestedMethod;
  const bool special = requested == 4 || requested == 6 || requested == 7 || requested == 8;
  const bool rgb24 = b.pixelFormat == 4 && b.bitsPerPixel == 24;
  const bool eightBit = b.bitsPerPixel == 8 && (b.pixelFormat == 3 || b.pixelFormat == 10 || b.pixelFormat == 11);
  const bool jpegFormat = rgb24 || (b.bitsPerPixel == 8 && (b.pixelFormat == 3 || b.pixelFormat == 10));
  const bool oneBitIndexed = b.bitsPerPixel == 1 && (b.pixelFormat == 10 || b.pixelFormat == 11);
  BYTE chosen = 1;
  if (!b.hasSource || !special || b.dataSize < 1024)
    chosen = 1;
  else if (requested == 6)
    chosen = oneBitIndexed ? 6 : 1;
  else if (requested == 4 && jpegFormat && b.paintMode == 2 && b.rop == 0xCC)
    chosen = 4;
  else if ((requested == 4 || requested == 8) && (rgb24 || eightBit))
    chosen = 8;
  else
    chosen = oneBitIndexed ? 7 : 1;
  if (method) *method = chosen;
  return chosen == 1;
}

int FindOrAddDownloadedFont(RenderContext* context, BYTE kind, bool externalTable, WORD tableSize, const char* name,
                            bool* alreadyPresent) {
  if (!context || !name) return -1;
  PclxlContextState& fonts = context->pclxl;
  DownloadedFont* previous = nullptr;
  for (DownloadedFont* node = fonts.downloadedFonts; node; previous = node, node = node->next) {
    if (std::strncmp(node->name, name, kFontNameChars) != 0) continue;
    if (previous) {
      previous->next = node->next;
      node->next = fonts.downloadedFonts;
      fonts.downloadedFonts = node;
    }
    if (alreadyPresent) *alreadyPresent = true;
    return 0;
  }
  auto* node = static_cast<DownloadedFont*>(GlobalAlloc(GPTR, sizeof(DownloadedFont)));
  if (!node) return -1;
  if (externalTable) {
    node->externalGlyphs = static_cast<WORD*>(GlobalAlloc(GPTR, size_t(tableSize) * sizeof(WORD)));
    if (!node->externalGlyphs) {
      GlobalFree(node);
      return -1;
    }
    node->externalTable = 1;
    node->capacity = tableSize;
  } else {
    node->capacity = kInlineGlyphSlots;
  }
  std::strncpy(node->name, name, kFontNameChars);
  node->kind = kind;
  node->next = fonts.downloadedFonts;
  fonts.downloadedFonts = node;
  ++fonts.downloadedFontCount;
  if (alreadyPresent) *alreadyPresent = false;
  return 0;
}

int RemoveDownloadedFont(RenderContext* context, const char* name) {
  if (!context || !name) return -1;
  PclxlContextState& fonts = context->pclxl;
  DownloadedFont** link = &fonts.downloadedFonts;
  while (*link && std::strncmp((*link)->name, name, kFontNameChars) != 0) link = &(*link)->next;
  DownloadedFont* node = *link;
  if (!node) return -1;
  *link = node->next;
  const auto length = WORD(std::strlen(node->name));
  const int written = EmitRemoveFont(context, length, reinterpret_cast<const BYTE*>(node->name));
  --fonts.downloadedFontCount;
  fonts.downloadedFontBytes -= node->bytes;
  FreeFont(node);  // unlinked either way: the printer's copy goes with the page or the job
  return written;
}

int GlyphSlotFor(WORD glyphId, WORD* slot, const char* name, bool* alreadyDownloaded, DownloadedFont* first) {
  *alreadyDownloaded = false;
  DownloadedFont* node = name ? FindFont(first, name) : nullptr;
  if (!node) return 0;
  WORD* table = node->externalTable ? node->externalGlyphs : node->inlineGlyphs;
  for (WORD i = 0; i < node->glyphCount; ++i) {
    if (table[i] != glyphId) continue;
    *slot = i;
    *alreadyDownloaded = true;
    return 0;
  }
  if (node->glyphCount >= node->capacity) return 0;  // full: no slot
  table[node->glyphCount] = glyphId;
  *slot = node->glyphCount++;
  return 0;
}

void FreeDownloadedFonts(RenderContext* context) {
  if (!context) return;
  PclxlContextState& fonts = context->pclxl;
  while (DownloadedFont* node = fonts.downloadedFonts) {
    fonts.downloadedFonts = node->next;
    FreeFont(node);
  }
  fonts.downloadedFontCount = 0;
  fonts.downloadedFontBytes = 0;
}

}  // namespace Qvpf
