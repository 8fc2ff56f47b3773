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

// Drawing whose body is not built yet goes to the graphics engine, which
// renders it on white into a bitmap and hands that back through
// DrvCopyBits, so the page still shows it (as an image whose white leaves
// the page as it was).
class EngineBand {
 public:
  explicit EngineBand(SURFOBJ* surface) : context_(ContextOfSurface(surface)) {
    if (IsValidRenderContext(context_)) context_->engineBand = 1;
  }
  ~EngineBand() {
    if (IsValidRenderContext(context_)) context_->engineBand = 0;
  }
  EngineBand(const EngineBand&) = delete;
  EngineBand& operator=(const EngineBand&) = delete;
  explicit operator bool() const { return IsValidRenderContext(context_); }

 private:
  RenderContext* context_;
};

BOOL TextOutCore(SURFOBJ* surface, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip, RECTL* extraRects, RECTL* opaqueRect,
                 BRUSHOBJ* foreBrush, BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix) {
  const EngineBand band(surface);
  if (!band) return NotDrawn(nullptr);
  return EngTextOut(surface, string, font, clip, extraRects, opaqueRect, foreBrush, opaqueBrush, brushOrigin, mix);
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

}  // namespace Qvpf
