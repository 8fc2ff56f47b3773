// The ReadImage blocks of one image: rows padded to four bytes, cut into
// blocks of at most 350,000 bytes, each sent raw, run-length (PackBits) or
// delta-row coded. Whether coding pays is decided once, on the first block.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <memory>

#include <win/windows.h>

#include "framework/base/local_memory.h"

namespace Qvpf {

struct RenderContext;

inline constexpr DWORD kMaxImageBlockBytes = 350000;

// The block state's compress modes, and the CompressMode values of the
// stream they go out as.
enum BlockCompression : WORD { kBlockUncompressed = 0, kBlockDeltaRow = 1, kBlockRunLength = 2 };
enum StreamCompression : BYTE { kStreamNone = 0, kStreamRunLength = 1, kStreamJpeg = 2, kStreamDeltaRow = 3 };

struct ImageBlockState {
  LONG cursorX;
  LONG cursorY;
  BYTE colorMapping;
  BYTE colorSpace;
  BYTE colorDepth;
  WORD compressMode;
  LONG startLine;
  LONG blockRows;
  LONG paddedRowBytes;
  LONG rawBlockBytes;
  LONG compressedBlockBytes;
  WORD padBytes;
  WORD padCodeLength;
  BYTE* rawBlock;
  BYTE* compressedBlock;
};

// A zero-filled fixed block of global memory (at least one byte).
using GlobalBytes = UniqueGlobal<BYTE>;
GlobalBytes ZeroedBytes(SIZE_T count);

// The delta-row code of `row` against `seed` into `out`, which holds at
// least DeltaRowBound(rowBytes) bytes; its length.
DWORD EncodeDeltaRow(const BYTE* row, const BYTE* seed, DWORD rowBytes, BYTE* out);
// The longest code a row of `rowBytes` can take.
DWORD DeltaRowBound(DWORD rowBytes);

// Writes every ReadImage block of the image's `rows` rows of `rowBytes`
// bytes in the block state's compress mode: 1 done, 0 when the raw block
// cannot be had or the output fails.
int PrepareImageBlocks(RenderContext* context, DWORD rowBytes, DWORD rows, ImageBlockState& state, const BYTE* pixels);

}  // namespace Qvpf
