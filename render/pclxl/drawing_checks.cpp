// The colour checks of what a drawing is about to put on the page.
#include "render/pclxl/drawing_checks.h"

#include <algorithm>
#include <cstring>

#include "render/context/render_context.h"
#include "render/pclxl/raster_pixels.h"

namespace Qvpf {

namespace {

// Examines the pixels of a drawing for colour and turns images for rotated pages.
// CheckDrawingColors drives the first job: while the face is undecided it sends the pixels through
// the grey test that fits their layout, records a colour face in the context, then hands the same
// pixels to CollectBitmapColors, which passes them on to AddPaletteColor. The face's colour mode
// and the summary's collecting flag carry over from drawing to drawing, so the pixel work falls
// away once both are settled. RotateImageQuarter is independent of this and reuses a block kept in
// the context.
constexpr DWORD kFaceBeingFilled = kJobStarted | kOutputBegun | kSheetOpen;
constexpr DWORD kColorFace = 2;

DWORD Pack(const BYTE* rgb) { return DWORD(rgb[0]) << 16 | DWORD(rgb[1]) << 8 | rgb[2]; }

bool IsExactGray(const BYTE* rgb) { return rgb[0] == rgb[1] && rgb[1] == rgb[2]; }

bool PassesGrayTest(const BYTE* rgb, int test) {
  return test == kExactGray ? IsExactGray(rgb) : IsNearGray(rgb[0], rgb[1], rgb[2]);
}

// The result names the test that was passed, so a caller can tell exactly grey pixels from those
// that are grey within the tolerance.
DWORD AllGrayResult(int test) { return test == kExactGray ? kAllGrayExact : kAllGrayTolerant; }

bool IsIndexedDepth(int bits) { return bits == 1 || bits == 4 || bits == 8; }

// Rounds up to whole bytes, with no padding to a wider boundary: 3 pixels of 4 bits are 12 bits,
// and (12 + 7) / 8 gives 2 bytes.
LONG IndexedRowBytes(LONG width, int bits) { return (width * bits + 7) / 8; }

}  // namespace

bool IsNearGray(BYTE a, BYTE b, BYTE c) {
  if (a == b && b == c) return true;
  // The tolerance is picked by the mean in steps of 64 and tightens for the brightest quarter.
  // 100, 104, 108 has mean 104 and tolerance 5, so 99 to 109 holds it and it counts as grey. 250,
  // 252, 255 has mean 252.3 and tolerance 2, and 255 lies above 254.3, so it is a colour.
  static constexpr float kTolerance[] = {5, 5, 5, 2};
  const float mean = (float(a) + float(b) + float(c)) / 3.0f;
  const float tolerance = kTolerance[std::min(int(mean) / 64, 3)];
  return float(std::min({a, b, c})) >= mean - tolerance && float(std::max({a, b, c})) <= mean + tolerance;
}

DWORD CheckRgbRunGray(const BYTE* pixels, LONG width, LONG height, int test) {
  if (test != kExactGray && test != kTolerantGray) return kNotExamined;
  // The product is formed in 64 bits and a negative size becomes zero, so an empty run reports all
  // grey.
  const LONGLONG count = LONGLONG(std::max<LONG>(width, 0)) * std::max<LONG>(height, 0);
  for (LONGLONG index = 0; index < count; ++index)
    if (!PassesGrayTest(pixels + index * 3, test)) return kFoundColor;
  return AllGrayResult(test);
}

DWORD CheckIndexedBitmapGray(const BYTE* pixels, LONG width, LONG height, const BYTE* palette, DWORD paletteCount,
                             int bitsPerPixel, int test) {
  if (!IsIndexedDepth(bitsPerPixel) || (test != kExactGray && test != kTolerantGray)) return kNotExamined;
  // A palette that is grey throughout settles the answer without reading a pixel. A coloured entry
  // proves nothing yet, because perhaps no pixel uses it, so the pixels are then looked up.
  bool paletteGray = true;
  for (DWORD entry = 0; entry < paletteCount && paletteGray; ++entry)
    paletteGray = PassesGrayTest(palette + entry * 3, test);
  if (paletteGray) return AllGrayResult(test);
  const LONG rowBytes = IndexedRowBytes(width, bitsPerPixel);
  for (LONG y = 0; y < height; ++y) {
    const BYTE* row = pixels + LONGLONG(y) * rowBytes;
    for (LONG x = 0; x < width; ++x) {
      const DWORD index = RowPixel(row, x, bitsPerPixel);
      // A pixel beyond the palette has no colour to look at.
      if (index < paletteCount && !PassesGrayTest(palette + index * 3, test)) return kFoundColor;
    }
  }
  return AllGrayResult(test);
}

int AddPaletteColor(FaceColorSummary* summary, DWORD rgb) {
  if (!summary) return -1;
  // A summary that has stopped collecting is no error, so callers may go on passing colours to it.
  if (summary->collecting != 1) return 0;
  rgb &= kRgbWhite;
  switch (summary->testMode) {
    case 0:
      if (rgb == kRgbWhite) return 0;
      break;
    case 1:
      if (rgb == kRgbWhite || rgb == kRgbBlack) return 0;
      break;
    case 2: {
      if (rgb == kRgbWhite) return 0;
      const BYTE parts[3] = {BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb)};
      // In this mode the exact greys share a single entry, black; white has already been left out
      // above.
      if (IsExactGray(parts)) rgb = kRgbBlack;
      break;
    }
    default: return -1;
  }
  const WORD stored = std::min<WORD>(summary->count, kSummaryColors);
  if (std::find(summary->colors, summary->colors + stored, rgb) != summary->colors + stored) return 0;
  // The count goes up before the limits are tested, so with too many colours it ends one past the
  // limit. With a limit of 4, the fifth distinct colour leaves the count at 5, is not stored and
  // stops the collecting.
  ++summary->count;
  if (summary->count > summary->limit || summary->count > kSummaryColors) {
    summary->collecting = 0;
    return 0;
  }
  summary->colors[summary->count - 1] = rgb;
  return 0;
}

