// Raster images.
#include "render/pclxl/raster_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "framework/base/local_memory.h"
#include "render/context/device_setting.h"
#include "render/context/render_context.h"
#include "render/pclxl/color_processing.h"
#include "render/pclxl/drawing_checks.h"
#include "render/pclxl/drawing_clip.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/image_reduction.h"
#include "render/pclxl/jpeg_compression.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/page_operators.h"
#include "render/pclxl/path_writer.h"
#include "render/pclxl/raster_pixels.h"

namespace Qvpf {
namespace {

// Sends surfaces to the printer as PCL XL images. EmitImage fills an ImageRecord, converts the
// pixels and their colours, and either passes them to SendImage or, when the colour module wants
// the whole series, holds them as a band. FlushPendingRaster later converts the held bands and
// sends them through the same SendImage, each under its copied clip. Pixel blocks have one owner
// at a time: a LockedPixels while they are worked on, the band while they are held. SendMonoImage
// is a shorter way for two-colour images, which are not held.
constexpr LONG kMaxImageSide = 0xFFFF;
constexpr LONG kQuarterTurn = 90;
constexpr LONG kQuarterTurnBack = 270;

// Without raster state images go out uncompressed.
BYTE ImageMethodOf(const RenderContext& context) {
  return context.rasterState ? context.rasterState->imageMethod : BYTE(kImagesUncompressed);
}

// The record's placement from the destination rectangle: false when a side
// passes what an image can say (16 bits).
bool SetUpRecord(const RECTL& destination, SIZEL sourceSize, const float* scale, const ImageReductionInfo* reduction,
                 ImageRecord& record, BYTE& flipFlags) {
  // A rectangle whose right lies left of its left, or whose bottom lies above its top, asks for a
  // mirrored image. The record gets an upright placement, and the flags pass the mirroring to the
  // pixel conversion.
  flipFlags = BYTE((destination.right < destination.left ? kFlipHorizontal : 0) |
                   (destination.bottom < destination.top ? kFlipVertical : 0));
  record.destinationLeft = float(std::min(destination.left, destination.right));
  record.destinationTop = float(std::min(destination.top, destination.bottom));
  // Widened to 64 bits before subtracting: from -2000000000 to 2000000000 is 4000000000, which a
  // LONG cannot hold.
  const LONGLONG width = std::llabs(LONGLONG(destination.right) - destination.left);
  const LONGLONG height = std::llabs(LONGLONG(destination.bottom) - destination.top);
  if (width > kMaxImageSide || height > kMaxImageSide || sourceSize.cx > kMaxImageSide || sourceSize.cy > kMaxImageSide)
    return false;
  record.destinationWidth = LONG(width);
  record.destinationHeight = LONG(height);
  if (scale) std::copy_n(scale, 6, record.scale);
  // An active reduction sends fewer pixels than the source has; the destination size stays the
  // same.
  const SIZEL sent =
      reduction && reduction->active ? SIZEL{reduction->reducedWidth, reduction->reducedHeight} : sourceSize;
  // A negative size passes the limit test above and becomes 0 here, which HasArea then reports as
  // nothing to draw.
  record.sourceWidth = WORD(std::max<LONG>(sent.cx, 0));
  record.sourceHeight = WORD(std::max<LONG>(sent.cy, 0));
  record.sourceKind = kFromSurface;
  record.jpegState = kJpegNone;
  return true;
}

// Callers treat an image without area as done: they answer TRUE and write nothing.
bool HasArea(const ImageRecord& record) {
  return record.sourceWidth && record.sourceHeight && record.destinationWidth && record.destinationHeight;
}

bool IsIndexed(const ImageRecord& record) {
  return record.pixelFormat == kPixelColorPalette || record.pixelFormat == kPixelGrayPalette;
}
bool IsGray(const ImageRecord& record) {
  return record.pixelFormat == kPixelGray8 || record.pixelFormat == kPixelGrayPalette;
}

// The stream's depth codes are 0, 1 and 2 for 1, 4 and 8 bits a component.
BYTE ColorDepthOf(BYTE bitsPerComponent) {
  if (bitsPerComponent >= 8) return 2;
  return bitsPerComponent == 4 ? 1 : 0;
}

// Bits a pixel takes in a row. An indexed pixel has one component, its index, so the component
// depth is the pixel depth.
int RowBitsOf(const ImageRecord& record) {
  if (record.pixelFormat == kPixelGray8) return 8;
  if (record.pixelFormat == kPixelRgb24) return 24;
  return record.bitsPerComponent;
}

// The translate's colours (0x00RRGGBB) as blue-green-red triples, one entry
// for every index the pixels can hold: a printer takes an indexed image only
// with a palette of exactly that size, so entries the translate lacks are
// black.
bool BuildPalette(const XLATEOBJ* translate, int bits, ImageRecord& record, BYTE* palette) {
  if (!translate || !translate->pulXlate || translate->cEntries == 0) return false;
  // 4 bits give 16 entries in 48 bytes, 8 bits give 256 entries in 768 bytes; the caller's buffer
  // must hold that many.
  const ULONG count = 1u << bits;
  std::memset(palette, 0, size_t(count) * 3);
  // Entries of the translate beyond what the pixels can index are left out.
  for (ULONG i = 0; i < std::min<ULONG>(translate->cEntries, count); ++i) {
    const ULONG color = translate->pulXlate[i];
    palette[i * 3] = BYTE(color);
    palette[i * 3 + 1] = BYTE(color >> 8);
    palette[i * 3 + 2] = BYTE(color >> 16);
  }
  record.paletteDepth = 8;
  record.paletteEntries = WORD(count);
  record.paletteBytes = WORD(count * 3);
  // The record only borrows the buffer, so it must not be kept longer than the caller's array.
  record.palette = palette;
  return true;
}

int EmitColorSpaceOf(RenderContext* context, const ImageRecord& record, BYTE colorSpace) {
  if (!IsIndexed(record)) return EmitSetColorSpace(context, colorSpace);
  // The palette is swapped in place from blue first to red first, so this may run only once for a
  // record. A grey palette has one byte an entry and nothing to swap.
  if (colorSpace == kColorSpaceRgb) SwapRedBlue(record.palette, record.paletteEntries, 1);
  return EmitSetColorSpacePalette(context, colorSpace, kPaletteDepth8, SHORT(record.paletteBytes), record.palette);
}

// BeginImage, the blocks and EndImage.
bool WriteImage(RenderContext* context, const ImageRecord& record, ImageBlockState& block, BYTE* pixels) {
  // The chain stops at the first failure, so EndImage is not written after a block that failed.
  return EmitBeginImage(context, block.colorMapping, block.colorDepth, record.sourceWidth, record.sourceHeight,
                        WORD(record.destinationWidth), WORD(record.destinationHeight)) == 0 &&
         WriteImageBlocks(context, record, block, pixels) && EndImage(context);
}

// On a page whose images are turned, a large image goes out a quarter turn
// clockwise from the cursor (-(top + height), left) of the turned page; the
// pixels are then the rotation buffer's. False when it stays upright.
bool TurnForPage(RenderContext* context, ImageRecord& record, BYTE*& pixels, POINTL& cursor) {
  // Both sides have to be above the minimum; a long but narrow image stays upright.
  if (!context->drawingChecks.imageRotation || record.sourceWidth <= kRotationMinimumSide ||
      record.sourceHeight <= kRotationMinimumSide)
    return false;
  const int bits = RowBitsOf(record);
  BYTE* turned = nullptr;
  if (RotateImageQuarter(record.sourceWidth, record.sourceHeight, LONG(RowBytesOf(record.sourceWidth, bits)), bits,
                         pixels, &turned, ContextRotationBuffer(*context)) != 0)
    return false;
  pixels = turned;
  // Worked out before the sides are swapped, since it needs the upright height: left 100, top 200
  // and height 50 give the cursor (-250, 100).
  cursor = POINTL{-(LONG(record.destinationTop) + record.destinationHeight), LONG(record.destinationLeft)};
  // After a quarter turn the old height runs along the rows, so the source and destination sizes
  // have to change places together.
  std::swap(record.sourceWidth, record.sourceHeight);
  std::swap(record.destinationWidth, record.destinationHeight);
  return true;
}

// Sends converted pixels (blue-green-red for direct colour) as the record
// says, through JPEG when the job allows it and the image is a plain copy;
// an upright JPEG image takes its pixels to a worker thread.
bool SendImage(RenderContext* context, ImageRecord& record, LockedPixels& owned, bool plainCopy) {
  BYTE* pixels = owned.get();
  POINTL cursor = {LONG(record.destinationLeft), LONG(record.destinationTop)};
  // Comes first because it may replace the pixels, the cursor and the record's sizes, all of which
  // are read below.
  const bool turned = TurnForPage(context, record, pixels, cursor);
  if (turned && EmitSetPageRotation(context, kQuarterTurn) != 0) return false;
  const BYTE colorSpace = IsGray(record) ? kColorSpaceGray : kColorSpaceRgb;
  ImageBlockState block{};
  block.cursorX = cursor.x;
  block.cursorY = cursor.y;
  block.colorMapping = IsIndexed(record) ? kColorMappingIndexed : kColorMappingDirect;
  block.colorSpace = colorSpace;
  block.colorDepth = ColorDepthOf(record.bitsPerComponent);
  const BYTE method = ImageMethodOf(*context);
  bool sent = false;
  if (method == kImagesJpeg && plainCopy) {
    // A turned image has its pixels in the context's rotation buffer, not in the block that could
    // be given away, so it is not queued.
    const int queued = turned ? 0 : QueueJpegImage(context, record, block, owned);
    // Above 0 the image has been queued and nothing is left to send here; below 0 it failed; 0
    // means it must be sent on this thread.
    if (queued != 0) return queued > 0;
    if (SendJpegImage(context, record, block, pixels) < 0) return false;
    // The JPEG sender sets this state when the image went out as JPEG. Otherwise the image falls
    // through to the plain blocks below, uncompressed because the compress mode is still 0.
    sent = record.jpegState == kJpegData && EndImage(context);
  }
  if (record.jpegState != kJpegData) {
    if (EmitSetCursor(context, cursor) != 0 || EmitColorSpaceOf(context, record, colorSpace) != 0) return false;
    // Grey images, grey palettes included, are run-length coded; colour images, indexed ones
    // included, are delta-row coded. This is only the wish: the block writer may still fall back
    // to raw rows.
    if (method == kImagesRowCoded) block.compressMode = IsGray(record) ? kBlockRunLength : kBlockDeltaRow;
    sent = WriteImage(context, record, block, pixels);
  }
  // 90 and 270 degrees make a full turn, which brings the page back to where it was for the next
  // drawing.
  return sent && (!turned || EmitSetPageRotation(context, kQuarterTurnBack) == 0);
}

// With freePixels false the pixel block stays with whoever owns it. A pixel pointer in the band
// means the block is still locked and has to be unlocked before it is freed.
void FreeBand(ImageBand* band, bool freePixels) {
  GlobalFree(band->clip.clipPath);
  if (freePixels && band->pixelBlock) {
    if (band->pixels) GlobalUnlock(band->pixelBlock);
    GlobalFree(band->pixelBlock);
  }
  GlobalFree(band);
}

// Each release takes the first band off the list, so the loop ends when the list is empty; a null
// list is accepted.
void DropHeldBands(ImageBandList* bandList) {
  while (bandList && bandList->first) ReleaseBandBuffer(bandList, bandList->first, true);
}

// The copied clip of a held band, as it was when the band was drawn.
BOOL ApplyBandClip(RenderContext* context, const BandClipCopy& copy) {
  CLIPOBJ clip{};
  clip.iUniq = copy.clipId;
  clip.rclBounds = copy.bounds;
  clip.iDComplexity = copy.dComplexity;
  clip.iFComplexity = copy.fComplexity;
  const RECTL bounds{copy.destination[0], copy.destination[1], copy.destination[2], copy.destination[3]};
  // The CLIPOBJ built here has no engine path behind it, so a complex clip takes its shape from
  // the copied records. For the other kinds the path is null.
  const ClipPathCopy path{reinterpret_cast<PATHDATA*>(copy.clipPath), DWORD(copy.clipPathBytes),
                          DWORD(copy.clipPathRecords)};
  return ApplyDrawingClip(context, &clip, &bounds, copy.clipPath ? &path : nullptr);
}

// The band's pixels go with it, and are freed with the band or the image.
bool SendHeldBand(RenderContext* context, ImageBand& band) {
  BYTE* bits = nullptr;
  HGLOBAL handle = nullptr;
  if (LockBandPixels(&band, &bits, &handle) != 0) return false;
  LockedPixels pixels(handle, bits);
  // The pixels now belong to the local owner. Clearing both fields keeps the later release of the
  // band from freeing the block a second time.
  band.pixelBlock = nullptr;
  band.pixels = nullptr;
  if (EmitSetRop(context, kSourceCopyRop) != 0 || !ApplyBandClip(context, band.clip)) return false;
  // Only true-colour images are held, so the pixels go out as 24-bit ones.
  band.record.pixelFormat = kPixelRgb24;
  return SendImage(context, band.record, pixels, true);
}

// True-colour pixels through the job's colour processing (its image flags
// set when the drawing began), in place; a grey result makes the record a
// grey image of one byte a pixel, its rows packed at the block's start. An
// image held for the colour module is converted when its series is flushed.
bool ConvertImagePixels(RenderContext& context, ImageRecord& record, BYTE* pixels) {
  ColorProcessingState* state = context.colorProcessing;
  // A held image passes unchanged here, as does one in a job without colour processing.
  if (!state || (state->imageFlags & kImageHold)) return true;
  const DWORD rowBytes = RowBytesOf(record.sourceWidth, 24);
  int result = kColourResult;
  for (LONG y = 0; y < LONG(record.sourceHeight); ++y) {
    BYTE* row = pixels + size_t(y) * rowBytes;
    result =
        ConvertImageColors(state, row, row, LONG(record.sourceWidth), 1, nullptr, nullptr, 0, kPixelRgb24, 24, false);
    // Grey rows close up towards the start: with 300-byte rows of 100 pixels, row 2 moves from
    // offset 600 to 200. Going from the top down, a row lands only on space already converted. Row
    // 0 moves onto itself, which memmove permits.
    if (result == kGreyResult)
      std::memmove(pixels + size_t(y) * record.sourceWidth, row, record.sourceWidth);
    else if (result != kColourResult)
      return false;
  }
  // The last row's result stands for the whole image. One byte a pixel instead of three leaves a
  // third of the size.
  if (result == kGreyResult) {
    record.pixelFormat = kPixelGray8;
    record.totalPixelBytes /= 3;
  }
  return true;
}

// A palette image's colours through the job's colour processing: its
// palette is converted, a grey result making it a grey palette of one byte
// an entry. Such an image is never held.
bool ConvertPaletteColors(RenderContext& context, ImageRecord& record, int bits) {
  ColorProcessingState* state = context.colorProcessing;
  if (!state) return true;
  BYTE* palette = record.palette;
  // No pixels are passed: the indexes stay as they are and only the colours they point to are
  // converted, in place.
  const int result = ConvertImageColors(state, nullptr, nullptr, LONG(record.sourceWidth), LONG(record.sourceHeight),
                                        palette, palette, record.paletteEntries, kPixelColorPalette, bits, false);
  if (result == kGreyResult) {
    record.pixelFormat = kPixelGrayPalette;
    // One byte an entry now, so 256 entries shrink from 768 bytes to 256.
    record.paletteBytes = record.paletteEntries;
  }
  return result == kColourResult || result == kGreyResult;
}

// The image as one band of the series the colour module converts whole.
bool HoldImage(RenderContext& context, CLIPOBJ* clip, const RECTL& destination, const ImageRecord& record,
               LockedPixels& pixels) {
  // Storing a band requires a clip. A zeroed CLIPOBJ has the complexity DC_TRIVIAL and so stands
  // for no clipping.
  CLIPOBJ trivial{};
  // The pointer is read before Release, which gives up the ownership.
  BYTE* bits = pixels.get();
  HGLOBAL handle = pixels.Release();
  if (StoreImageBand(context.imageBandList, clip ? clip : &trivial, &destination, record, &bits, &handle) == 0)
    return true;
  // Storing clears the pointer and the handle only when it succeeds, so after a failure they are
  // still valid and go back to the owner that will free them.
  pixels = LockedPixels(handle, bits);
  return false;
}

}  // namespace

// Answers 0, -2 when memory runs out and -1 for other failures; on failure both outputs are null
// or untouched.
int CreateRasterState(RasterState** rasterState, RenderContext* /*context*/, ImageBandList** imageBandList, WORD method,
                      HMODULE module) {
  if (!rasterState || !imageBandList) return -1;
  *rasterState = nullptr;
  *imageBandList = nullptr;
  // Both blocks are zero-filled, which makes the band list an empty one, and both are freed on any
  // early return until they are handed over at the end.
  UniqueGlobal<RasterState> state(static_cast<RasterState*>(GlobalAlloc(GPTR, sizeof(RasterState))));
  UniqueGlobal<ImageBandList> bands(static_cast<ImageBandList*>(GlobalAlloc(GPTR, sizeof(ImageBandList))));
  if (!state || !bands) return -2;
  if (ResetTempFileState(&state->tempFile, false, module) != 0) return -1;
  // 0 is uncompressed, 2 is JPEG, and any other value selects row coding.
  state->imageMethod = method == 0 ? kImagesUncompressed : method == 2 ? kImagesJpeg : kImagesRowCoded;
  *rasterState = state.release();
  *imageBandList = bands.release();
  return 0;
}

// Pointers are cleared as their blocks are freed, so a second call finds nothing to do.
void ReleaseRasterState(RenderContext& context) {
  GlobalFree(context.imageColorClass);
  context.imageColorClass = nullptr;
  if (RasterState* state = context.rasterState) {
    // An open handle or a name left behind is enough for the temporary file to need deleting.
    if (state->tempFile.file != INVALID_HANDLE_VALUE || state->tempFile.fileName[0] != 0)
      DeleteTempFile(&state->tempFile);
    GlobalFree(state);
    context.rasterState = nullptr;
  }
  // The bands have to go before the list that links them.
  DropHeldBands(context.imageBandList);
  GlobalFree(context.imageBandList);
  context.imageBandList = nullptr;
}

BOOL EmitImage(RenderContext* context, SURFOBJ* source, SIZEL sourceSize, POINTL sourcePoint,
               const RECTL* destinationRect, XLATEOBJ* translate, const float* scale, CLIPOBJ* clip,
               const ImageReductionInfo* reductionInfo, bool plainCopy) {
  if (!context || !destinationRect) return FALSE;
  // No source means nothing to draw, which counts as success.
  if (!source) return TRUE;
  ImageRecord record{};
  BYTE flipFlags = 0;
  if (!SetUpRecord(*destinationRect, sourceSize, scale, reductionInfo, record, flipFlags)) return FALSE;
  if (!HasArea(record)) return TRUE;
  const int bits = SurfaceBitsPerPixel(*source);
  // Surfaces of 1 to 8 bits stay indexed; deeper ones are converted to 24-bit pixels, so their
  // component depth is capped at 8.
  record.pixelFormat = bits >= 1 && bits <= 8 ? kPixelColorPalette : kPixelRgb24;
  record.bitsPerComponent = BYTE(std::min(bits, 8));
  record.totalPixelBytes = RowBytesOf(record.sourceWidth, ConvertedBits(bits, kKeepColors)) * record.sourceHeight;
  HGLOBAL handle = nullptr;
  BYTE* converted =
      ConvertPixels(source, sourceSize, sourcePoint, translate, kKeepColors, &handle, reductionInfo, flipFlags);
  if (!converted) return FALSE;
  // From here on each return frees the pixels unless they have been handed on.
  LockedPixels pixels(handle, converted);
  BYTE palette[kPaletteBytes];
  if (record.pixelFormat == kPixelColorPalette && !BuildPalette(translate, bits, record, palette)) return FALSE;
  const int layout = record.pixelFormat == kPixelRgb24 ? kLayoutRgb : kLayoutIndexed;
  // Runs before the colour conversion, so the check sees the drawing's own colours and not the
  // converted ones.
  if (CheckDrawingColors(context->imageColorClass, &context->drawingChecks.summary, context, pixels.get(),
                         record.sourceWidth, record.sourceHeight, record.palette, record.paletteEntries, layout,
                         RowBitsOf(record)) != 0)
    return FALSE;
  if (record.pixelFormat == kPixelRgb24 && !ConvertImagePixels(*context, record, pixels.get())) return FALSE;
  if (record.pixelFormat == kPixelColorPalette && !ConvertPaletteColors(*context, record, bits)) return FALSE;
  // The format is tested again because the conversion may have made the image grey. A held image
  // writes nothing now; it waits in the band list for FlushPendingRaster.
  if (record.pixelFormat == kPixelRgb24 && context->colorProcessing &&
      (context->colorProcessing->imageFlags & kImageHold))
    return HoldImage(*context, clip, *destinationRect, record, pixels) ? TRUE : FALSE;
  return SendImage(context, record, pixels, plainCopy) ? TRUE : FALSE;
}

BOOL SendMonoImage(RenderContext* context, SURFOBJ* source, SIZEL sourceSize, POINTL sourcePoint,
                   const RECTL* destinationRect, XLATEOBJ* translate, const float* scale, CLIPOBJ* /*clip*/,
                   const ImageReductionInfo* reductionInfo) {
  if (!context || !source || !destinationRect) return FALSE;
  ImageRecord record{};
  BYTE flipFlags = 0;
  if (!SetUpRecord(*destinationRect, sourceSize, scale, nullptr, record, flipFlags)) return FALSE;
  if (!HasArea(record)) return TRUE;
  // Index 1 is white unless a 1-bit source's translate says otherwise.
  BYTE palette[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};
  // Only a 1-bit source has pixels that index the translate's two entries directly; all others use
  // the black and white default.
  const bool ownColors =
      SurfaceBitsPerPixel(*source) == 1 && translate && translate->pulXlate && translate->cEntries >= 2;
  for (int i = 0; ownColors && i < 2; ++i)
    std::fill_n(palette + i * 3, 3, translate->pulXlate[i] == kRgbWhite ? 0xFF : 0);
  // A grey job's page stays grey: the two entries as grey levels.
  const bool greyJob = ReadDeviceSetting(*context, kModeSetting, kTypeWord) == 1;
  // A grey palette is one byte an entry, so the first byte of the second colour moves next to the
  // first: 00 00 00 FF FF FF becomes 00 FF, and only two bytes are sent.
  if (greyJob) palette[1] = palette[3];
  if (EmitSetColorSpacePalette(context, greyJob ? kColorSpaceGray : kColorSpaceRgb, kPaletteDepth8,
                               greyJob ? 2 : sizeof palette, palette) != 0)
    return FALSE;
  HGLOBAL handle = nullptr;
  BYTE* converted =
      ConvertPixels(source, sourceSize, sourcePoint, translate, kBlackAndWhite, &handle, reductionInfo, flipFlags);
  if (!converted) return FALSE;
  LockedPixels pixels(handle, converted);
  record.pixelFormat = kPixelColorPalette;
  record.bitsPerComponent = 1;
  ImageBlockState block{};
  block.colorMapping = kColorMappingIndexed;
  block.colorDepth = ColorDepthOf(1);
  // Two-colour rows are run-length coded when the job codes rows; for the other methods, JPEG
  // included, the zeroed block state leaves them raw.
  if (ImageMethodOf(*context) == kImagesRowCoded) block.compressMode = kBlockRunLength;
  if (EmitSetCursor(context, POINTL{LONG(record.destinationLeft), LONG(record.destinationTop)}) != 0) return FALSE;
  return WriteImage(context, record, block, pixels.get()) ? TRUE : FALSE;
}

bool WriteImageBlocks(RenderContext* context, const ImageRecord& record, ImageBlockState& block, BYTE* pixels) {
  // Direct-colour pixels arrive blue first and are swapped in place, so the same buffer must not
  // be passed twice.
  if (record.pixelFormat == kPixelRgb24) SwapRedBlue(pixels, record.sourceWidth, record.sourceHeight);
  const DWORD rowBytes = RowBytesOf(record.sourceWidth, RowBitsOf(record));
  // The block writer answers 1 for success, unlike the operator writers, which answer 0.
  return PrepareImageBlocks(context, rowBytes, record.sourceHeight, block, pixels) == 1;
}

bool EndImage(RenderContext* context) { return OutByte(OutputOf(context), kEndImageOperator) == 0; }

// Takes over the pixel block only on success, when it clears the caller's pointer and handle; on
// failure the caller still owns both.
int StoreImageBand(ImageBandList* bandList, CLIPOBJ* clip, const RECTL* destinationRect, const ImageRecord& record,
                   BYTE** pixels, HGLOBAL* handle) {
  if (!bandList || !pixels || !handle || !*handle) return -1;
  auto* band = static_cast<ImageBand*>(GlobalAlloc(GPTR, sizeof(ImageBand)));
  if (!band) return -2;
  // The band is linked at the end before it is filled, so that a failure below can undo it through
  // ReleaseBandBuffer, which accepts only the first or last band.
  band->previous = bandList->last;
  (bandList->last ? bandList->last->next : bandList->first) = band;
  bandList->last = band;
  ++bandList->count;
  if (CopyBandClip(destinationRect, clip, &band->clip) != 0) {
    // False keeps the pixel block alive, as it still belongs to the caller.
    ReleaseBandBuffer(bandList, band, false);
    return -1;
  }
  band->record = record;
  // The palette pointer refers to the caller's buffer, which the band may outlive.
  band->record.palette = nullptr;
  band->pixelBlock = *handle;
  band->pixels = *pixels;
  // A waiting band keeps its block unlocked. This also clears the pixel pointer just set, and
  // LockBandPixels fetches a new one when the band is used.
  UnlockBandPixels(band, *pixels, *handle);
  *pixels = nullptr;
  *handle = nullptr;
  return 0;
}

int CopyBandClip(const RECTL* destinationRect, CLIPOBJ* clip, BandClipCopy* clipCopy) {
  if (!destinationRect || !clip || !clipCopy) return -1;
  clipCopy->destination[0] = destinationRect->left;
  clipCopy->destination[1] = destinationRect->top;
  clipCopy->destination[2] = destinationRect->right;
  clipCopy->destination[3] = destinationRect->bottom;
  // An unknown complexity is refused, since the band could not reproduce it later.
  if (clip->iDComplexity != DC_TRIVIAL && clip->iDComplexity != DC_RECT && clip->iDComplexity != DC_COMPLEX) return -1;
  clipCopy->clipId = clip->iUniq;
  clipCopy->bounds = clip->rclBounds;
  clipCopy->dComplexity = clip->iDComplexity;
  clipCopy->fComplexity = clip->iFComplexity;
  if (clip->iDComplexity != DC_COMPLEX) return 0;
  // The band keeps the path of its clip: by the time it is sent the
  // engine's clip may be another.
  const std::unique_ptr<PATHOBJ, EnginePathDeleter> path(CLIPOBJ_ppoGetPath(clip));
  DWORD bytes = 0, records = 0;
  // The path is measured first so that one block of the right size can take all its records. A
  // complex clip without a path or with an empty one fails.
  if (!path || !MeasurePathObject(path.get(), &bytes, &records) || bytes == 0) return -1;
  UniqueGlobal<BYTE> block(static_cast<BYTE*>(GlobalAlloc(GPTR, bytes)));
  if (!block || !FlattenPathObject(path.get(), block.get(), bytes, records)) return -1;
  // The band owns the copied path from here, and FreeBand releases it.
  clipCopy->clipPath = block.release();
  clipCopy->clipPathBytes = LONG(bytes);
  clipCopy->clipPathRecords = LONG(records);
  return 0;
}

// Only a band at either end of the list is accepted. With a single band both ends become null.
int ReleaseBandBuffer(ImageBandList* bandList, ImageBand* band, bool freePixels) {
  if (!bandList || !band || !bandList->first || (band != bandList->first && band != bandList->last)) return -1;
  if (band == bandList->first) bandList->first = band->next;
  if (band == bandList->last) bandList->last = band->previous;
  if (band->next) band->next->previous = band->previous;
  if (band->previous) band->previous->next = band->next;
  // The band is freed only after its neighbours are joined, because its links are read for that.
  FreeBand(band, freePixels);
  --bandList->count;
  return 0;
}

int LockBandPixels(ImageBand* band, BYTE** pixels, HGLOBAL* handle) {
  if (!band || !pixels || !handle || !band->pixelBlock) return -1;
  // A band that is already locked gives out the pointer it has, so the block is not locked a
  // second time.
  if (!band->pixels) band->pixels = static_cast<BYTE*>(GlobalLock(band->pixelBlock));
  *pixels = band->pixels;
  *handle = band->pixelBlock;
  return band->pixels ? 0 : -1;
}

int UnlockBandPixels(ImageBand* band, BYTE* pixels, HGLOBAL handle) {
  if (!band || !pixels || !handle) return -1;
  GlobalUnlock(handle);
  // A null pointer marks the block as unlocked, which makes the next LockBandPixels lock it again.
  band->pixels = nullptr;
  return 0;
}

// Sends bands in the order they were stored and answers 1 when none is left, 0 on failure.
int EmitStoredBands(RenderContext* context) {
  if (!context) return 0;
  ImageBandList* bandList = context->imageBandList;
  while (bandList && bandList->first) {
    // After a failure this band and the later ones stay in the list; FlushPendingRaster drops
    // them.
    if (!SendHeldBand(context, *bandList->first)) return 0;
    // The sent band no longer has a pixel block, so this frees only its clip path and the band
    // itself.
    ReleaseBandBuffer(bandList, bandList->first, true);
  }
  return 1;
}

int FlushPendingRaster(RenderContext* context, int withModule) {
  if (!context) return -1;
  // Nothing held is a success, so this can be called before any drawing.
  if (!context->imageBandList || !context->imageBandList->first) return 0;
  // Without colour processing the held bands go out as they are.
  ColorProcessingState* state = context->colorProcessing;
  // The two calls report success differently: the conversion with 0, the sending with 1. Nothing
  // is sent if the conversion fails.
  if ((!state || ConvertHeldBands(state, context->imageBandList, withModule) == 0) && EmitStoredBands(context) == 1)
    return 0;
  // Bands left over from a failed series are thrown away, so that a later flush does not send
  // them.
  DropHeldBands(context->imageBandList);
  return -1;
}

}  // namespace Qvpf
