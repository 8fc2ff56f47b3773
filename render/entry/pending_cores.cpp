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

BOOL BitBltCore(SURFOBJ* destination, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, POINTL*, POINTL*,
                BRUSHOBJ*, POINTL*, ROP4, ULONG, COLORADJUSTMENT*, ULONG) {
  return NotDrawn(ContextOfSurface(destination));
}

BOOL DrawPathCore(SURFOBJ* surface, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*, MIX,
                  FLONG, ULONG) {
  return NotDrawn(ContextOfSurface(surface));
}

BOOL RealizeBrushCore(BRUSHOBJ*, SURFOBJ* target, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG) {
  return NotDrawn(ContextOfSurface(target));
}

BOOL TextOutCore(SURFOBJ* surface, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return NotDrawn(ContextOfSurface(surface));
}

BOOL AlphaBlendCore(SURFOBJ* destination, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, BLENDOBJ*) {
  return NotDrawn(ContextOfSurface(destination));
}

BOOL TransparentBltCore(SURFOBJ* destination, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, ULONG, ULONG) {
  return NotDrawn(ContextOfSurface(destination));
}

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

ULONG PreFilterEscape(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return 0; }

ULONG DispatchEscape(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return 0; }

}  // namespace Qvpf
