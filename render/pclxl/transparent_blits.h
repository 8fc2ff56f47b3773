// Transparency the printer cannot blend: a transparent blit, and an alpha
// blend with per-pixel alpha, print as a masked copy of the source (the page
// is left as it is where the source is transparent); a constant-alpha blend
// prints the source through a dither pattern as dense as the alpha. When
// the printer's route fails the engine draws the call.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

// TransparentBltCore and AlphaBlendCore are declared with the other drawing
// bodies the hooks call (render/entry/pending_cores.h).

// The value of the source's format that the translation turns into white
// (0xFFFFFF), if any: true with it in `value`.
bool FindWhiteValue(const SURFOBJ& source, XLATEOBJ* translate, ULONG& value);

}  // namespace Qvpf
