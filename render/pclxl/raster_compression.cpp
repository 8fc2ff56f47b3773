// The ReadImage blocks of one image.
#include "render/pclxl/raster_compression.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include "render/context/render_context.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/row_words.h"

namespace Qvpf {
namespace {

constexpr DWORD kDeltaMaxReplace = 8;
constexpr DWORD kDeltaOffsetInline = 31;
constexpr DWORD kDeltaOffsetStep = 255;
constexpr DWORD kRowLengthMax = 0xFFFF;

// The run-length coder sends a pair of equal bytes as a run of its own, so a
// single byte between pairs costs two: at worst four bytes for three.
DWORD RunLengthBound(DWORD rowBytes) { return rowBytes + rowBytes / 3 + 2; }

// Either code keeps a row's length in 16 bits (the delta-row length field,
// the run-length coder's count); rows that could pass it go out raw.
DWORD RowCodeBound(WORD mode, DWORD rowBytes) {
  return mode == kBlockDeltaRow ? DeltaRowBound(rowBytes) : RunLengthBound(rowBytes);
}

// The first position from `at` where the row differs from the seed, or the
// row's end; equal stretches are passed eight bytes at a time.
DWORD NextDifference(const BYTE* row, const BYTE* seed, DWORD at, DWORD rowBytes) {
  for (; at + 8 <= rowBytes; at += 8) {
    const uint64_t difference = LoadRowWord(row + at) ^ LoadRowWord(seed + at);
    if (difference) return at + LowestSetByte(difference);
  }
  while (at < rowBytes && row[at] == seed[at]) ++at;
  return at;
}

// How many bytes from `at`, which differs, differ from the seed before the
// first equal one, at most eight.
DWORD DifferingRun(const BYTE* row, const BYTE* seed, DWORD at, DWORD rowBytes) {
  // The lowest zero byte of the difference is the first equal byte.
  if (at + 8 <= rowBytes) return LowestZeroByte(LoadRowWord(row + at) ^ LoadRowWord(seed + at));
  DWORD count = 1;
  while (count < kDeltaMaxReplace && at + count < rowBytes && row[at + count] != seed[at + count]) ++count;
  return count;
}

StreamCompression StreamModeOf(WORD mode) {
  if (mode == kBlockDeltaRow) return kStreamDeltaRow;
  return mode == kBlockRunLength ? kStreamRunLength : kStreamNone;
}

int SendBlock(RenderContext* context, const ImageBlockState& state, WORD mode, const BYTE* data, DWORD bytes) {
  if (EmitReadImage(context, WORD(state.startLine), WORD(state.blockRows), StreamModeOf(mode), 4, bytes) != 0) return 0;
  return OutBytes(context->outputState, bytes, data) == int(bytes) ? 1 : 0;
}

// Fills and sends each block from the state's buffers; the first block
// that does not shrink sends the whole image raw.
int SendBlocks(RenderContext* context, DWORD rowBytes, DWORD rows, DWORD rowsPerBlock, ImageBlockState& state,
               WORD mode, const BYTE* pixels, const BYTE* seed, const BYTE* padCode) {
  const DWORD padded = DWORD(state.paddedRowBytes);
  for (DWORD remaining = rows; remaining > 0; remaining -= DWORD(state.blockRows)) {
    state.startLine = LONG(rows - remaining);
    state.blockRows = LONG(std::min(remaining, rowsPerBlock));
    state.rawBlockBytes = state.blockRows * LONG(padded);
    DWORD coded = 0;
    // Raw rows are needed only while they may still be sent.
    const bool keepRaw = mode == kBlockUncompressed || state.startLine == 0;
    for (LONG r = 0; r < state.blockRows; ++r) {
      const size_t line = size_t(state.startLine) + r;
      const BYTE* row = pixels + line * rowBytes;
      if (keepRaw) std::memcpy(state.rawBlock + size_t(r) * padded, row, rowBytes);
      BYTE* out = state.compressedBlock + coded;
      if (mode == kBlockDeltaRow) {
        // The seed is the row before, zero for the image's first.
        const DWORD length = EncodeDeltaRow(row, line ? row - rowBytes : seed, rowBytes, out + 2);
        out[0] = BYTE(length);
        out[1] = BYTE(length >> 8);
        coded += length + 2;
      } else if (mode == kBlockRunLength) {
        const WORD length = RleCompressRow(out, row, rowBytes);
        std::memcpy(out + length, padCode, state.padCodeLength);
        coded += length + state.padCodeLength;
      }
    }
    state.compressedBlockBytes = LONG(coded);
    if (state.startLine == 0 && coded >= DWORD(state.rawBlockBytes)) mode = kBlockUncompressed;
    state.compressMode = mode;
    const bool sendRaw = mode == kBlockUncompressed;
    if (!SendBlock(context, state, mode, sendRaw ? state.rawBlock : state.compressedBlock,
                   sendRaw ? DWORD(state.rawBlockBytes) : coded))
      return 0;
  }
  return 1;
}

}  // namespace

GlobalBytes ZeroedBytes(SIZE_T count) { return GlobalBytes(static_cast<BYTE*>(GlobalAlloc(GPTR, count ? count : 1))); }

DWORD DeltaRowBound(DWORD rowBytes) { return rowBytes + (rowBytes + kDeltaMaxReplace - 1) / kDeltaMaxReplace; }

DWORD EncodeDeltaRow(const BYTE* row, const BYTE* seed, DWORD rowBytes, BYTE* out) {
  // A row like its seed, the usual case on a page, is found by one compare.
  if (std::memcmp(row, seed, rowBytes) == 0) return 0;
  DWORD length = 0;
  DWORD last = 0;
  for (DWORD i = NextDifference(row, seed, 0, rowBytes); i < rowBytes; i = NextDifference(row, seed, i, rowBytes)) {
    const DWORD count = DifferingRun(row, seed, i, rowBytes);
    const DWORD offset = i - last;
    out[length++] = BYTE((count - 1) << 5 | std::min(offset, kDeltaOffsetInline));
    if (offset >= kDeltaOffsetInline) {
      DWORD more = offset - kDeltaOffsetInline;
      for (; more >= kDeltaOffsetStep; more -= kDeltaOffsetStep) out[length++] = 0xFF;
      out[length++] = BYTE(more);
    }
    std::memcpy(out + length, row + i, count);
    length += count;
    i += count;
    last = i;
  }
  return length;
}

int PrepareImageBlocks(RenderContext* context, DWORD rowBytes, DWORD rows, ImageBlockState& state, const BYTE* pixels) {
  if (!context || !pixels || rowBytes == 0 || rows == 0) return 0;
  const DWORD pad = rowBytes % 4 ? 4 - rowBytes % 4 : 0;
  const DWORD padded = rowBytes + pad;
  state.padBytes = WORD(pad);
  state.paddedRowBytes = LONG(padded);
  WORD mode = state.compressMode;
  if (mode != kBlockUncompressed && RowCodeBound(mode, rowBytes) > kRowLengthMax) mode = kBlockUncompressed;
  BYTE padCode[4] = {};
  const BYTE zeros[4] = {};
  state.padCodeLength = mode == kBlockRunLength && pad ? RleCompressRow(padCode, zeros, pad) : 0;

  const ULONGLONG total = ULONGLONG(rows) * padded;
  // A row longer than a block still goes out, as a block of its own.
  const DWORD rowsPerBlock = total > kMaxImageBlockBytes ? std::max<DWORD>(kMaxImageBlockBytes / padded, 1) : rows;
  GlobalBytes raw = ZeroedBytes(SIZE_T(rowsPerBlock) * padded);
  if (!raw) return 0;
  const DWORD rowCodeBytes =
      mode == kBlockDeltaRow ? 2 + DeltaRowBound(rowBytes) : RunLengthBound(rowBytes) + state.padCodeLength;
  GlobalBytes compressed = mode == kBlockUncompressed ? nullptr : ZeroedBytes(SIZE_T(rowsPerBlock) * rowCodeBytes);
  GlobalBytes seed = ZeroedBytes(rowBytes);
  if (!compressed || !seed) mode = kBlockUncompressed;
  state.rawBlock = raw.get();
  state.compressedBlock = compressed.get();
  const int sent = SendBlocks(context, rowBytes, rows, rowsPerBlock, state, mode, pixels, seed.get(), padCode);
  state.rawBlock = nullptr;
  state.compressedBlock = nullptr;
  return sent;
}

}  // namespace Qvpf
