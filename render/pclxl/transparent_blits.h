// Transparency the printer cannot blend: a transparent blit, and an alpha
// blend with per-pixel alpha, print as a masked copy of the source (the page
// is left as it is where the source is transparent); a constant-alpha blend
// prints the source through a dither pattern as dense as the alpha. When
// the printer's route fails the engine draws the call.
//
// Answers: BOOL, as the engine takes it of a drawing hook: TRUE when drawn,
// FALSE when nothing was drawn (the context's switch off, or neither route
// drew it).
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

BOOL AlphaBlendCore(SURFOBJ* destination, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translate, RECTL* destinationRect,
                    RECTL* sourceRect, BLENDOBJ* blend);
BOOL TransparentBltCore(SURFOBJ* destination, SURFOBJ* source, CLIPOBJ* clip, XLATEOBJ* translate,
                        RECTL* destinationRect, RECTL* sourceRect, ULONG transparentColor, ULONG reserved);

// The value of the source's format that the translation turns into white
// (0xFFFFFF), if any: true with it in `value`.
bool FindWhiteValue(const SURFOBJ& source, XLATEOBJ* translate, ULONG& value);

}  // namespace Qvpf
