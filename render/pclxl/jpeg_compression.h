// True-colour and grey images offered to the printer as one baseline JPEG
// block, compressed through the job's raster temp file. Whatever does not
// pay or fails is left to the ordinary image path.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;
struct RasterState;
struct ImageRecord;
struct ImageBlockState;

inline constexpr int kJpegQuality = 83;
inline constexpr DWORD kJpegOutputBufferBytes = 4096;

// JpegCompressBand results.
enum JpegResult : WORD {
  kJpegCompressed = 0,
  kJpegNotSmaller = 3,
  kJpegTempFileFailed = 5,
  kJpegArgumentMissing = 16,
  kJpegReadBackShort = 0x1005,
};

// 1 with the record's JPEG state 4: the image went out as JPEG (the caller
// writes EndImage); 1 with any other state: nothing was written, the
// caller sends the image the ordinary way; -1: the output failed.
int SendJpegImage(RenderContext* context, ImageRecord& record, ImageBlockState& blockState, const BYTE* pixels);

// Compresses `rows` rows of `width` pixels (blue-green-red triples for
// pixel format 4, else grey bytes) in `data`; on success `data` and
// `length` hold the JPEG stream, the pixel format becomes 5 and the JPEG
// state 4.
WORD JpegCompressBand(RasterState* rasterState, BYTE* pixelFormat, BYTE bits, DWORD width, DWORD rows, BYTE* jpegState,
                      DWORD* length, BYTE* data);

}  // namespace Qvpf
