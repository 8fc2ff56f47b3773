// True-colour and grey images offered to the printer as one baseline JPEG
// block, compressed through the job's raster temp file, or on a worker thread
// while the job goes on.
#include "render/pclxl/jpeg_compression.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "render/context/render_context.h"
#include "render/pclxl/deferred_output.h"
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

// Hands the compressor the destination of its stream.
using AttachDestination = void (*)(j_compress_ptr info, void* target);

void AttachTempFile(j_compress_ptr info, void* target) {
  auto* destination = static_cast<JpegDestination*>(target);
  destination->manager.init_destination = JpegDestInit;
  destination->manager.empty_output_buffer = JpegDestEmpty;
  destination->manager.term_destination = JpegDestTerm;
  info->dest = &destination->manager;
}

// The library's own memory destination: the stream in a block it grows,
// freed with free() whatever happened.
struct MemoryStream {
  unsigned char* data;
  unsigned long size;
};

void AttachMemory(j_compress_ptr info, void* target) {
  auto* stream = static_cast<MemoryStream*>(target);
  jpeg_mem_dest(info, &stream->data, &stream->size);
}

// The JPEG stream of the rows into the destination `attach` gives: false
// when the library or the destination failed. The bytes are the same for
// every destination. No object with a destructor lives here, as the error
// exit jumps across it.
bool CompressRows(bool color, DWORD width, DWORD rows, const BYTE* pixels, AttachDestination attach, void* target) {
  jpeg_compress_struct info{};
  JpegErrorExit error{};
  info.err = JumpingErrorManager(error);
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  attach(&info, target);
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
  jpeg_destroy_compress(&info);
  return true;
}

// The JPEG stream of the rows into the raster temp file from offset 0: its
// length in *total, or false when the library or the file failed.
bool CompressToTempFile(RasterState* rasterState, bool color, DWORD width, DWORD rows, const BYTE* pixels,
                        DWORD* total) {
  JpegDestination destination{};
  destination.rasterState = rasterState;
  if (!CompressRows(color, width, rows, pixels, AttachTempFile, &destination)) return false;
  *total = destination.total;
  return true;
}

bool IsOpenForWriting(const TempFileState& file) { return file.file != INVALID_HANDLE_VALUE && file.writable; }

// Grey-palette pixels as their grey values.
void ApplyGrayPalette(const ImageRecord& record, BYTE* pixels, DWORD count) {
  for (DWORD i = 0; i < count; ++i)
    pixels[i] = record.palette && pixels[i] < record.paletteEntries ? record.palette[pixels[i]] : 0;
}

// SetCursor, SetColorSpace and BeginImage: an image's JPEG and raw forms
// start alike.
bool WriteImageStart(RenderContext* context, const ImageRecord& record, const ImageBlockState& block) {
  return EmitSetCursor(context, POINTL{block.cursorX, block.cursorY}) == 0 &&
         EmitSetColorSpace(context, block.colorSpace) == 0 &&
         EmitBeginImage(context, kColorMappingDirect, block.colorDepth, record.sourceWidth, record.sourceHeight,
                        WORD(record.destinationWidth), WORD(record.destinationHeight)) == 0;
}

bool WriteJpegBlock(RenderContext* context, const ImageRecord& record, const BYTE* data, DWORD length) {
  return EmitReadImage(context, 0, record.sourceHeight, kStreamJpeg, kJpegPadBytesMultiple, length) == 0 &&
         OutBytes(context->outputState, length, data) == int(length);
}

int WriteJpegImage(RenderContext* context, const ImageRecord& record, const ImageBlockState& block, const BYTE* data,
                   DWORD length) {
  return WriteImageStart(context, record, block) && WriteJpegBlock(context, record, data, length) ? 1 : -1;
}

// The image's raw byte count when it is offered as JPEG, else 0. Its blocks
// carry no padding.
DWORD JpegOfferBytes(RenderContext* context, const ImageRecord& record, ImageBlockState& blockState,
                     const BYTE* pixels) {
  const bool color = record.pixelFormat == kPixelRgb24;
  const DWORD rowBytes = RowBytesOf(record.sourceWidth, record.bitsPerComponent * (color ? 3 : 1));
  blockState.padBytes = 0;
  blockState.paddedRowBytes = LONG(rowBytes);
  // One JPEG block holds at most what a 32-bit length can say.
  const ULONGLONG total = ULONGLONG(rowBytes) * record.sourceHeight;
  if (total > 0xFFFFFFFFull) return 0;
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
  return chosen == kImagesJpeg && bytes >= kJpegMinimumBytes ? bytes : 0;
}

// Images compressed beside the drawing: one for each processor but the one
// that draws, at most three (each holds about 4 MB for a band of 128 rows
// across a page).
constexpr unsigned kMaxJpegWorkers = 3;
int g_jpegWorkersForTest = -1;

