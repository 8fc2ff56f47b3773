// Block transfers with the ternary raster operations, blending, gradients and single pixels.
#include <win/winerror.h>

#include <cmath>

#include "gdi/device_context.h"
#include "gdi/raster_op.h"

using qvplat::Fail;
using qvplat::gdi::DeviceBlt;
using qvplat::gdi::DeviceContext;
using qvplat::gdi::WithDc;

namespace {

// The source DC's surface and the device rectangle of a logical one on it.
struct Source {
  // Shared ownership keeps the surface alive through the transfer, whatever happens to the source
  // DC's selection.
  std::shared_ptr<qvplat::gdi::Surface> surface;
  RECTL rect{};
  // Taken from the source DC's background colour; Transfer hands it to Blt with the surface.
  COLORREF back_color = 0;
};

// Answers nullopt both for a handle that is no DC and for a DC without a surface. The last error
// is left to the caller: Transfer reports an invalid handle, Compose an invalid parameter.
std::optional<Source> SourceOf(HDC hdc, int x, int y, int width, int height) {
  const std::shared_ptr<DeviceContext> dc = qvplat::gdi::FindDc(hdc);
  if (!dc || !dc->TargetSurface()) return std::nullopt;
  return Source{dc->TargetSurface(), dc->ToDeviceRect(x, y, width, height), dc->State().bk_color};
}

BOOL Transfer(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, int src_width,
              int src_height, DWORD rop4, HBITMAP mask, int mask_x, int mask_y) {
  return WithDc(dest, FALSE, [&](DeviceContext& dc) {
    // The low byte is the foreground operation and the next byte the background one; the
    // background matters only with a mask.
    const BYTE fore = static_cast<BYTE>(rop4), back = static_cast<BYTE>(rop4 >> 8);
    DeviceBlt blt;
    blt.dest = dc.ToDeviceRect(x, y, width, height);
    blt.rop4 = rop4;
    blt.brush = dc.Brush();
    // The source DC is looked up only when an operation in effect reads it. PatBlt can therefore
    // pass a null source, and a BitBlt with PATCOPY succeeds whatever its source handle is. A
    // background that reads the source does not count without a mask.
    if (qvplat::gdi::Rop3UsesSource(fore) || (mask && qvplat::gdi::Rop3UsesSource(back))) {
      const std::optional<Source> from = SourceOf(source, src_x, src_y, src_width, src_height);
      if (!from) return Fail(ERROR_INVALID_HANDLE, FALSE);
      blt.source = from->surface;
      blt.source_rect = from->rect;
      blt.source_back_color = from->back_color;
    }
    if (mask) {
      const auto object = qvplat::gdi::FindGdiObjectOf<qvplat::gdi::BitmapObject>(mask);
      // Each mask pixel makes a two-way choice between foreground and background, so only 1-bit
      // bitmaps qualify.
      if (!object || object->surface->Bpp() != 1) return Fail(ERROR_INVALID_PARAMETER, FALSE);
      blt.mask = object->surface;
      // The origin is in the mask's own pixels and does not pass through the DC's mapping.
      blt.mask_origin = POINTL{mask_x, mask_y};
    }
    qvplat::gdi::DrawTarget* target = dc.Target();
    if (!target) return Fail(ERROR_INVALID_HANDLE, FALSE);
    return target->Blt(blt, dc.Clip(), dc.Drawing()) ? TRUE : FALSE;
  });
}

// A transfer that reads a source without a raster operation (blending,
// colour keys); `dest` and `source` hold x, y, width and height.
template <typename Fn>
BOOL Compose(HDC dest, const RECT& to, HDC source, const RECT& from, Fn draw) {
  return WithDc(dest, FALSE, [&](DeviceContext& dc) {
    const std::optional<Source> src = SourceOf(source, from.left, from.top, from.right, from.bottom);
    // Right and bottom carry a width and a height here, so this refuses mirrored rectangles while
    // letting empty ones through. Transfer has no such check, so negative sizes reach ToDeviceRect
    // there.
    if (!src || to.right < 0 || to.bottom < 0 || from.right < 0 || from.bottom < 0) {
      return Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    qvplat::gdi::DrawTarget* target = dc.Target();
    if (!target) return Fail(ERROR_INVALID_HANDLE, FALSE);
    // The callback gets the destination already in device units, as the source rectangle is; the
    // DC is passed for its clip.
    return draw(*target, dc.ToDeviceRect(to.left, to.top, to.right, to.bottom), *src, dc) ? TRUE : FALSE;
  });
}

// BitBlt's code: the index in both bytes of the four-operand form.
DWORD Rop4Of(DWORD rop) {
  // PATCOPY's index 0xF0, for example, becomes 0xF0F0, so the result is the same whichever half is
  // applied.
  const BYTE index = qvplat::gdi::Rop3Index(rop);
  return index | (static_cast<DWORD>(index) << 8);
}

}  // namespace

// One width and height serve both sides, so a size difference can arise only from the mappings of
// the two DCs.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, DWORD rop) {
  return Transfer(dest, x, y, width, height, source, src_x, src_y, width, height, Rop4Of(rop), nullptr, 0, 0);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, int src_width,
                int src_height, DWORD rop) {
  return Transfer(dest, x, y, width, height, source, src_x, src_y, src_width, src_height, Rop4Of(rop), nullptr, 0, 0);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  // The transfer below is given no source DC, so an operation that needs one is refused before it
  // starts.
  if (qvplat::gdi::Rop3UsesSource(qvplat::gdi::Rop3Index(rop))) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  return Transfer(hdc, x, y, width, height, nullptr, 0, 0, 0, 0, Rop4Of(rop), nullptr, 0, 0);
}

BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, HBITMAP mask, int mask_x,
             int mask_y, DWORD rop4) {
  // The four-operand code: foreground index in bits 16-23, background in bits 24-31.
  const DWORD packed = ((rop4 >> 16) & 0xFF) | (((rop4 >> 24) & 0xFF) << 8);
  // Without a mask there is no background to choose, so the top byte is dropped and the rest is an
  // ordinary ternary code.
  if (!mask) return BitBlt(dest, x, y, width, height, source, src_x, src_y, rop4 & 0x00FFFFFF);
  // A rop4 of 0xAACC0020 is packed as 0xAACC: the foreground 0xCC copies the source where the mask
  // is set, and the background 0xAA leaves the destination alone elsewhere.
  return Transfer(dest, x, y, width, height, source, src_x, src_y, width, height, packed, mask, mask_x, mask_y);
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, int src_width,
                int src_height, BLENDFUNCTION blend) {
  return Compose(dest, RECT{x, y, width, height}, source, RECT{src_x, src_y, src_width, src_height},
                 [&](qvplat::gdi::DrawTarget& target, const RECTL& to, const Source& from, const DeviceContext& dc) {
                   // The blend function goes on unexamined; judging its fields is up to the
                   // target, whose refusal comes back as FALSE.
                   return target.AlphaBlend(to, *from.surface, from.rect, blend, dc.Clip());
                 });
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int src_x, int src_y, int src_width,
                    int src_height, UINT transparent) {
  return Compose(dest, RECT{x, y, width, height}, source, RECT{src_x, src_y, src_width, src_height},
                 [&](qvplat::gdi::DrawTarget& target, const RECTL& to, const Source& from, const DeviceContext& dc) {
                   // The key colour is passed as given. Like AlphaBlend, this takes the clip from
                   // the DC but neither its brush nor its drawing settings.
                   return target.TransparentBlt(to, *from.surface, from.rect, transparent, dc.Clip());
                 });
}

BOOL GradientFill(HDC hdc, TRIVERTEX* vertices, ULONG vertex_count, void* mesh, ULONG mesh_count, ULONG mode) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // A triangle names three vertices and a rectangle two opposite corners.
    const ULONG per = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
    // The mesh limit bounds the index copy below: 2^24 triangles of three 4-byte indexes are about
    // 201 million bytes.
    if (!vertices || !mesh || mode > GRADIENT_FILL_TRIANGLE || vertex_count == 0 || mesh_count > (1u << 24)) {
      return Fail(ERROR_INVALID_PARAMETER, FALSE);
    }
    // The vertices are converted to device units in a copy, so the caller's array keeps its
    // logical coordinates.
    std::vector<TRIVERTEX> device(vertices, vertices + vertex_count);
    for (TRIVERTEX& v : device) {
      const qvplat::gdi::PointD p = dc.ToDevice(v.x, v.y);
      v.x = static_cast<LONG>(std::lround(p.x));
      v.y = static_cast<LONG>(std::lround(p.y));
    }
    const ULONG* indices = static_cast<const ULONG*>(mesh);
    // GRADIENT_TRIANGLE and GRADIENT_RECT are plain runs of ULONG indexes, so either mesh can be
    // read as one flat array of mesh_count * per values.
    const std::vector<ULONG> flat(indices, indices + static_cast<size_t>(mesh_count) * per);
    qvplat::gdi::DrawTarget* target = dc.Target();
    if (!target) return Fail(ERROR_INVALID_HANDLE, FALSE);
    return target->GradientFill(device, flat, mode, dc.Clip()) ? TRUE : Fail(ERROR_INVALID_PARAMETER, FALSE);
  });
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) -> COLORREF {
    DeviceBlt blt;
    blt.dest = dc.ToDeviceRect(x, y, 1, 1);
    // PATCOPY in both halves: the destination takes the brush colour alone, and no source is
    // needed.
    blt.rop4 = 0xF0F0;
    // The colour goes into this transfer's own brush, so the DC's selected brush is neither used
    // nor changed.
    blt.brush.color = color;
    qvplat::gdi::DrawTarget* target = dc.Target();
    if (!target || !target->Blt(blt, dc.Clip(), dc.Drawing())) return CLR_INVALID;
    const auto& surface = dc.TargetSurface();
    // With no surface to read back, or a pixel outside it, the requested colour is the best answer
    // available.
    if (!surface || !surface->Contains(blt.dest.left, blt.dest.top)) return color;
    // The answer is read back because a surface of low depth may store a different colour from the
    // one asked for.
    return surface->ColorOf(surface->PixelAt(blt.dest.left, blt.dest.top));
  });
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  return WithDc(hdc, CLR_INVALID, [&](DeviceContext& dc) -> COLORREF {
    const auto& surface = dc.TargetSurface();
    const qvplat::gdi::PointD p = dc.ToDevice(x, y);
    // Flooring finds the pixel that contains the point: -0.5 becomes -1 and is refused, where a
    // cast alone would give pixel 0.
    const LONG px = static_cast<LONG>(std::floor(p.x)), py = static_cast<LONG>(std::floor(p.y));
    if (!surface || !surface->Contains(px, py)) return CLR_INVALID;
    const qvplat::gdi::DeviceClip clip = dc.Clip();
    // A pixel outside the clip is refused although the surface has it. The state's clip is
    // dereferenced only when the clip is not trivial.
    if (!clip.trivial && !dc.State().clip->Contains(px, py)) return CLR_INVALID;
    return surface->ColorOf(surface->PixelAt(px, py));
  });
}
