// The bodies behind the engine's bit-block transfers.
#include "render/pclxl/bitmap_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>

#include "render/context/render_context.h"
#include "render/pclxl/color_processing.h"
#include "render/pclxl/drawing_clip.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/image_reduction.h"
#include "render/pclxl/paint_source.h"
#include "render/pclxl/path_writer.h"
#include "render/pclxl/raster_image.h"
#include "render/pclxl/raster_pixels.h"

namespace Qvpf {

namespace {

constexpr ROP4 kBlackFill = 0x0000;
constexpr ROP4 kWhiteFill = 0xFFFF;
constexpr ROP4 kNothing = 0xAAAA;
constexpr ROP4 kSourceWhereMask = 0xCCAA;
constexpr ROP4 kBrushRops[] = {0x0505, 0x0A0A, 0x0F0F, 0x5050, 0x5555, 0x5A5A, 0x5F5F,
                               0xA0A0, 0xA5A5, 0xAFAF, 0xF0F0, 0xF5F5, 0xFAFA};
constexpr ROP4 kMaskedBrushRops[] = {0xAAA0, 0xAAF0};
// The ROP3s that do not use the pattern.
constexpr BYTE kPatternFreeRops[] = {0x11, 0x22, 0x33, 0x44, 0x66, 0x77, 0x88, 0x99, 0xBB, 0xCC, 0xDD, 0xEE};
constexpr BYTE kPatternCopyRop = 0xF0;
constexpr BYTE kGrayBlack = 0;
constexpr BYTE kGrayWhite = 255;
// Images drawn from a surface, the kind the colour module holds.
constexpr int kSurfaceSource = 2;

enum class BlitAction { kSolidFill, kBrushRectangle, kNothing, kNothingFlushed, kSourceImage, kEngine };

template <typename Table>
bool In(const Table& table, ROP4 value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

struct ReductionRelease {
  void operator()(ImageReductionInfo* info) const { ReleaseImageReduction(info); }
};

BlitAction ActionOf(ROP4 rop4, const SURFOBJ* mask, const BRUSHOBJ* brush) {
  rop4 &= 0xFFFF;
  if (rop4 == kBlackFill || rop4 == kWhiteFill) return BlitAction::kSolidFill;
  if (In(kBrushRops, rop4)) return BlitAction::kBrushRectangle;
  if (In(kMaskedBrushRops, rop4)) return mask ? BlitAction::kEngine : BlitAction::kBrushRectangle;
  if (rop4 == kNothing) return BlitAction::kNothingFlushed;
  if (rop4 == kSourceWhereMask && !mask && brush) return BlitAction::kNothing;
  if ((rop4 >> 8) == (rop4 & 0xFF)) return BlitAction::kSourceImage;
  return BlitAction::kEngine;
}

// The clip of a fill: a rectangle clip that cuts an unscaled destination
// is applied by cutting the rectangle (the printer is unclipped); any other
// through the printer's clip. True in `cut` for the first way.
BOOL ClipForFill(RenderContext* context, CLIPOBJ* clip, const RECTL& destination, SIZEL source, bool& cut) {
  const bool unscaled =
      destination.right - destination.left == source.cx && destination.bottom - destination.top == source.cy;
  cut = unscaled && IsRectangleOutsideClipRect(nullptr, clip, destination);
  if (cut) return ClearDrawingClip(context);
  return ApplyDrawingClip(context, clip, &destination);
}

BOOL WriteRectangle(RenderContext* context, RECTL r, CLIPOBJ* clip, bool cut) {
  if (cut) {
    const RECTL& b = clip->rclBounds;
    r = {std::max(r.left, b.left), std::max(r.top, b.top), std::min(r.right, b.right), std::min(r.bottom, b.bottom)};
    r = Normalised(r);
  }
  const POINTL corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  return EmitRectangle(context, corners) == 0;
}

// The fill's grey level through the job's colour processing, as the brush
// the printer paints with. The colour space goes first: the printer keeps a
// brush across a later SetColorSpace, so a brush set before it would print
// the unconverted level.
BOOL SelectFillBrush(RenderContext* context, BYTE level) {
  const BYTE colour[3] = {level, level, level};
  BYTE converted[3] = {level, level, level};
  const int result = context->colorProcessing
                         ? ConvertSolidColor(context->colorProcessing, 0, context, colour, converted, 1, 1, 1, 0)
                         : kGreyResult;
  if (result != kGreyResult && result != kColourResult) return FALSE;
  if (result == kGreyResult) {
    EmitSetColorSpace(context, kColorSpaceGray);
    EmitSetBrushGray(context, converted[0]);
    return TRUE;
  }
  EmitSetColorSpace(context, kColorSpaceRgb);
  EmitSetBrushRgb(context, converted[2], converted[1], converted[0]);
  return TRUE;
}

BOOL SolidFill(RenderContext* context, CLIPOBJ* clip, RECTL destination, SIZEL source, ROP4 rop4) {
  if (FlushPendingRaster(context, 1) != 0) return FALSE;
  destination = Normalised(destination);
  bool cut = false;
  if (!ClipForFill(context, clip, destination, source, cut)) return FALSE;
  if (!SelectFillBrush(context, rop4 == kBlackFill ? kGrayBlack : kGrayWhite)) return FALSE;
  EmitSetNullPen(context);
  EmitSetFillMode(context, kFillEvenOdd);
  if (EmitSetRop(context, kPatternCopyRop) != 0 || EmitSetPaintTxMode(context, 0) != 0 ||
      EmitSetSourceTxMode(context, 0) != 0)
    return FALSE;
  return WriteRectangle(context, destination, clip, cut);
}

BOOL BrushRectangle(RenderContext* context, CLIPOBJ* clip, RECTL destination, SIZEL source, BRUSHOBJ* brush,
                    const POINTL* brushOrigin, ROP4 rop4) {
  if (FlushPendingRaster(context, 1) != 0) return FALSE;
  destination = Normalised(destination);
  bool cut = false;
  if (!ClipForFill(context, clip, destination, source, cut)) return FALSE;
  const POINTL origin = brushOrigin ? *brushOrigin : POINTL{0, 0};
  if (!SelectPaintSource(context, kSelectBrush, &origin, brush, &rop4)) return FALSE;
  if (EmitSetNullPen(context) != 0 || EmitSetFillMode(context, kFillEvenOdd) != 0) return FALSE;
  return WriteRectangle(context, destination, clip, cut);
}

BOOL EngineFallback(RenderContext* context, SURFOBJ* destination, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip,
                    XLATEOBJ* translate, RECTL* destinationRect, RECTL* sourceRect, POINTL* sourcePoint,
                    POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4, ULONG kind,
                    COLORADJUSTMENT* colorAdjustment, ULONG stretchMode) {
  if (FlushPendingRaster(context, 1) != 0) return FALSE;
  if (kind == kBlitStretch || kind == kBlitStretchRop)
    return EngStretchBltROP(destination, source, mask, clip, translate, colorAdjustment, brushOrigin, destinationRect,
                            sourceRect, maskPoint, stretchMode, brush, rop4);
  return EngBitBlt(destination, source, mask, clip, translate, destinationRect, sourcePoint, maskPoint, brush,
                   brushOrigin, rop4);
}

bool IsBlackOrWhite(ULONG colour) {
  colour &= 0xFFFFFF;
  return colour == kRgbBlack || colour == kRgbWhite;
}

// A pixel's colour through the translation: a palette entry for indexed
// pixels, the translated value for direct ones.
ULONG PixelColour(const BYTE* row, LONG x, int bits, XLATEOBJ* translate) {
  const ULONG value = RowPixel(row, x, bits);
  return translate ? XLATEOBJ_iXlate(translate, value) : value;
}

// The source rectangle cut to the bitmap; false when nothing is left.
bool CutToSurface(const SURFOBJ& source, POINTL& origin, SIZEL& size) {
  if (origin.x < 0) size.cx += origin.x, origin.x = 0;
  if (origin.y < 0) size.cy += origin.y, origin.y = 0;
  size.cx = std::min(size.cx, source.sizlBitmap.cx - origin.x);
  size.cy = std::min(size.cy, source.sizlBitmap.cy - origin.y);
  return size.cx > 0 && size.cy > 0;
}

// An unscaled image is cut to a rectangular clip when the job asks for it.
void CropToClip(const CLIPOBJ& clip, POINTL& origin, SIZEL& size, RECTL& destination) {
  const RECTL& b = clip.rclBounds;
  if (b.left >= destination.left) {
    const LONG by = b.left - destination.left;
    origin.x += by, destination.left += by, size.cx -= by;
  }
  if (b.top >= destination.top) {
    const LONG by = b.top - destination.top;
    origin.y += by, destination.top += by, size.cy -= by;
  }
  if (b.right <= destination.right) {
    const LONG by = destination.right - b.right;
    size.cx -= by, destination.right -= by;
  }
  if (b.bottom <= destination.bottom) {
    const LONG by = destination.bottom - b.bottom;
    size.cy -= by, destination.bottom -= by;
  }
}

}  // namespace

BOOL IsBlackWhiteSource(SURFOBJ* source, POINTL sourcePoint, XLATEOBJ* translate, BRUSHOBJ* brush, BYTE rop3,
                        LONG width, LONG height) {
  if ((rop3 != 0xB8 && rop3 != 0xE2) || !brush || brush->iSolidColor == kNotSolid || !source || !source->pvScan0)
    return FALSE;
  const int bits = SurfaceBitsPerPixel(*source);
  if (bits == 1) {
    return translate && translate->pulXlate && translate->cEntries >= 2 && IsBlackOrWhite(translate->pulXlate[0]) &&
           IsBlackOrWhite(translate->pulXlate[1]);
  }
  if (bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return FALSE;
  for (LONG y = 0; y < height; ++y) {
    const BYTE* row = static_cast<const BYTE*>(source->pvScan0) + LONGLONG(sourcePoint.y + y) * source->lDelta;
    for (LONG x = 0; x < width; ++x)
      if (!IsBlackOrWhite(PixelColour(row, sourcePoint.x + x, bits, translate))) return FALSE;
  }
  return TRUE;
}

BOOL SendBitmap(RenderContext* context, CLIPOBJ* clip, SURFOBJ* source, SIZEL sourceSize, POINTL sourcePoint,
                RECTL destinationRect, XLATEOBJ* translate, BRUSHOBJ* brush, const POINTL* brushOrigin, ULONG,
                BYTE rop3) {
  if (source) {
    if (!translate && source->iBitmapFormat != BMF_24BPP) return FALSE;
    // Nothing of the source lies on the bitmap: nothing to draw.
    if (!CutToSurface(*source, sourcePoint, sourceSize)) return TRUE;
    // The colour module's series is settled before anything of this image
    // is written: held pictures flushed now write their own clip and ROP.
    // A flush that fails has dropped them; this image still goes out.
    if (context->colorProcessing)
      PrepareImageColorFlags(context->colorProcessing, context->imageBandList, context, sourceSize.cx, sourceSize.cy,
                             SurfaceBitsPerPixel(*source), kSurfaceSource, rop3);
  }
  const bool blackWhite = IsBlackWhiteSource(source, sourcePoint, translate, brush, rop3, sourceSize.cx, sourceSize.cy);
  if (EmitSetRop(context, rop3) != 0) return FALSE;
  const bool plainCopy = rop3 == kSourceCopyRop;
  if (brush && !std::count(std::begin(kPatternFreeRops), std::end(kPatternFreeRops), rop3)) {
    const POINTL origin = brushOrigin ? *brushOrigin : POINTL{0, 0};
    if (!SelectPaintSource(context, kSelectBrush, &origin, brush, nullptr)) return FALSE;
  } else if (EmitSetPaintTxMode(context, 0) != 0 || EmitSetSourceTxMode(context, context->engineBand ? 1 : 0) != 0) {
    return FALSE;
  }
  // The image keeps the destination's orientation (mirrored or upside
  // down); the clip takes its normalised rectangle.
  const RECTL normalised = Normalised(destinationRect);
  if (!ApplyDrawingClip(context, clip, &normalised)) return FALSE;
  const bool unscaled = sourceSize.cx == std::abs(destinationRect.right - destinationRect.left) &&
                        sourceSize.cy == std::abs(destinationRect.bottom - destinationRect.top);
  if (context->jobSettings.Setting29253On && clip && clip->iDComplexity == DC_RECT && unscaled &&
      destinationRect.left <= destinationRect.right && destinationRect.top <= destinationRect.bottom) {
    CropToClip(*clip, sourcePoint, sourceSize, destinationRect);
    if (sourceSize.cx <= 0 || sourceSize.cy <= 0) return TRUE;
  }
  // A true-colour image is sent at the device's image resolution when the
  // job asks for it; tables that cannot be had leave it unreduced.
  ImageReductionInfo reduction{0, nullptr, sourceSize.cx, sourceSize.cy};
  const std::unique_ptr<ImageReductionInfo, ReductionRelease> releaseReduction(&reduction);
  if (PrepareImageReduction(context, &reduction, source, &destinationRect, rop3, sourceSize.cx, sourceSize.cy) &&
      !BuildStretchTable(reduction.reduction, WORD(sourceSize.cx), WORD(sourceSize.cy), WORD(reduction.reducedWidth),
                         WORD(reduction.reducedHeight))) {
    reduction.active = 0;
    reduction.reducedWidth = sourceSize.cx;
    reduction.reducedHeight = sourceSize.cy;
  }
  const LONG destinationWidth = std::abs(destinationRect.right - destinationRect.left);
  const LONG destinationHeight = std::abs(destinationRect.bottom - destinationRect.top);
  const float scale[6] = {
      destinationWidth ? float(reduction.reducedWidth) / float(destinationWidth) : 0.0f,    0.0f, 0.0f,
      destinationHeight ? float(reduction.reducedHeight) / float(destinationHeight) : 0.0f, 0.0f, 0.0f};
  if (blackWhite)
    return SendMonoImage(context, source, sourceSize, sourcePoint, &destinationRect, translate, scale, clip, nullptr);
  return EmitImage(context, source, sourceSize, sourcePoint, &destinationRect, translate, scale, clip, &reduction,
                   plainCopy);
}

BOOL BitBltCore(SURFOBJ* destination, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translate,
                RECTL* destinationRect, RECTL* sourceRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
                POINTL* brushOrigin, ROP4 rop4, ULONG kind, COLORADJUSTMENT* colorAdjustment, ULONG stretchMode) {
  RenderContext* context = ContextOfSurface(destination);
  if (!IsValidRenderContext(context) || !destinationRect || !sourceRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SIZEL size{std::abs(sourceRect->right - sourceRect->left), std::abs(sourceRect->bottom - sourceRect->top)};
  if (context->HostState & kJobFailed) return FALSE;
  if (OpenDrawingPage(context) != 0) return FALSE;
  switch (ActionOf(rop4, mask, brush)) {
    case BlitAction::kSolidFill: return SolidFill(context, clip, *destinationRect, size, rop4 & 0xFFFF);
    case BlitAction::kBrushRectangle:
      return BrushRectangle(context, clip, *destinationRect, size, brush, brushOrigin, rop4 & 0xFFFF);
    case BlitAction::kNothingFlushed: return FlushPendingRaster(context, 1) == 0;
    case BlitAction::kNothing: return TRUE;
    case BlitAction::kSourceImage: {
      const POINTL from = sourcePoint ? *sourcePoint : POINTL{sourceRect->left, sourceRect->top};
      return SendBitmap(context, clip, source, size, from, *destinationRect, translate, brush, brushOrigin, kBlitBitBlt,
                        BYTE(rop4));
    }
    case BlitAction::kEngine: break;
  }
  return EngineFallback(context, destination, source, mask, clip, translate, destinationRect, sourceRect, sourcePoint,
                        maskPoint, brush, brushOrigin, rop4, kind, colorAdjustment, stretchMode);
}

BOOL DrawMaskedBitmap(SURFOBJ* destination, SURFOBJ* source, SURFOBJ* maskBitmap, SURFOBJ* colourBitmap, CLIPOBJ* clip,
                      XLATEOBJ* sourceTranslate, XLATEOBJ* extraTranslate, RECTL* destinationRect, RECTL* sourceRect,
                      bool maskedByOr) {
  if (!sourceRect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct Step {
    SURFOBJ* bitmap;
    XLATEOBJ* translate;
    ROP4 rop4;
  };
  // Source XOR page, page AND NOT mask, source XOR page: where the mask is
  // 0 the two XORs cancel out.
  const Step byXor[] = {
      {source, sourceTranslate, 0x6666}, {maskBitmap, extraTranslate, 0x2222}, {source, sourceTranslate, 0x6666}};
  // Page OR mask makes the drawn pixels white; the colours ANDed onto them
  // are white (leave the page) where the mask is 0.
  const Step byOr[] = {{maskBitmap, extraTranslate, 0xEEEE}, {colourBitmap, sourceTranslate, 0x8888}};
  const std::span<const Step> steps = maskedByOr ? std::span<const Step>(byOr) : std::span<const Step>(byXor);
  POINTL from{sourceRect->left, sourceRect->top};
  // Every step is drawn even after a failure: a lone XOR is undone by its
  // partner, so the page is not left inverted.
  BOOL drawn = TRUE;
  for (const Step& step : steps) {
    if (!BitBltCore(destination, step.bitmap, nullptr, clip, step.translate, destinationRect, sourceRect, &from,
                    nullptr, nullptr, nullptr, step.rop4, kBlitMaskStep, nullptr, 0))
      drawn = FALSE;
  }
  return drawn;
}

}  // namespace Qvpf
