// The Eng* drawing services over DrawOnSurface.
#include <algorithm>
#include <cmath>
#include <optional>

#include "ddi/engine_drawing.h"
#include "ddi/engine_surface.h"
#include "ddi/font_object.h"
#include "ddi/line_attributes.h"
#include "ddi/path_object.h"
#include "ddi/rectl.h"
#include "ddi/string_object.h"
#include "gdi/surface.h"
#include "gdi/surface_renderer.h"

namespace ddi = qvplat::ddi;
namespace gdi = qvplat::gdi;
using ddi::Shift;
using qvplat::ddi::PathObject;

namespace {

// Turns driver-style drawing calls into engine primitives and renders them on the target surface.
// Null or unknown objects are refused first; the rest become a path, brush, blt or text in device
// coordinates, with the rectangle the drawing can touch. A callback then shifts a copy by the
// given offset and draws it on whatever target it receives, the surface's own bitmap or a
// temporary one. Transfers, colour keys and blends use DrawOverSurface because they can keep
// target pixels; fills, strokes, text and gradients use DrawOnSurface. The transfer entry points
// meet in Blt, and EngLineTo goes through EngStrokePath.
constexpr ULONG kSourceCopy = 0xCCCC;

// Only the foreground mix is used; the background code in the next byte is dropped. A low byte
// outside 1-16, such as 0, falls back to R2_COPYPEN instead of reaching the renderer as an invalid
// code.
gdi::DeviceState StateOf(MIX mix) {
  gdi::DeviceState state;
  // The foreground R2 code is in the low byte, 1-16.
  const int rop2 = static_cast<int>(mix & 0xFF);
  state.rop2 = rop2 >= 1 && rop2 <= 16 ? rop2 : R2_COPYPEN;
  return state;
}

// The pixels a path can touch, widened by what a pen of `extra` pixels adds.
RECTL AreaOf(PathObject& path, LONG extra) {
  // Bounds are 28.4 fixed point and the result excludes its right and bottom edges, hence the
  // extra 1. With `extra` 0, xRight = 32 (pixel 2.0) has ceiling 2, and only a right edge of 3
  // takes in pixel 2.
  const RECTFX b = path.Bounds();
  return RECTL{FXTOLFLOOR(b.xLeft) - extra, FXTOLFLOOR(b.yTop) - extra, FXTOLCEILING(b.xRight) + extra + 1,
               FXTOLCEILING(b.yBottom) + extra + 1};
}

// Null means either that no engine surface was found or that the surface has no bitmap, so a
// caller that must tell an absent source from an unreadable one has to test `pso` as well.
std::shared_ptr<const gdi::Surface> BitmapOf(SURFOBJ* pso) {
  ddi::EngineSurface* surface = ddi::EngineSurface::Find(pso);
  return surface ? surface->Bitmap() : nullptr;
}

// Common path of the bit transfers. A null `src` is allowed, for operations that use only brush
// and target; a null `brush_origin` leaves the origin the brush already has.
BOOL Blt(SURFOBJ* dest, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, const RECTL& dest_rect, const RECTL* src_rect,
         const POINTL* mask_origin, BRUSHOBJ* pbo, const POINTL* brush_origin, ROP4 rop4) {
  gdi::DeviceBlt blt;
  blt.dest = dest_rect;
  blt.source = BitmapOf(src);
  if (src && !blt.source) return FALSE;  // a device surface's pixels are not the engine's to read
  blt.source_rect = src_rect ? *src_rect : RECTL{0, 0, 0, 0};
  blt.mask = BitmapOf(mask);
  if (mask_origin) blt.mask_origin = *mask_origin;
  blt.brush = ddi::BrushOf(pbo, dest, brush_origin);
  // The low byte is the raster operation where the mask is set, the high byte the one where it is
  // clear. 0xCCCC copies the source either way, so it needs no mask.
  blt.rop4 = rop4 & 0xFFFF;
  // A mirrored transfer has its edges reversed, and `blt.dest` keeps them so. The area must be
  // ordered because bitmap sizes are taken from it: left 10, right 4 becomes 4 to 10, not a width
  // of -6.
  RECTL area = dest_rect;
  if (area.left > area.right) std::swap(area.left, area.right);
  if (area.top > area.bottom) std::swap(area.top, area.bottom);
  return ddi::DrawOverSurface(dest, pco, area,
                              [&](gdi::DrawTarget& target, POINTL offset, const gdi::DeviceClip& clip) {
                                // The callback can run twice, once over white and once over black,
                                // so each run shifts a fresh copy; shifting `blt` itself would add
                                // the offset twice.
                                gdi::DeviceBlt shifted = blt;
                                Shift(shifted.dest, offset);
                                // The brush origin moves with the destination to keep a pattern in
                                // step with the page. The source rectangle and mask origin stay
                                // put, being in their own bitmaps' coordinates.
                                shifted.brush.origin.x += offset.x, shifted.brush.origin.y += offset.y;
                                return target.Blt(shifted, clip, gdi::DeviceState{});
                              });
}

// A rectangle of the size of `like` placed at `at`, or at 0,0 when that is null. At (5, 7), a
// rectangle 10,20,30,50 gives 5,7,25,37.
RECTL SizedAt(const POINTL* at, const RECTL& like) {
  const POINTL p = at ? *at : POINTL{0, 0};
  return RECTL{p.x, p.y, p.x + (like.right - like.left), p.y + (like.bottom - like.top)};
}

// The source's pixels mapped onto the parallelogram, and a mask of the
// pixels it covers, both over the parallelogram's bounding box.
struct Mapped {
  std::shared_ptr<gdi::Surface> pixels;
  std::shared_ptr<gdi::Surface> covered;
  RECTL bounds;
};

// Works backwards from each target pixel to the source pixel under it, so an enlarged image has no
// holes. Corner 0 is the origin, corner 1 the end of the source's top edge and corner 2 the end of
// its left edge; the fourth follows from them. Gives nothing for an empty source rectangle, a flat
// parallelogram or a failed bitmap.
std::optional<Mapped> MapParallelogram(const gdi::Surface& source, const gdi::Surface* source_mask,
                                       const POINTFIX* corners, const RECTL& from) {
  const double ax = corners[0].x / 16.0, ay = corners[0].y / 16.0;
  const double ux = corners[1].x / 16.0 - ax, uy = corners[1].y / 16.0 - ay;
  const double vx = corners[2].x / 16.0 - ax, vy = corners[2].y / 16.0 - ay;
  // Twice-used divisor of the inverse mapping, and zero when the two edges are parallel or one has
  // no length, so it is tested before any division.
  const double det = ux * vy - uy * vx;
  const LONG sw = from.right - from.left, sh = from.bottom - from.top;
  if (std::fabs(det) < 1e-9 || sw <= 0 || sh <= 0) return std::nullopt;
  const double xs[4] = {ax, ax + ux, ax + vx, ax + ux + vx}, ys[4] = {ay, ay + uy, ay + vy, ay + uy + vy};
  Mapped out;
  // Floor and ceiling take in every pixel partly under the parallelogram; the per-pixel test below
  // then decides which ones are covered.
  out.bounds = {static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))),
                static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))),
                static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))),
                static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4)))};
  const LONG w = out.bounds.right - out.bounds.left, h = out.bounds.bottom - out.bounds.top;
  out.pixels = gdi::Surface::Create(w, h, 32, true);
  out.covered = gdi::Surface::Create(w, h, 1, true, {RGB(0, 0, 0), RGB(255, 255, 255)});
  if (!out.pixels || !out.covered) return std::nullopt;
  for (LONG y = 0; y < h; ++y) {
    for (LONG x = 0; x < w; ++x) {
      // Pixels are sampled at their centres, relative to corner 0.
      const double px = out.bounds.left + x + 0.5 - ax, py = out.bounds.top + y + 0.5 - ay;
      // Solves p = u * U + v * V by Cramer's rule. With edges (4, 0) and (0, 2) and an 8 by 2
      // source, pixel (1, 0) is p = (1.5, 0.5), det = 8, u = 0.375, v = 0.25, which reads source
      // column 3, row 0.
      const double u = (px * vy - py * vx) / det, v = (ux * py - uy * px) / det;
      // The upper limits are excluded so that the column and row stay inside `from`, and
      // parallelograms sharing an edge don't both claim its pixels.
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      const LONG sx = from.left + static_cast<LONG>(u * sw), sy = from.top + static_cast<LONG>(v * sh);
      if (!source.Contains(sx, sy)) continue;
      // The mask is read at the source's coordinates, not the target's; a pixel outside it counts
      // as masked off.
      if (source_mask && (!source_mask->Contains(sx, sy) || source_mask->PixelAt(sx, sy) == 0)) continue;
      out.pixels->SetPixelAt(x, y, out.pixels->PixelOf(source.ColorOf(source.PixelAt(sx, sy))));
      out.covered->SetPixelAt(x, y, 1);
    }
  }
  return out;
}

}  // namespace

