// The bodies behind the engine's bit-block transfers: by the raster
// operation, fill the destination black or white, paint it with the brush,
// send the source as a PCL XL image, or hand the call back to the engine,
// which renders it onto the driver's surface.
//
// Answers: BOOL, as the engine takes it of a drawing hook: TRUE when drawn
// (or handed back and drawn by the engine), FALSE on a failed write or a job
// that already failed.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// The blit kinds of BitBltCore.
enum BlitKind : ULONG { kBlitCopy = 0, kBlitStretch = 1, kBlitBitBlt = 2, kBlitStretchRop = 3, kBlitMaskStep = 4 };

BOOL BitBltCore(SURFOBJ* destination, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translate,
                RECTL* destinationRect, RECTL* sourceRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
                POINTL* brushOrigin, ROP4 rop4, ULONG kind, COLORADJUSTMENT* colorAdjustment, ULONG stretchMode);

// Sends the source rectangle at `sourcePoint` of `sourceSize` into the
// destination rectangle with the ROP3; a brush the ROP3 uses is selected
// first.
BOOL SendBitmap(RenderContext* context, CLIPOBJ* clip, SURFOBJ* source, SIZEL sourceSize, POINTL sourcePoint,
                RECTL destinationRect, XLATEOBJ* translate, BRUSHOBJ* brush, const POINTL* brushOrigin, ULONG kind,
                BYTE rop3);
// True for a ROP3 of 0xB8 or 0xE2 with a solid brush and a source whose
// pixels in the rectangle are all black or white.
BOOL IsBlackWhiteSource(SURFOBJ* source, POINTL sourcePoint, XLATEOBJ* translate, BRUSHOBJ* brush, BYTE rop3,
                        LONG width, LONG height);

// Draws the source where the one-bit `maskBitmap` is 1 and leaves the page
// as it is where it is 0, as mask-free images. With `maskedByOr` the mask
// (through `extraTranslate`: 0 black, 1 white) is ORed onto the page and
// `colourBitmap`, white where the mask is 0, is ANDed over it; otherwise the
// source is XORed on, the mask cleared out and the source XORed again.
BOOL DrawMaskedBitmap(SURFOBJ* destination, SURFOBJ* source, SURFOBJ* maskBitmap, SURFOBJ* colourBitmap, CLIPOBJ* clip,
                      XLATEOBJ* sourceTranslate, XLATEOBJ* extraTranslate, RECTL* destinationRect, RECTL* sourceRect,
                      bool maskedByOr);

}  // namespace Qvpf
