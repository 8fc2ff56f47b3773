// The reduction of true-colour images to the device's image resolution:
// SendBitmap prepares it, the pixel conversion hands it every converted row
// and takes the reduced rows, each an area average of the source pixels it
// covers, at most 16 source rows held at a time.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

#include "render/pclxl/raster_pixels.h"

namespace Qvpf {

// The raster operation that copies the source.
inline constexpr BYTE kSourceCopyRop = 0xCC;

struct RenderContext;

inline constexpr WORD kReductionAreaAverage = 1;
inline constexpr int kReductionRows = 16;
// A reduced pixel never covers more source pixels a side than this.
inline constexpr WORD kMaxReductionFactor = 14;
inline constexpr WORD kFullWeight = 256;

// One reduced column or row: the source pixels first..last it covers, the
// two end pixels weighed in 1/256 (every pixel between them weighs 256).
struct StretchEntry {
  WORD first;
  WORD firstWeight;
  WORD last;
  WORD lastWeight;
};
static_assert(sizeof(StretchEntry) == 8);

struct ImageReduction {
  WORD kind;
  WORD sourceWidth;
  WORD sourceHeight;
  WORD reducedWidth;
  WORD reducedHeight;
  WORD xResolution;
  WORD yResolution;
  WORD targetResolution;
  LockedPixels sourceRows[kReductionRows];  // 24-bit, allocated on first use
  WORD bufferedRows;
  LockedPixels outputRow;
  WORD outputRowIndex;  // the next reduced row to produce
  WORD rowsTaken;
  LockedPixels reducedRows[kReductionRows];  // the buffered rows, reduced across
  LockedPixels columnTable;
  LockedPixels rowTable;
};

// The reduced size equals the source size when no reduction is done.
struct ImageReductionInfo {
  DWORD active;
  ImageReduction* reduction;
  LONG reducedWidth;
  LONG reducedHeight;
};

// True when the image is to be reduced: a 16, 24 or 32-bit source copied
// (ROP3 0xCC), the reduction switched on with a target resolution, and a
// destination that needs fewer pixels at that resolution than the source
// has. The state may be left in the info also when false: the caller frees
// it with ReleaseImageReduction.
BOOL PrepareImageReduction(RenderContext* context, ImageReductionInfo* info, SURFOBJ* source,
                           const RECTL* destinationRect, BYTE rop3, LONG sourceWidth, LONG sourceHeight);
BOOL ComputeScaledSize(WORD sourceWidth, WORD sourceHeight, WORD destinationWidth, WORD destinationHeight,
                       WORD* reducedWidth, WORD* reducedHeight, const ImageReduction* reduction);
// False (the image goes unreduced) when the sizes are not a reduction of
// at most the factor 14 or a table cannot be had.
BOOL BuildStretchTable(ImageReduction* reduction, WORD sourceWidth, WORD sourceHeight, WORD reducedWidth,
                       WORD reducedHeight);
// A table of `sourceCount` zero-filled entries of which the first
// `reducedCount` are used; empty when there are fewer sources than reduced.
LockedPixels AllocStretchTable(WORD sourceCount, WORD reducedCount);

// Takes the next source row (24-bit): the bytes of a finished reduced row
// (then in the output row), 0 while more rows are needed, -1 when 16 rows
// are already held or memory runs out.
int ReduceImageRow(ImageReduction* reduction, const BYTE* sourceRow, DWORD rowBytes, int bitsPerPixel);
void ReduceRowColumns(ImageReduction* reduction, int bitsPerPixel);
void AverageBufferedRows(ImageReduction* reduction, int bitsPerPixel);
// Frees every row and both tables; the state itself stays.
void FreeImageReduction(ImageReduction* reduction);
// Frees the info's state and clears the info.
void ReleaseImageReduction(ImageReductionInfo* info);

// The Euclidean length of (a, b) in single precision.
float VectorLength(float a, float b);

}  // namespace Qvpf