unsigned JpegWorkerLimit() {
  if (g_jpegWorkersForTest >= 0) return unsigned(g_jpegWorkersForTest);
  const unsigned processors = std::thread::hardware_concurrency();
  return std::min(processors > 1 ? processors - 1 : 0u, kMaxJpegWorkers);
}

struct FreeStream {
  void operator()(unsigned char* data) const { std::free(data); }
};

// A true-colour image whose JPEG stream a worker thread makes. Its pixels
// stay until the stream proves smaller; otherwise, or when the library
// fails, the image goes out raw, as it would have at once.
class QueuedJpegImage : public DeferredPiece {
 public:
  QueuedJpegImage(RenderContext* context, const ImageRecord& record, const ImageBlockState& block, LockedPixels& pixels,
                  DWORD rawBytes)
      : context_(context), record_(record), block_(block), pixels_(std::move(pixels)), rawBytes_(rawBytes) {}
  ~QueuedJpegImage() override {
    if (worker_.joinable()) worker_.join();
  }

  // Where the capture of the image's start goes.
  std::vector<BYTE>* start() { return &start_; }
  // Without a thread the stream is made at once.
  void Start() {
    try {
      worker_ = std::thread(&QueuedJpegImage::Compress, this);
    } catch (const std::system_error&) {
      Compress();
    }
  }
  bool Done() const override { return done_.load(std::memory_order_acquire); }
  bool Write() override {
    if (worker_.joinable()) worker_.join();
    if (OutBytes(context_->outputState, DWORD(start_.size()), start_.data()) != int(start_.size())) return false;
    const bool body = stream_ ? WriteJpegBlock(context_, record_, stream_.get(), length_)
                              : WriteImageBlocks(context_, record_, block_, pixels_.get());
    return body && EndImage(context_);
  }

 private:
  void Compress() {
    MemoryStream stream{};
    const bool made =
        CompressRows(true, record_.sourceWidth, record_.sourceHeight, pixels_.get(), AttachMemory, &stream);
    std::unique_ptr<unsigned char, FreeStream> held(stream.data);
    if (made && stream.size < rawBytes_) {
      stream_ = std::move(held);
      length_ = DWORD(stream.size);
      pixels_.Reset();
    }
    done_.store(true, std::memory_order_release);
  }

  RenderContext* context_;
  ImageRecord record_;
  ImageBlockState block_;
  LockedPixels pixels_;
  DWORD rawBytes_;
  std::vector<BYTE> start_;
  std::unique_ptr<unsigned char, FreeStream> stream_;
  DWORD length_ = 0;
  std::atomic<bool> done_{false};
  std::thread worker_;
};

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
  const DWORD bytes = JpegOfferBytes(context, record, blockState, pixels);
  if (bytes == 0) return 1;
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
  if (CompressBandToTempFile(context->rasterState, record.pixelFormat == kPixelRgb24, record.sourceWidth,
                             record.sourceHeight, grey ? grey.get() : pixels, bytes, &length) != kJpegCompressed)
    return 1;
  const GlobalBytes stream = ZeroedBytes(length);
  if (!stream || ReadBackBand(context->rasterState, length, stream.get()) != kJpegCompressed) return 1;
  if (WriteJpegImage(context, record, blockState, stream.get(), length) != 1) return -1;
  record.pixelFormat = kPixelJpeg;
  record.jpegState = kJpegData;
  return 1;
}

int QueueJpegImage(RenderContext* context, ImageRecord& record, ImageBlockState& blockState, LockedPixels& pixels) {
  const unsigned limit = JpegWorkerLimit();
  if (!context || !context->rasterState || !pixels || record.pixelFormat != kPixelRgb24 || limit == 0) return 0;
  // A stored page's file is sought and read where it stands: its images
  // are made at once.
  OutputState* output = context->outputState;
  if (!output || output->mode == kOutputPageStore) return 0;
  const DWORD bytes = JpegOfferBytes(context, record, blockState, pixels.get());
  DeferredOutput* deferred = DeferredOutputOf(output);
  if (bytes == 0 || !deferred) return 0;
  // At most `limit` images wait: the oldest go out first.
  if (!deferred->Write(limit - 1)) return -1;
  std::unique_ptr<QueuedJpegImage> image(new (std::nothrow)
                                             QueuedJpegImage(context, record, blockState, pixels, bytes));
  if (!image) return 0;
  deferred->OpenCapture(image->start());
  const bool started = WriteImageStart(context, record, blockState);
  deferred->CloseCapture();
  if (!started) return -1;
  image->Start();
  deferred->Queue(std::move(image));
  record.pixelFormat = kPixelJpeg;
  record.jpegState = kJpegData;
  return 1;
}

void SetJpegWorkersForTest(int count) { g_jpegWorkersForTest = count; }

}  // namespace Qvpf
