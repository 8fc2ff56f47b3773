// The render context's life on a PDEV object: built and described to the
// engine when the PDEV is enabled, handed on at a reset, freed with it.
//
// The cores answer 1 on success and 0 on failure, as the PDEV hooks hand
// them to the engine; TenthsMmToPixels answers its value.
#pragma once

#include <win/winddi.h>
#include <win/windows.h>

#include "render/context/render_context.h"

namespace Qvpf {

// Builds the context of a PDEV object and describes the device surface to
// the engine. Null for a missing GDIINFO, DEVINFO, engine or printer, and
// for any failure of the set-up (which frees what it built).
RenderContext* EnablePDEVCore(DEVMODEW* devmode, ULONG patternCount, HSURF* patterns, ULONG gdiInfoSize,
                              GDIINFO* gdiInfo, ULONG devInfoSize, DEVINFO* devInfo, HDEV engine, LPCWSTR printerName,
                              HANDLE printer, COemPDEVUni* pdev);
// Marks, colour kind, set-value table, working buffer, paper, copy count,
// font substitution, resolution and fax flag.
bool InitRenderContext(RenderContext& context);
// Frees everything the context owns, the context included. Null is ignored.
void DisablePDEVCore(RenderContext* context);
// Hands the running job of `old` to `next`: 1 on success, 0 when either is
// invalid (ERROR_INVALID_PARAMETER) or the page flags refuse the reset.
int ResetPDEVCore(RenderContext* old, RenderContext* next);
// The surface on a throw-away context: printable width and height and the
// paper size, in device pixels. 1 on success, 0 on failure.
int GetSurfaceSizeCore(HDEV engine, HANDLE printer, COemPDEVUni* pdev, LONG* printableWidth, LONG* printableHeight,
                       SIZEL* paperSize);
bool BuildPalette(RenderContext& context, ULONG devInfoSize, DEVINFO* devInfo);
bool ComputePageGeometry(RenderContext& context, const MarginSpec* margins, ULONG gdiInfoSize, GDIINFO* gdiInfo);

// Tenths of a millimetre at a resolution to pixels: truncated, plus one when
// the first decimal of the fraction is 5 or more.
LONG TenthsMmToPixels(LONG value, LONG resolution);

}  // namespace Qvpf
