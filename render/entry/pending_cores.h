// The drawing, font and escape bodies the hooks forward to, as far as the
// graphics output, the device fonts and the escape dispatcher are built.
// A font or escape body not built yet answers its failure value with
// ERROR_NOT_SUPPORTED.
// An invalid render context is refused (ERROR_INVALID_PARAMETER).
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// The blit kinds of BitBltCore.
enum BlitKind : ULONG { kBlitCopy = 0, kBlitStretch = 1, kBlitBitBlt = 2, kBlitStretchRop = 3, kBlitMaskStep = 4 };
// The path kinds of DrawPathCore.
enum PathKind : ULONG { kPathStroke = 1, kPathFill = 2, kPathStrokeAndFill = 3 };

BOOL BitBltCore(SURFOBJ* destination, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* translate,
                RECTL* destinationRect, RECTL* sourceRect, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
                POINTL* brushOrigin, ROP4 rop4, ULONG kind, COLORADJUSTMENT* colorAdjustment, ULONG stretchMode);
BOOL DrawPathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform, BRUSHOBJ* strokeBrush,
                  LINEATTRS* lineAttributes, BRUSHOBJ* fillBrush, POINTL* brushOrigin, MIX mix, FLONG fillOptions,
                  ULONG kind);
BOOL RealizeBrushCore(BRUSHOBJ* brush, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask, XLATEOBJ* translate,
                      ULONG hatch);
BOOL AlphaBlendCore(SURFOBJ* destination, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translate, RECTL* destinationRect,
                    RECTL* sourceRect, BLENDOBJ* blend);
BOOL TransparentBltCore(SURFOBJ* destination, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translate,
                        RECTL* destinationRect, RECTL* sourceRect, ULONG transparentColor, ULONG reserved);
// DDI_ERROR when the glyph data cannot be given.
LONG QueryFontDataCore(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* glyphData, PVOID buffer,
                       ULONG size);

// The device fonts of a context, by 1-based face index.
IFIMETRICS* DeviceFontMetrics(RenderContext& context, ULONG face);
FD_KERNINGPAIR* DeviceFontKerningPairs(RenderContext& context, ULONG face);
FD_GLYPHSET* QueryFontTree(RenderContext& context, ULONG face);
// The face's width of a glyph; -1 when its width table has none.
LONG GetGlyphAdvanceWidth(RenderContext& context, ULONG face, USHORT glyph);

// Non-zero when the private escape was handled here.
ULONG PreFilterEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize, PVOID output);
// 1 handled, 0 not supported, negative on failure.
ULONG DispatchEscape(SURFOBJ* surface, ULONG escape, ULONG inputSize, PVOID input, ULONG outputSize, PVOID output);

// The render context of a surface's device object, or null.
RenderContext* ContextOfSurface(SURFOBJ* surface);
// The render context of a device object handed as a PDEV handle, or null.
RenderContext* ContextOfDevice(DHPDEV pdev);

}  // namespace Qvpf
