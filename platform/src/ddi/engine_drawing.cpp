// How the engine draws for a driver.
#include "ddi/engine_drawing.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

// The drawing of `bounds` (a device area) rendered by the engine onto a
// bitmap of that area filled with `background`; null when it fails.
std::shared_ptr<gdi::Surface> RenderOn(CLIPOBJ* pco, const RECTL& bounds, const DrawCall& draw, BYTE background) {
  auto bitmap = gdi::Surface::Create(bounds.right - bounds.left, bounds.bottom - bounds.top, 24, true);
  if (!bitmap) return nullptr;
  std::memset(bitmap->Bits(), background, bitmap->ByteSize());
  const POINTL offset{-bounds.left, -bounds.top};
  gdi::DeviceClip local = ClipIn(pco, bounds);
  for (RECTL& r : local.rects) Shift(r, offset);
  Shift(local.bounds, offset);
  gdi::SurfaceRenderer renderer(bitmap);
  return draw(renderer, offset, local) ? bitmap : nullptr;
}

// The part of the device surface the drawing can touch, inside its clip.
RECTL PuntBounds(CLIPOBJ* pco, RECTL bounds) {
  ClipObject* clip = ClipObject::Find(pco);
  if (clip && clip->iDComplexity != DC_TRIVIAL) bounds = Intersect(bounds, clip->rclBounds);
  return bounds;
}

BOOL CopyToDevice(EngineSurface& device, CLIPOBJ* pco, RECTL bounds, const std::shared_ptr<gdi::Surface>& bitmap) {
  auto copy_bits = device.Device() ? device.Device()->Hook<PFN_DrvCopyBits>(INDEX_DrvCopyBits) : nullptr;
  if (!copy_bits) return FALSE;
  EngineSurface source(bitmap);
  XlateObject xlate(source.Format(), device.Format());
  POINTL origin{0, 0};
  return copy_bits(&device, &source, pco, &xlate, &bounds, &origin);
}

// A device surface's pixels are the driver's: draw on white and give the driver the result.
BOOL Punt(EngineSurface& device, CLIPOBJ* pco, RECTL bounds, const DrawCall& draw) {
  bounds = PuntBounds(pco, bounds);
  if (Empty(bounds)) return TRUE;
  const auto bitmap = RenderOn(pco, bounds, draw, 0xFF);
  return bitmap ? CopyToDevice(device, pco, bounds, bitmap) : FALSE;
}