// Reduces the skewed transfer to a masked one of equal size: the source is first mapped onto a
// bitmap of the bounding box, then copied through the coverage mask. `prcl` is the source
// rectangle and the target comes from `pptfx`, so both are required.
BOOL EngPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMsk, CLIPOBJ* pco, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
               POINTFIX* pptfx, RECTL* prcl, POINTL*, ULONG) {
  const auto source = BitmapOf(psoSrc);
  if (!source || !pptfx || !prcl) return FALSE;
  const auto mask = BitmapOf(psoMsk);
  const auto mapped = MapParallelogram(*source, mask.get(), pptfx, *prcl);
  if (!mapped) return FALSE;
  ddi::EngineSurface pixels(mapped->pixels);
  ddi::EngineSurface covered(mapped->covered);
  const RECTL whole{0, 0, mapped->pixels->Width(), mapped->pixels->Height()};
  const POINTL origin{0, 0};
  // The mapped source where covered, the target left as it is elsewhere.
  return Blt(psoTrg, &pixels, &covered, pco, mapped->bounds, &whole, &origin, nullptr, nullptr, 0xAACC);
}

// There is no scaling here: the source rectangle takes its size from the target, and `pptlSrc`
// gives only its corner.
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ*, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  if (!prclTrg) return FALSE;
  const RECTL source = SizedAt(pptlSrc, *prclTrg);
  return Blt(psoTrg, psoSrc, psoMask, pco, *prclTrg, &source, pptlMask, pbo, pptlBrush, rop4);
}

BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  // Unlike EngBitBlt, a copy cannot do without a source.
  if (!psoSrc) return FALSE;
  return EngBitBlt(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, pptlSrc, nullptr, nullptr, nullptr, kSourceCopy);
}

// Scaling comes from the two rectangles differing in size, so both must be given.
BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ*, COLORADJUSTMENT*,
                      POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG, BRUSHOBJ* pbo, ROP4 rop4) {
  if (!prclDest || !prclSrc) return FALSE;
  return Blt(psoDest, psoSrc, psoMask, pco, *prclDest, prclSrc, pptlMask, pbo, nullptr, rop4);
}

BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  // With a mask, source where the mask is set and the target left as it is elsewhere.
  const ROP4 rop = psoMask ? 0xAACC : kSourceCopy;
  return EngStretchBltROP(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode,
                          nullptr, rop);
}

// Builds a path of one segment, with whole pixels turned into 28.4 values: 5 becomes 80. The
// caller's bounds are not used, as EngStrokePath works out its own from the path.
BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*, MIX mix) {
  PathObject line;
  line.MoveTo({LTOFX(x1), LTOFX(y1)});
  const POINTFIX end{LTOFX(x2), LTOFX(y2)};
  line.LineTo(&end, 1);
  return EngStrokePath(pso, &line, pco, nullptr, pbo, nullptr, nullptr, mix);
}

BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  PathObject* path = PathObject::Find(ppo);
  if (!path) return FALSE;
  const gdi::DevicePen pen = ddi::PenOf(plineattrs, pxo, ddi::BrushOf(pbo, pso, pptlBrushOrg));
  // The cap keeps the conversion to LONG in range for an enormous pen, where the cast would
  // otherwise be undefined.
  const LONG extra = static_cast<LONG>(std::ceil(std::min(gdi::StrokeGrow(pen), 1e6)));
  return ddi::DrawOnSurface(pso, pco, AreaOf(*path, extra),
                            [&](gdi::DrawTarget& target, POINTL offset, const gdi::DeviceClip& clip) {
                              gdi::DevicePath shifted = path->ToDevicePath();
                              Shift(shifted, offset);
                              return target.StrokePath(shifted, pen, clip, StateOf(mix));
                            });
}

BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  PathObject* path = PathObject::Find(ppo);
  if (!path) return FALSE;
  gdi::DeviceBrush brush = ddi::BrushOf(pbo, pso, pptlBrushOrg);
  gdi::DeviceState state = StateOf(mix);
  // The fill mode comes from `flOptions`, not the mix; without FP_WINDINGMODE overlapping figures
  // fill by the alternate rule.
  state.fill_mode = (flOptions & FP_WINDINGMODE) ? WINDING : ALTERNATE;
  return ddi::DrawOnSurface(pso, pco, AreaOf(*path, 1),
                            [&](gdi::DrawTarget& target, POINTL offset, const gdi::DeviceClip& clip) {
                              gdi::DevicePath shifted = path->ToDevicePath();
                              Shift(shifted, offset);
                              gdi::DeviceBrush moved = brush;
                              moved.origin.x += offset.x, moved.origin.y += offset.y;
                              return target.FillPath(shifted, moved, clip, state);
                            });
}

BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  // `mixFill` governs the fill alone; the stroke uses R2_COPYPEN for both foreground and
  // background. A failed fill skips the stroke.
  return EngFillPath(pso, ppo, pco, pboFill, pptlBrushOrg, mixFill, flOptions) &&
         EngStrokePath(pso, ppo, pco, pxo, pboStroke, pptlBrushOrg, plineattrs, R2_COPYPEN | (R2_COPYPEN << 8));
}

// Gathers the whole string before drawing, since the callback needs all glyphs and the full area
// at once. The brushes contribute only their colours.
BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL*, MIX mix) {
  auto* string = qvplat::ddi::StringObject::Find(pstro);
  auto* font = qvplat::ddi::FontObject::Find(pfo);
  if (!string || !font) return FALSE;
  gdi::DeviceText text;
  text.face = font->Face();
  text.escapement = font->Escapement();
  // Restarts the enumeration, which may have been left part-way by an earlier reader of the same
  // string.
  STROBJ_vEnumStart(pstro);
  bool more = true;
  while (more) {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    // False marks the last batch, which still holds glyphs, so the loop takes them in before it
    // tests `more`.
    more = STROBJ_bEnumPositionsOnly(pstro, &count, &batch);
    for (ULONG i = 0; i < count; ++i) {
      text.glyphs.push_back(static_cast<UINT>(batch[i].hg));
      text.positions.push_back(batch[i].ptl);
    }
  }
  // The area must cover all that is painted, so it grows from the text background by the opaque
  // rectangle and each extra one.
  RECTL area = pstro->rclBkGround;
  if (prclOpaque) {
    text.opaque = *prclOpaque;
    area = ddi::Union(area, *prclOpaque);
  }
  // The extra rectangles end at one that is all zero.
  for (const RECTL* r = prclExtra; r && (r->left | r->top | r->right | r->bottom); ++r) {
    text.extra_rects.push_back(*r);
    area = ddi::Union(area, *r);
  }
  gdi::DeviceState state = StateOf(mix);
  state.text_color = ddi::BrushOf(pboFore, pso, nullptr).color;
  state.back_color = ddi::BrushOf(pboOpaque, pso, nullptr).color;
  state.opaque_background = prclOpaque != nullptr;
  return ddi::DrawOnSurface(pso, pco, area, [&](gdi::DrawTarget& target, POINTL offset, const gdi::DeviceClip& clip) {
    gdi::DeviceText shifted = text;
    for (POINTL& p : shifted.positions) p.x += offset.x, p.y += offset.y;
    if (shifted.opaque) Shift(*shifted.opaque, offset);
    for (RECTL& r : shifted.extra_rects) Shift(r, offset);
    return target.TextOut(shifted, clip, state);
  });
}

BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ*, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh,
                     ULONG nMesh, RECTL* prclExtents, POINTL*, ULONG ulMode) {
  if (!pVertex || !pMesh || !prclExtents || ulMode > GRADIENT_FILL_TRIANGLE) return FALSE;
  // A triangle names three vertices, a rectangle two opposite corners. The mesh is read as a flat
  // ULONG list, so two triangles are six indices.
  const ULONG per_item = ulMode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
  const auto* indices = static_cast<const ULONG*>(pMesh);
  // Widened before multiplying, as a large `nMesh` times 3 could wrap in 32 bits.
  std::vector<ULONG> mesh(indices, indices + static_cast<size_t>(nMesh) * per_item);
  // A mesh naming a vertex that is not there is refused, not read past.
  if (std::any_of(mesh.begin(), mesh.end(), [&](ULONG i) { return i >= nVertex; })) return FALSE;
  const std::vector<TRIVERTEX> vertices(pVertex, pVertex + nVertex);
  return ddi::DrawOnSurface(psoDest, pco, *prclExtents,
                            [&](gdi::DrawTarget& target, POINTL offset, const gdi::DeviceClip& clip) {
                              std::vector<TRIVERTEX> shifted = vertices;
                              // Only vertices move; the mesh refers to them by index and stays
                              // valid.
                              for (TRIVERTEX& v : shifted) v.x += offset.x, v.y += offset.y;
                              return target.GradientFill(shifted, mesh, ulMode, clip);
                            });
}

BOOL EngTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ*, RECTL* prclDst, RECTL* prclSrc,
                       ULONG iTransColor, ULONG) {
  auto* source = qvplat::ddi::EngineSurface::Find(psoSrc);
  if (!source || !source->Bitmap() || !prclDst || !prclSrc) return FALSE;
  // The key arrives as a pixel value in the source's format, while the drawing target takes a
  // COLORREF.
  const COLORREF transparent = source->Format().ToColor(iTransColor);
  return ddi::DrawOverSurface(psoDst, pco, *prclDst,
                              [&](gdi::DrawTarget& target, POINTL offset, const gdi::DeviceClip& clip) {
                                RECTL dest = *prclDst;
                                Shift(dest, offset);
                                return target.TransparentBlt(dest, *source->Bitmap(), *prclSrc, transparent, clip);
                              });
}

// The source must have a bitmap the engine can read. The rectangles and blend are read through the
// caller's pointers inside the callback, which runs before this returns.
BOOL EngAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ*, RECTL* prclDest, RECTL* prclSrc,
                   BLENDOBJ* pBlendObj) {
  auto* source = qvplat::ddi::EngineSurface::Find(psoSrc);
  if (!source || !source->Bitmap() || !prclDest || !prclSrc || !pBlendObj) return FALSE;
  return ddi::DrawOverSurface(
      psoDest, pco, *prclDest, [&](gdi::DrawTarget& target, POINTL offset, const gdi::DeviceClip& clip) {
        RECTL dest = *prclDest;
        Shift(dest, offset);
        return target.AlphaBlend(dest, *source->Bitmap(), *prclSrc, pBlendObj->BlendFunction, clip);
      });
}

BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  auto* surface = qvplat::ddi::EngineSurface::Find(pso);
  if (!surface || !prcl) return FALSE;
  gdi::DeviceBlt fill;
  fill.dest = *prcl;
  fill.brush.color = surface->Format().ToColor(iColor);
  // 0xFFFFFFFF is white whatever the format.
  if (iColor == 0xFFFFFFFF) fill.brush.color = RGB(255, 255, 255);
  fill.rop4 = 0xF0F0;  // PATCOPY
  // No clip is passed, so the rectangle is limited only by the surface's edges. The brush is a
  // plain colour, so its origin need not follow the offset.
  return ddi::DrawOnSurface(pso, nullptr, *prcl,
                            [&](gdi::DrawTarget& target, POINTL offset, const gdi::DeviceClip& clip) {
                              gdi::DeviceBlt shifted = fill;
                              Shift(shifted.dest, offset);
                              return target.Blt(shifted, clip, gdi::DeviceState{});
                            });
}
