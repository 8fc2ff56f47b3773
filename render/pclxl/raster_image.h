// Raster images: a source surface's pixels sent as a PCL XL image (24-bit
// colour, 8-bit grey, indexed with a palette, or 1-bit black and white),
// compressed as the job's image method allows, and the job's raster state
// with the list of image bands held back for a later, two-pass conversion.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

#include "render/pclxl/raster_compression.h"
#include "render/pclxl/temp_file_state.h"

namespace Qvpf {

struct RenderContext;
struct ImageReductionInfo;

// imageMethod of the raster state.
enum ImageMethod : BYTE { kImagesUncompressed = 1, kImagesJpeg = 4, kImagesRowCoded = 7 };
// pixelFormat of an image record.
enum ImagePixelFormat : BYTE {
  kPixelGray8 = 3,
  kPixelRgb24 = 4,
  kPixelJpeg = 5,
  kPixelGrayPalette = 10,
  kPixelColorPalette = 11,
};
enum ImageSourceKind : BYTE { kNoSourceSurface = 1, kFromSurface = 2 };
enum JpegState : BYTE { kJpegNone = 1, kJpegData = 4 };

inline constexpr BYTE kColorMappingDirect = 0;
inline constexpr BYTE kColorMappingIndexed = 1;
inline constexpr BYTE kColorSpaceGray = 1;
inline constexpr BYTE kColorSpaceRgb = 2;
inline constexpr BYTE kPaletteDepth8 = 2;
inline constexpr BYTE kEndImageOperator = 0xB2;
// Images at most this size on either side are never turned.
inline constexpr WORD kRotationMinimumSide = 64;

struct RasterState {
  TempFileState tempFile;  // the JPEG compressor's scratch file
  BYTE imageMethod;
};

// The colour modules' record of the image series being held.
struct ImageSeriesRecord {
  WORD marker;
  WORD bitsPerPixel;
  LONG firstWidth;
  LONG widthToMatch;
  LONG firstHeight;
  LONG heightToMatch;
};

struct BandClipCopy {
  LONG destination[4];  // left, top, right, bottom as the caller gave them
  ULONG clipId;
  RECTL bounds;
  BYTE dComplexity;
  BYTE fComplexity;
  BYTE* clipPath;
  LONG clipPathBytes;
  LONG clipPathRecords;
};

struct ImageRecord {
  float destinationLeft;
  float destinationTop;
  float scale[6];
  WORD sourceWidth;
  WORD sourceHeight;
  BYTE sourceKind;
  BYTE pixelFormat;
  BYTE paletteDepth;
  WORD paletteEntries;
  WORD paletteBytes;
  BYTE* palette;
  BYTE bitsPerComponent;
  BYTE jpegState;
  DWORD totalPixelBytes;
  LONG destinationWidth;
  LONG destinationHeight;
};

struct ImageBand {
  ImageBand* next;
  BandClipCopy clip;
  ImageRecord record;
  HGLOBAL pixelBlock;
  BYTE* pixels;  // while the block is locked
  ImageBand* previous;
};

struct ImageBandList {
  ImageSeriesRecord series;
  LONG count;
  ImageBand* first;
  ImageBand* last;
};

// Makes the job's raster state and band list for the image method (device
// value 330: 0 uncompressed, 2 JPEG, any other run-length and delta-row
// coding): 0, -2 out of memory, -1 when the temp file cannot be set up; on
// failure both outputs are null.
int CreateRasterState(RasterState** rasterState, RenderContext* context, ImageBandList** imageBandList, WORD method,
                      HMODULE module);
// Frees the context's colour class, raster state (deleting its temp file)
// and band list (every band with its pixels); each pointer is cleared.
void ReleaseRasterState(RenderContext& context);

// Sends the source rectangle as an image into the destination rectangle;
// `scale` is six floats or null. TRUE also when there is no source surface
// (nothing is drawn); FALSE on bad input, memory or output failure.
BOOL EmitImage(RenderContext* context, SURFOBJ* source, SIZEL sourceSize, POINTL sourcePoint,
               const RECTL* destinationRect, XLATEOBJ* translate, const float* scale, CLIPOBJ* clip,
               const ImageReductionInfo* reductionInfo, bool plainCopy);
// Sends a black-and-white source as a 1-bit image with a two-entry palette.
BOOL SendMonoImage(RenderContext* context, SURFOBJ* source, SIZEL sourceSize, POINTL sourcePoint,
                   const RECTL* destinationRect, XLATEOBJ* translate, const float* scale, CLIPOBJ* clip,
                   const ImageReductionInfo* reductionInfo);

// The ReadImage blocks of an image whose BeginImage is written, from its
// converted pixels (true-colour ones turned red-green-blue in place first),
// as the job's image method codes them; EndImage.
bool WriteImageBlocks(RenderContext* context, const ImageRecord& record, ImageBlockState& block, BYTE* pixels);
bool EndImage(RenderContext* context);

// Held image bands: taken over from the caller (whose pointers are cleared),
// sent from the front by EmitStoredBands.
int StoreImageBand(ImageBandList* bandList, CLIPOBJ* clip, const RECTL* destinationRect, const ImageRecord& record,
                   BYTE** pixels, HGLOBAL* handle);
int CopyBandClip(const RECTL* destinationRect, CLIPOBJ* clip, BandClipCopy* clipCopy);
// Only the first or the last band can go: 0, or -1.
int ReleaseBandBuffer(ImageBandList* bandList, ImageBand* band, bool freePixels);
int LockBandPixels(ImageBand* band, BYTE** pixels, HGLOBAL* handle);
int UnlockBandPixels(ImageBand* band, BYTE* pixels, HGLOBAL handle);
// 1 when every held band was sent (or none was held), 0 on failure.
int EmitStoredBands(RenderContext* context);
// Sends the held bands (with the colour modules' conversion when
// `withModule`): 0, or -1 after dropping every held band.
int FlushPendingRaster(RenderContext* context, int withModule);

}  // namespace Qvpf
