// The colour checks of what a drawing is about to put on the page: a face
// whose colour is still undecided is marked as a colour face at the first
// colour that is not grey, and while the face's distinct-colour summary
// collects, the drawing's colours are added to it. And the quarter turn of
// an image for rotated pages.
//
// Functions answering int answer 0 on success and -1 on failure, unless
// their line says otherwise.
#pragma once

#include <win/windows.h>

#include "render/context/pclxl_context.h"

namespace Qvpf {

struct RenderContext;

// 0, or -1 without a result place, context, summary or pixels, for a
// layout the grey tests do not handle while the face is undecided, and when
// collecting fails. `resultOut` starts as kNotExamined.
int CheckDrawingColors(DWORD* resultOut, FaceColorSummary* summary, RenderContext* context, const BYTE* pixels,
                       LONG width, LONG height, const BYTE* palette, DWORD paletteCount, int layout, int bitsPerPixel);
DWORD CheckRgbRunGray(const BYTE* pixels, LONG width, LONG height, int test);
DWORD CheckIndexedBitmapGray(const BYTE* pixels, LONG width, LONG height, const BYTE* palette, DWORD paletteCount,
                             int bitsPerPixel, int test);
bool IsNearGray(BYTE a, BYTE b, BYTE c);
int AddPaletteColor(FaceColorSummary* summary, DWORD rgb);
// Rows without padding; `palette` holds three bytes an entry.
int CollectBitmapColors(FaceColorSummary* summary, const BYTE* pixels, LONG width, LONG height, int bitsPerPixel,
                        const BYTE* palette);

// Turns the pixels a quarter clockwise into the buffer's block (`*out`):
// `width` rows of `height` pixels without padding. 0 done; 1 for a pixel
// size other than 8, 16, 24 or 32 bits or when no block can be had.
int RotateImageQuarter(LONG width, LONG height, LONG stride, int bitsPerPixel, const BYTE* pixels, BYTE** out,
                       RotationBuffer* buffer);
// The context's rotation buffer, its blocks from the context's heap.
RotationBuffer* ContextRotationBuffer(RenderContext& context);

}  // namespace Qvpf
