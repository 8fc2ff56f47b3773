// True-colour and grey images offered to the printer as one baseline JPEG
// block, compressed through the job's raster temp file, or on a worker
// thread while the job goes on. Whatever does not pay or fails is left to
// the ordinary image path.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct RenderContext;
struct RasterState;
struct ImageRecord;
struct ImageBlockState;
class LockedPixels;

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

// The same for a true-colour image whose pixels are handed over: 1 when it
// is queued (the record's JPEG state 4, `pixels` taken). Its stream is made
// on a worker thread, and the image, EndImage included, reaches the job in
// its place before anything written after it, JPEG or raw (when the
// stream does not pay or the library fails) exactly as SendJpegImage and
// the ordinary path would send it. 0: not queued, nothing written; -1: the
// output of an image queued earlier failed.
int QueueJpegImage(RenderContext* context, ImageRecord& record, ImageBlockState& blockState, LockedPixels& pixels);
// How many images may be compressed at once beside the drawing (0: every
// image at once, in the drawing call); negative restores the processor
// count's choice.
void SetJpegWorkersForTest(int count);

// Compresses `rows` rows of `width` pixels (blue-green-red triples for
// pixel format 4, else grey bytes) in `data`; on success `data` and
// `length` hold the JPEG stream, the pixel format becomes 5 and the JPEG
// state 4.
WORD JpegCompressBand(RasterState* rasterState, BYTE* pixelFormat, BYTE bits, DWORD width, DWORD rows, BYTE* jpegState,
                      DWORD* length, BYTE* data);

}  // namespace Qvpf