// One bit a pixel, 1 where the drawing changed the page: a pixel that comes
// out white over white and black over black is the page's own (every bit
// of a raster operation is then the destination's, and a blend left it).
std::shared_ptr<gdi::Surface> ChangedPixels(const gdi::Surface& on_white, const gdi::Surface& on_black, bool& any,
                                            bool& all) {
  auto changed = gdi::Surface::Create(on_white.Width(), on_white.Height(), 1, true, {RGB(0, 0, 0), RGB(255, 255, 255)});
  if (!changed) return nullptr;
  const DWORD white = on_white.PixelOf(RGB(255, 255, 255)), black = on_black.PixelOf(RGB(0, 0, 0));
  const LONG width = on_white.Width();
  std::vector<DWORD> over_white(width), over_black(width);
  // A row the drawing left alone, the common case, is found by comparing
  // whole rows at 24 bpp, where white is all one bytes and black all zero.
  const size_t row_bytes = static_cast<size_t>(width) * 3;
  const bool whole_rows = on_white.Bpp() == 24 && on_black.Bpp() == 24;
  const std::vector<BYTE> white_row(whole_rows ? row_bytes : 0, 0xFF), black_row(white_row.size(), 0);
  any = false, all = true;
  for (LONG y = 0; y < on_white.Height(); ++y) {
    if (whole_rows && std::memcmp(on_white.Row(y), white_row.data(), row_bytes) == 0 &&
        std::memcmp(on_black.Row(y), black_row.data(), row_bytes) == 0) {
      all = false;
      continue;
    }
    BYTE* bits = changed->Row(y);
    const auto mark = [&](LONG x, bool kept) {
      if (!kept) bits[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
      any |= !kept, all &= !kept;
    };
    if (whole_rows) {
      const BYTE *w = on_white.Row(y), *b = on_black.Row(y);
      for (LONG x = 0; x < width; ++x, w += 3, b += 3)
        mark(x, (w[0] & w[1] & w[2]) == 0xFF && (b[0] | b[1] | b[2]) == 0);
      continue;
    }
    on_white.ReadRow(y, 0, width, over_white.data());
    on_black.ReadRow(y, 0, width, over_black.data());
    for (LONG x = 0; x < width; ++x) mark(x, over_white[x] == white && over_black[x] == black);
  }
  changed->Touch();
  return changed;
}

// Drawing that can leave pixels of its area as they are goes to the driver
// as two mask-free transfers it can print: page OR changed-pixel mask
// (white where the drawing changed the page), then page AND the drawing
// rendered on white, so the page keeps its own pixels elsewhere. A driver
// without DrvBitBlt gets the plain punt.
BOOL PuntOver(EngineSurface& device, CLIPOBJ* pco, RECTL bounds, const DrawCall& draw) {
  auto bitblt = device.Hooked(HOOK_BITBLT) ? device.Device()->Hook<PFN_DrvBitBlt>(INDEX_DrvBitBlt) : nullptr;
  if (!bitblt) return Punt(device, pco, bounds, draw);
  bounds = PuntBounds(pco, bounds);
  if (Empty(bounds)) return TRUE;
  const auto on_white = RenderOn(pco, bounds, draw, 0xFF);
  const auto on_black = on_white ? RenderOn(pco, bounds, draw, 0x00) : nullptr;
  if (!on_black) return FALSE;
  bool any = false, all = false;
  const auto changed = ChangedPixels(*on_white, *on_black, any, all);
  if (!changed) return FALSE;
  if (!any) return TRUE;
  if (all) return CopyToDevice(device, pco, bounds, on_white);
  EngineSurface mask(changed), colours(on_white);
  XlateObject mask_xlate(mask.Format(), device.Format()), colour_xlate(colours.Format(), device.Format());
  POINTL origin{0, 0};
  constexpr ROP4 kPageOrSource = 0xEEEE, kPageAndSource = 0x8888;
  return bitblt(&device, &mask, nullptr, pco, &mask_xlate, &bounds, &origin, nullptr, nullptr, nullptr,
                kPageOrSource) &&
         bitblt(&device, &colours, nullptr, pco, &colour_xlate, &bounds, &origin, nullptr, nullptr, nullptr,
                kPageAndSource);
}

// The engine's drawing of a surface: a bitmap's pixels directly, a device
// surface through `punt`.
BOOL Draw(SURFOBJ* pso, CLIPOBJ* pco, RECTL area, const DrawCall& draw,
          BOOL (*punt)(EngineSurface&, CLIPOBJ*, RECTL, const DrawCall&)) {
  EngineSurface* surface = EngineSurface::Find(pso);
  if (!surface) return FALSE;
  const RECTL bounds = Intersect(area, RECTL{0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy});
  if (surface->IsDevice()) return punt(*surface, pco, bounds, draw);
  if (Empty(bounds)) return TRUE;
  gdi::SurfaceRenderer renderer(surface->Bitmap());
  const bool drawn = draw(renderer, POINTL{0, 0}, ClipIn(pco, bounds));
  surface->Touched();
  return drawn;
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
  return Draw(pso, pco, area, draw, Punt);
}

BOOL DrawOverSurface(SURFOBJ* pso, CLIPOBJ* pco, RECTL area, const DrawCall& draw) {
  return Draw(pso, pco, area, draw, PuntOver);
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
