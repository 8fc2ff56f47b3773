#include "render/entry/pending_cores.h"

#include <win/prcomoem.h>

#include "render/entry/oem_pdev.h"
#include "render/entry/render_context.h"

namespace Qvpf {

namespace {

// An invalid context is refused; a valid one is told the body is missing.
BOOL NotDrawn(RenderContext* context) {
  SetLastError(IsValidRenderContext(context) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

RenderContext* ContextOfDevice(DHPDEV pdev) {
  auto* devobj = reinterpret_cast<DEVOBJ*>(pdev);
  auto* oem = devobj ? static_cast<COemPDEVUni*>(devobj->pdevOEM) : nullptr;
  return oem ? oem->renderContext : nullptr;
}

RenderContext* ContextOfSurface(SURFOBJ* surface) { return surface ? ContextOfDevice(surface->dhpdev) : nullptr; }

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

ULONG DispatchEscape(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return 0; }

}  // namespace Qvpf
