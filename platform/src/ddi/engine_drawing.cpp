#include "ddi/engine_drawing.h"

#include <algorithm>
#include <cstring>

#include "ddi/brush_object.h"
#include "ddi/clip_object.h"
#include "ddi/driver_device.h"
#include "ddi/engine_surface.h"
#include "ddi/rectl.h"
#include "ddi/xlate_object.h"
#include "gdi/surface.h"
#include "gdi/surface_renderer.h"

namespace qvplat::ddi {
namespace {

gdi::DeviceClip ClipIn(CLIPOBJ* pco, const RECTL& area) {
  if (ClipObject* clip = ClipObject::Find(pco)) return clip->ToDeviceClip(area);
  return ClipObject(area).ToDeviceClip(area);
}

// A device surface's pixels are the driver's: draw on white and give the driver the result.
BOOL Punt(EngineSurface& device, CLIPOBJ* pco, RECTL bounds, const DrawCall& draw) {
  auto copy_bits = device.Device() ? device.Device()->Hook<PFN_DrvCopyBits>(INDEX_DrvCopyBits) : nullptr;
  if (!copy_bits) return FALSE;
  ClipObject* clip = ClipObject::Find(pco);
  if (clip && clip->iDComplexity != DC_TRIVIAL) bounds = Intersect(bounds, clip->rclBounds);
  if (Empty(bounds)) return TRUE;
  auto bitmap = gdi::Surface::Create(bounds.right - bounds.left, bounds.bottom - bounds.top, 24, true);
  if (!bitmap) return FALSE;
  std::memset(bitmap->Bits(), 0xFF, bitmap->ByteSize());
  const POINTL offset{-bounds.left, -bounds.top};
  gdi::DeviceClip local = ClipIn(pco, bounds);
  for (RECTL& r : local.rects) Shift(r, offset);
  Shift(local.bounds, offset);
  gdi::SurfaceRenderer renderer(bitmap);
  if (!draw(renderer, offset, local)) return FALSE;
  EngineSurface source(bitmap);
  XlateObject xlate(source.Format(), device.Format());
  POINTL origin{0, 0};
  return copy_bits(&device, &source, pco, &xlate, &bounds, &origin);
}

}  // namespace

void Shift(RECTL& rect, POINTL offset) {
  rect.left += offset.x, rect.right += offset.x;
  rect.top += offset.y, rect.bottom += offset.y;
}

void Shift(gdi::DevicePath& path, POINTL offset) {
  for (auto& p : path.points) p.x += offset.x * gdi::kFixOne, p.y += offset.y * gdi::kFixOne;
}

BOOL DrawOnSurface(SURFOBJ* pso, CLIPOBJ* pco, RECTL area, const DrawCall& draw) {
  EngineSurface* surface = EngineSurface::Find(pso);
  if (!surface) return FALSE;
  const RECTL bounds = Intersect(area, RECTL{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy});
  if (surface->IsDevice()) return Punt(*surface, pco, bounds, draw);
  if (Empty(bounds)) return TRUE;
  gdi::SurfaceRenderer renderer(surface->Bitmap());
  const bool drawn = draw(renderer, POINTL{0, 0}, ClipIn(pco, bounds));
  surface->Touched();
  return drawn;
}

gdi::DeviceBrush BrushOf(BRUSHOBJ* pbo, SURFOBJ* target, const POINTL* origin) {
  gdi::DeviceBrush brush;
  if (BrushObject* engine = BrushObject::Find(pbo)) {
    brush = engine->Source();
  } else if (pbo) {
    // A driver's own brush carries only its colour, in the target's format.
    EngineSurface* surface = EngineSurface::Find(target);
    brush.color = surface ? surface->Format().ToColor(pbo->iSolidColor) : pbo->iSolidColor;
  } else {
    brush.kind = gdi::BrushKind::kNull;
  }
  if (origin) brush.origin = *origin;
  return brush;
}

}  // namespace qvplat::ddi