int CollectBitmapColors(FaceColorSummary* summary, const BYTE* pixels, LONG width, LONG height, int bitsPerPixel,
                        const BYTE* palette) {
  if (!summary || !pixels) return -1;
  if (bitsPerPixel == 24) {
    // Both loops watch the collecting flag because AddPaletteColor clears it when there are too
    // many colours, and the remaining pixels could not change the summary after that.
    for (LONG y = 0; y < height && summary->collecting == 1; ++y)
      for (LONG x = 0; x < width && summary->collecting == 1; ++x)
        if (AddPaletteColor(summary, Pack(pixels + (LONGLONG(y) * width + x) * 3)) != 0) return -1;
    return 0;
  }
  if (!IsIndexedDepth(bitsPerPixel) || !palette) return -1;
  const LONG rowBytes = IndexedRowBytes(width, bitsPerPixel);
  for (LONG y = 0; y < height && summary->collecting == 1; ++y) {
    const BYTE* row = pixels + LONGLONG(y) * rowBytes;
    bool seen[2] = {false, false};
    for (LONG x = 0; x < width && summary->collecting == 1; ++x) {
      const DWORD index = RowPixel(row, x, bitsPerPixel);
      if (bitsPerPixel == 1) {
        // Once both colours of a one-bit row are in, the rest adds nothing.
        seen[index] = true;
        if (AddPaletteColor(summary, Pack(palette + index * 3)) != 0) return -1;
        if (seen[0] && seen[1]) break;
        continue;
      }
      if (AddPaletteColor(summary, Pack(palette + index * 3)) != 0) return -1;
    }
  }
  return 0;
}

