// The font bodies the hooks forward to while the device fonts are not
// built: each answers its failure value with ERROR_NOT_SUPPORTED.
// An invalid render context is refused (ERROR_INVALID_PARAMETER).
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// DDI_ERROR when the glyph data cannot be given.
LONG QueryFontDataCore(DHPDEV pdev, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* glyphData, PVOID buffer,
                       ULONG size);

// The device fonts of a context, by 1-based face index.
IFIMETRICS* DeviceFontMetrics(RenderContext& context, ULONG face);
FD_KERNINGPAIR* DeviceFontKerningPairs(RenderContext& context, ULONG face);
FD_GLYPHSET* QueryFontTree(RenderContext& context, ULONG face);
// The face's width of a glyph; -1 when its width table has none.
LONG GetGlyphAdvanceWidth(RenderContext& context, ULONG face, USHORT glyph);

}  // namespace Qvpf
