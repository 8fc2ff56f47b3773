// The bodies behind the engine's bit-block transfers: by the raster
// operation, fill the destination black or white, paint it with the brush,
// send the source as a PCL XL image, or hand the call back to the engine,
// which renders it onto the driver's surface.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

namespace Qvpf {

struct RenderContext;

// BitBltCore is declared with the other drawing bodies the hooks call
// (render/entry/pending_cores.h).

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

}  // namespace Qvpf