int CheckDrawingColors(DWORD* resultOut, FaceColorSummary* summary, RenderContext* context, const BYTE* pixels,
                       LONG width, LONG height, const BYTE* palette, DWORD paletteCount, int layout, int bitsPerPixel) {
  if (!resultOut) return -1;
  *resultOut = kNotExamined;
  if (!context || !summary || !pixels) return -1;
  DWORD result = kNotExamined;
  DWORD& faceColor = context->job.pages.PageColorMode;
  // The face is tested only with all three state flags set and its colour mode still 0. Otherwise
  // the result stays kNotExamined, which is not a failure in that case.
  if ((context->job.JobState & kFaceBeingFilled) == kFaceBeingFilled && faceColor == 0) {
    const int test = context->drawingChecks.grayTolerance == 0 ? kExactGray : kTolerantGray;
    if (layout == kLayoutRgb && bitsPerPixel == 24) {
      result = CheckRgbRunGray(pixels, width, height, test);
    } else if (layout == kLayoutIndexed && IsIndexedDepth(bitsPerPixel) && palette) {
      result = CheckIndexedBitmapGray(pixels, width, height, palette, paletteCount, bitsPerPixel, test);
    }
    // Inside this block kNotExamined means that no test fitted the layout and depth, so the call
    // fails before anything is collected.
    if (result == kNotExamined) return -1;
    if (result == kFoundColor) faceColor = kColorFace;
  }
  *resultOut = result;
  if (summary->collecting != 1) return 0;
  // Without a palette CollectBitmapColors accepts 24-bit pixels alone, so indexed depths are
  // refused here unless the layout is indexed too.
  return CollectBitmapColors(summary, pixels, width, height, bitsPerPixel,
                             layout == kLayoutIndexed ? palette : nullptr);
}

int RotateImageQuarter(LONG width, LONG height, LONG stride, int bitsPerPixel, const BYTE* pixels, BYTE** out,
                       RotationBuffer* buffer) {
  static constexpr int kBytesOfBits[] = {0, 1, 2, 3, 4};
  if (!out || !buffer || !pixels || width <= 0 || height <= 0 || bitsPerPixel % 8 != 0 || bitsPerPixel < 8 ||
      bitsPerPixel > 32)
    return 1;
  const int bytes = kBytesOfBits[bitsPerPixel / 8];
  const SIZE_T needed = SIZE_T(width) * SIZE_T(height) * SIZE_T(bytes);
  HANDLE heap = buffer->heap ? buffer->heap : GetProcessHeap();
  if (buffer->capacity < needed || !buffer->block) {
    // The new block is obtained before the old one is released, so a failed allocation leaves the
    // buffer and its capacity as they were.
    auto* block = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, needed));
    if (!block) return 1;
    if (buffer->block) HeapFree(heap, 0, buffer->block);
    buffer->block = block;
    buffer->capacity = needed;
  } else {
    std::memset(buffer->block, 0, buffer->capacity);
  }
  const SIZE_T destinationRow = SIZE_T(height) * bytes;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* source = pixels + LONGLONG(y) * stride;
    // Source row y becomes column height - 1 - y, and source column x becomes row x. The rows A B
    // C and D E F (width 3, height 2) come out as D A, E B and F C.
    BYTE* column = buffer->block + SIZE_T(height - 1 - y) * bytes;
    for (LONG x = 0; x < width; ++x) std::memcpy(column + x * destinationRow, source + x * bytes, bytes);
  }
  *out = buffer->block;
  return 0;
}

RotationBuffer* ContextRotationBuffer(RenderContext& context) {
  RotationBuffer& buffer = context.drawingChecks.rotation;
  // The heap must stay the same while the buffer holds a block, since RotateImageQuarter frees the
  // old block through the heap stored here. The block stays with the buffer: callers do not free
  // it, and the next turn overwrites or replaces it.
  buffer.heap = context.heap;
  return &buffer;
}

}  // namespace Qvpf
