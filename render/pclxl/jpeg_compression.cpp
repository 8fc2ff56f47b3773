#include "render/pclxl/jpeg_compression.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstring>

#include "render/context/render_context.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/image_reduction.h"
#include "render/pclxl/jpeg_error_exit.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/path_writer.h"
#include "render/pclxl/raster_image.h"
#include "render/pclxl/raster_pixels.h"
#include "render/pclxl/temp_file_state.h"

namespace Qvpf {
namespace {

constexpr DWORD kJpegMinimumBytes = 1024;
constexpr BYTE kJpegPadBytesMultiple = 3;
constexpr BYTE kPaintFromSurface = 2;

// The library's destination manager first, so the library's pointer to it
// is the record's.
struct JpegDestination {
  jpeg_destination_mgr manager;
  DWORD total;
  RasterState* rasterState;
  LONG fileOffset;
  JOCTET* buffer;
};

JpegDestination& DestinationOf(j_compress_ptr info) { return *reinterpret_cast<JpegDestination*>(info->dest); }

void RaiseWriteError(j_compress_ptr info) {
  info->err->msg_code = JERR_FILE_WRITE;
  (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
}

// Writes `count` buffered bytes at the record's file offset.
void WriteBuffered(j_compress_ptr info, DWORD count) {
  JpegDestination& destination = DestinationOf(info);
  TempFileState* file = &destination.rasterState->tempFile;
  if (SeekTempFile(file, destination.fileOffset) < 0) RaiseWriteError(info);
  if (WriteTempFile(file, destination.buffer, count) != int(count)) RaiseWriteError(info);
  destination.fileOffset += LONG(count);
  destination.total += count;
}

void ResetBuffer(JpegDestination& destination) {
  destination.manager.next_output_byte = destination.buffer;
  destination.manager.free_in_buffer = kJpegOutputBufferBytes;
}

void JpegDestInit(j_compress_ptr info) {
  JpegDestination& destination = DestinationOf(info);
  destination.buffer = static_cast<JOCTET*>(
      (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kJpegOutputBufferBytes));
  destination.total = 0;
  ResetBuffer(destination);
}

boolean JpegDestEmpty(j_compress_ptr info) {
  WriteBuffered(info, kJpegOutputBufferBytes);
  ResetBuffer(DestinationOf(info));
  return TRUE;
}

void JpegDestTerm(j_compress_ptr info) {
  const DWORD count = DWORD(kJpegOutputBufferBytes - DestinationOf(info).manager.free_in_buffer);
  if (count > 0) WriteBuffered(info, count);
}

// The JPEG stream of the rows into the raster temp file from offset 0: its
// length in *total, or false when the library or the file failed. No object
// with a destructor lives here, as the error exit jumps across it.
bool CompressToTempFile(RasterState* rasterState, bool color, DWORD width, DWORD rows, const BYTE* pixels,
                        DWORD* total) {
  jpeg_compress_struct info{};
  JpegErrorExit error{};
  info.err = JumpingErrorManager(error);
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  auto* destination = static_cast<JpegDestination*>(
      (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(JpegDestination)));
  std::memset(destination, 0, sizeof *destination);
  destination->manager.init_destination = JpegDestInit;
  destination->manager.empty_output_buffer = JpegDestEmpty;
  destination->manager.term_destination = JpegDestTerm;
  destination->rasterState = rasterState;
  info.dest = &destination->manager;
  info.image_width = width;
  info.image_height = rows;
  info.input_components = color ? 3 : 1;
  info.in_color_space = color ? JCS_EXT_BGR : JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  info.optimize_coding = TRUE;
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const size_t rowBytes = size_t(width) * info.input_components;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<BYTE*>(pixels) + info.next_scanline * rowBytes;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  *total = destination->total;
  jpeg_destroy_compress(&info);
  return true;
}

bool IsOpenForWriting(const TempFileState& file) { return file.file != INVALID_HANDLE_VALUE && file.writable; }

// Grey-palette pixels as their grey values.
void ApplyGrayPalette(const ImageRecord& record, BYTE* pixels, DWORD count) {
  for (DWORD i = 0; i < count; ++i)
    pixels[i] = record.palette && pixels[i] < record.paletteEntries ? record.palette[pixels[i]] : 0;
}

int WriteJpegImage(RenderContext* context, const ImageRecord& record, const ImageBlockState& block, const BYTE* data,
                   DWORD length) {
  const bool written =
      EmitSetCursor(context, POINTL{block.cursorX, block.cursorY}) == 0 &&
      EmitSetColorSpace(context, block.colorSpace) == 0 &&
      EmitBeginImage(context, kColorMappingDirect, block.colorDepth, record.sourceWidth, record.sourceHeight,
                     WORD(record.destinationWidth), WORD(record.destinationHeight)) == 0 &&
      EmitReadImage(context, 0, record.sourceHeight, kStreamJpeg, kJpegPadBytesMultiple, length) == 0 &&
      OutBytes(context->outputState, length, data) == int(length);
  return written ? 1 : -1;
}

// The JPEG stream of the rows in the raster temp file, when it is shorter
// than `limit` bytes: kJpegCompressed with its length in *total.
WORD CompressBandToTempFile(RasterState* rasterState, bool color, DWORD width, DWORD rows, const BYTE* data,
                            DWORD limit, DWORD* total) {
  TempFileState& file = rasterState->tempFile;
  if (!IsOpenForWriting(file) && CreateSpoolTempFile(&file) != 0) return kJpegTempFileFailed;
  if (!CompressToTempFile(rasterState, color, width, rows, data, total)) return kJpegTempFileFailed;
  if (*total >= limit) return kJpegNotSmaller;
  return IsOpenForWriting(file) ? WORD(kJpegCompressed) : WORD(kJpegTempFileFailed);
}

WORD ReadBackBand(RasterState* rasterState, DWORD total, BYTE* data) {
  TempFileState& file = rasterState->tempFile;
  if (SeekTempFile(&file, 0) < 0) return kJpegTempFileFailed;
  return ReadTempFile(&file, data, total) == int(total) ? WORD(kJpegCompressed) : WORD(kJpegReadBackShort);
}

}  // namespace

WORD JpegCompressBand(RasterState* rasterState, BYTE* pixelFormat, BYTE /*bits*/, DWORD width, DWORD rows,
                      BYTE* jpegState, DWORD* length, BYTE* data) {
  if (!rasterState || !pixelFormat || !jpegState || !length || !data) return kJpegArgumentMissing;
  DWORD total = 0;
  WORD result = CompressBandToTempFile(rasterState, *pixelFormat == kPixelRgb24, width, rows, data, *length, &total);
  if (result == kJpegCompressed) result = ReadBackBand(rasterState, total, data);
  if (result != kJpegCompressed) return result;
  *length = total;
  *pixelFormat = kPixelJpeg;
  *jpegState = kJpegData;
  return kJpegCompressed;
}

int SendJpegImage(RenderContext* context, ImageRecord& record, ImageBlockState& blockState, const BYTE* pixels) {
  if (!context || !context->rasterState || !pixels) return 1;
  const bool color = record.pixelFormat == kPixelRgb24;
  const DWORD rowBytes = RowBytesOf(record.sourceWidth, record.bitsPerComponent * (color ? 3 : 1));
  blockState.padBytes = 0;
  blockState.paddedRowBytes = LONG(rowBytes);
  // One JPEG block holds at most what a 32-bit length can say.
  const ULONGLONG total = ULONGLONG(rowBytes) * record.sourceHeight;
  if (total > 0xFFFFFFFFull) return 1;
  const DWORD bytes = DWORD(total);
  const ImageBlockInfo info{true,
                            BYTE(color ? 24 : record.bitsPerComponent),
                            record.pixelFormat,
                            context->rasterState->imageMethod,
                            bytes,
                            kPaintFromSurface,
                            kSourceCopyRop};
  BYTE chosen = 1;
  ChooseImageCompression(info, pixels, &chosen);
  if (chosen != kImagesJpeg || bytes < kJpegMinimumBytes) return 1;
  // Any failure from here to the compressed stream leaves the image to the
  // ordinary path with nothing written and its pixels as they were: the
  // library reads them in place, and only grey-palette indices are first
  // looked up in a copy.
  GlobalBytes grey;
  if (record.pixelFormat == kPixelGrayPalette) {
    grey = ZeroedBytes(bytes);
    if (!grey) return 1;
    std::memcpy(grey.get(), pixels, bytes);
    ApplyGrayPalette(record, grey.get(), bytes);
  }
  DWORD length = 0;
  if (CompressBandToTempFile(context->rasterState, color, record.sourceWidth, record.sourceHeight,
                             grey ? grey.get() : pixels, bytes, &length) != kJpegCompressed)
    return 1;
  const GlobalBytes stream = ZeroedBytes(length);
  if (!stream || ReadBackBand(context->rasterState, length, stream.get()) != kJpegCompressed) return 1;
  if (WriteJpegImage(context, record, blockState, stream.get(), length) != 1) return -1;
  record.pixelFormat = kPixelJpeg;
  record.jpegState = kJpegData;
  return 1;
}

}  // namespace Qvpf
