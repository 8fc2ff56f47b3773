#include "render/entry/engine_fallbacks.h"

#include <win/prcomoem.h>

#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"

namespace Qvpf {

namespace {

// An invalid context is refused; a valid one is told the body is missing.
BOOL NotDrawn(RenderContext* context) {
  SetLastError(IsValidRenderContext(context) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

LONG QueryFontDataCore(DHPDEV pdev, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) {
  NotDrawn(ContextOfDevice(pdev));
  return static_cast<LONG>(DDI_ERROR);
}

// No context has device fonts until the device-font table is built, so the
// hooks' face-index check refuses before these are reached.
IFIMETRICS* DeviceFontMetrics(RenderContext&, ULONG) { return nullptr; }
FD_KERNINGPAIR* DeviceFontKerningPairs(RenderContext&, ULONG) { return nullptr; }
FD_GLYPHSET* QueryFontTree(RenderContext&, ULONG) { return nullptr; }
LONG GetGlyphAdvanceWidth(RenderContext&, ULONG, USHORT) { return -1; }

}  // namespace Qvpf
