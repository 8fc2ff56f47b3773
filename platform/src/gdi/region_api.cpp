// Regions and the DC's clip.
#include <win/winerror.h>

#include <cmath>
#include <cstring>

#include "gdi/device_context.h"

using qvplat::Fail;
using qvplat::gdi::DeviceContext;
using qvplat::gdi::Region;
using qvplat::gdi::RegionObject;
using qvplat::gdi::WithDc;

namespace {

// The rectangles a region may hold here: far above what a page needs.
constexpr DWORD kMaxRegionRects = 1u << 22;

// Takes the region by value and moves it into a new object, so the handle never shares storage
// with the caller's region.
HRGN AddRegion(Region region) {
  auto object = std::make_shared<RegionObject>();
  object->region = std::move(region);
  return static_cast<HRGN>(qvplat::gdi::AddGdiObject(std::move(object)));
}

std::shared_ptr<RegionObject> RegionOf(HRGN region) { return qvplat::gdi::FindGdiObjectOf<RegionObject>(region); }

// PathRegion answers with an empty optional when it has no region to give; that becomes a null
// handle and ERROR_INVALID_PARAMETER.
HRGN ShapeRegion(const qvplat::gdi::DevicePath& path, int mode) {
  std::optional<Region> region = qvplat::gdi::PathRegion(path, mode);
  return region ? AddRegion(std::move(*region)) : Fail(ERROR_INVALID_PARAMETER, HRGN{nullptr});
}

// Converts to sixteenths of a pixel, so 1.5 becomes 24. lround takes halves away from zero, which
// treats negative and positive coordinates alike.
qvplat::gdi::FixPoint Fix(double x, double y) {
  return qvplat::gdi::FixPoint{static_cast<LONG>(std::lround(x * 16)), static_cast<LONG>(std::lround(y * 16))};
}

// A clip region in logical units as device pixels.
Region ToDevice(const DeviceContext& dc, const Region& logical) {
  // Maps each rectangle on its own and lets the vector constructor form the union, so rectangles
  // that come to touch or overlap after rounding are merged. ToDeviceRect takes an origin with a
  // width and height, hence the subtractions.
  std::vector<RECT> rects;
  for (const RECT& r : logical.Rects()) {
    const RECTL d = dc.ToDeviceRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    rects.push_back(RECT{d.left, d.top, d.right, d.bottom});
  }
  return Region(rects);
}

// Judges the clip that the DC reports, not the region last passed to SetClip, so callers must set
// the clip before they ask.
int ClipComplexity(const DeviceContext& dc) {
  const qvplat::gdi::DeviceClip clip = dc.Clip();
  return clip.rects.empty() ? NULLREGION : clip.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The clip (the whole surface when none) combined with a logical rectangle.
int CombineClipRect(HDC hdc, const RECT& rect, int mode) {
  return WithDc(hdc, ERROR, [&](DeviceContext& dc) {
    const SIZE extent = dc.Extent();
    // Without a clip the whole surface stands in, so that excluding has something to cut from. On
    // a 100 by 100 surface with no scaling, excluding (0, 0, 100, 10) leaves (0, 10, 100, 100).
    const Region current = dc.State().clip.value_or(Region(RECT{0, 0, extent.cx, extent.cy}));
    Region combined;
    combined.Combine(current, ToDevice(dc, Region(rect)), mode);
    dc.SetClip(combined);
    return ClipComplexity(dc);
  });
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // An empty rectangle is no error: it gives a valid handle to an empty region, which CombineRgn
  // can take as its destination.
  return AddRegion(Region(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom)
              : Fail(ERROR_INVALID_PARAMETER, HRGN{nullptr});
}

HRGN CreatePolygonRgn(const POINT* points, int count, int mode) {
  // Fewer than three points enclose no area. The upper limit of 16,777,216 points bounds the
  // memory the path can take.
  if (!points || count < 3 || count > (1 << 24) || (mode != ALTERNATE && mode != WINDING)) {
    return Fail(ERROR_INVALID_PARAMETER, HRGN{nullptr});
  }
  qvplat::gdi::DevicePath path;
  for (int i = 0; i < count; ++i) {
    path.points.push_back(Fix(points[i].x, points[i].y));
    path.types.push_back(i == 0 ? PT_MOVETO : PT_LINETO);
  }
  // The flag is added to the last point's type and closes the figure back to the first, so callers
  // need not repeat the starting point.
  path.types.back() |= PT_CLOSEFIGURE;
  return ShapeRegion(path, mode);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  // The distance of a control point from the end of its arc, as a fraction of the radius, at which
  // one cubic Bezier closely follows a quarter of an ellipse.
  constexpr double k = 0.5522847498;
  const double l = std::min(left, right), r = std::max(left, right), t = std::min(top, bottom),
               b = std::max(top, bottom);
  // For the box (0, 0, 20, 10) the centre is (10, 5) with radii 10 and 5. The outline then starts
  // at (20, 5) and its first arc ends at (10, 0).
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  qvplat::gdi::DevicePath path;
  const auto add = [&](double x, double y, BYTE type) {
    path.points.push_back(Fix(x, y));
    path.types.push_back(type);
  };
  add(r, cy, PT_MOVETO);
  // Each row holds two control points and an end point. The arcs run from the right to the top,
  // left, bottom and back to the right, each starting where the one before it ended, so the order
  // of the rows matters.
  const double arcs[4][6] = {{r, cy - k * ry, cx + k * rx, t, cx, t},
                             {cx - k * rx, t, l, cy - k * ry, l, cy},
                             {l, cy + k * ry, cx - k * rx, b, cx, b},
                             {cx + k * rx, b, r, cy + k * ry, r, cy}};
  for (const auto& a : arcs) {
    for (int i = 0; i < 3; ++i) add(a[2 * i], a[2 * i + 1], PT_BEZIERTO);
  }
  path.types.back() |= PT_CLOSEFIGURE;
  path.ellipse = true;
  return ShapeRegion(path, ALTERNATE);
}

int CombineRgn(HRGN dest, HRGN first, HRGN second, int mode) {
  const auto d = RegionOf(dest), a = RegionOf(first);
  // RGN_COPY does not use the second region, so its handle may be null or stale. Letting b stand
  // for a satisfies the check below.
  const auto b = mode == RGN_COPY ? a : RegionOf(second);
  if (!d || !a || !b) return Fail(ERROR_INVALID_HANDLE, ERROR);
  // The destination may be the same handle as either source, so the operands are copied before the
  // destination is written.
  const Region left = a->region, right = b->region;
  if (!d->region.Combine(left, right, mode)) return Fail(ERROR_INVALID_PARAMETER, ERROR);
  return d->region.Complexity();
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  const auto r = RegionOf(region);
  if (!r) return Fail(ERROR_INVALID_HANDLE, FALSE);
  // The object behind the handle gets new contents while the handle stays the same, so everyone
  // holding it sees the new rectangle.
  r->region = Region(RECT{left, top, right, bottom});
  return TRUE;
}

int OffsetRgn(HRGN region, int x, int y) {
  const auto r = RegionOf(region);
  if (!r) return Fail(ERROR_INVALID_HANDLE, ERROR);
  r->region.Offset(x, y);
  return r->region.Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  const auto r = RegionOf(region);
  // A handle that is no region and a point outside the region both answer FALSE.
  return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  const auto r = RegionOf(region);
  return r && rect && r->region.Overlaps(*rect) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN first, HRGN second) {
  const auto a = RegionOf(first), b = RegionOf(second);
  // ERROR has the value 0, the same as FALSE, so the return value alone does not tell a bad handle
  // from two regions that differ.
  if (!a || !b) return Fail(ERROR_INVALID_HANDLE, static_cast<BOOL>(ERROR));
  return a->region.Equals(b->region) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT box) {
  const auto r = RegionOf(region);
  if (!r || !box) return Fail(ERROR_INVALID_PARAMETER, ERROR);
  *box = r->region.Bounds();
  // An empty region is a success here: the box is all zeros and the result is NULLREGION.
  return r->region.Complexity();
}

DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data) {
  const auto r = RegionOf(region);
  if (!r) return Fail(ERROR_INVALID_HANDLE, DWORD{0});
  const std::vector<RECT> rects = r->region.Rects();
  // The header takes 32 bytes and each rectangle 16, so a region of two rectangles needs 64.
  const DWORD needed = static_cast<DWORD>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  // A null buffer asks for the size only. Callers ask once, allocate, then call again; a buffer
  // that is too small is left untouched.
  if (!data) return needed;
  if (size < needed) return Fail(ERROR_INSUFFICIENT_BUFFER, DWORD{0});
  data->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
                            static_cast<DWORD>(rects.size() * sizeof(RECT)), r->region.Bounds()};
  std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return needed;
}

HRGN ExtCreateRegion(const XFORM* xform, DWORD size, const RGNDATA* data) {
  // The rectangles must lie inside the bytes the caller says it handed over.
  if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
      data->rdh.iType != RDH_RECTANGLES || data->rdh.nCount > kMaxRegionRects || data->rdh.dwSize > size ||
      size - data->rdh.dwSize < data->rdh.nCount * sizeof(RECT)) {
    return Fail(ERROR_INVALID_PARAMETER, HRGN{nullptr});
  }
  // The check above limits the count to 4,194,304, so this allocates at most 64 MiB, and it has
  // shown that the source holds that many rectangles.
  std::vector<RECT> rects(data->rdh.nCount);
  // The rectangles start at dwSize, not at the Buffer member, so a header longer than the one
  // known here is stepped over. Copying bytes also asks no alignment of the caller's data.
  std::memcpy(rects.data(), reinterpret_cast<const BYTE*>(data) + data->rdh.dwSize, rects.size() * sizeof(RECT));
  if (xform) {
    // Only scaling and translation keep rectangles rectangles.
    if (xform->eM12 != 0 || xform->eM21 != 0) return Fail(ERROR_INVALID_PARAMETER, HRGN{nullptr});
    for (RECT& r : rects) {
      // Edges are mapped, not widths, so two rectangles that share an edge still share it after
      // rounding. With a scale of 1.5 and an offset of 2, an edge at 10 goes to 17 in both.
      r = RECT{static_cast<LONG>(std::lround(r.left * xform->eM11 + xform->eDx)),
               static_cast<LONG>(std::lround(r.top * xform->eM22 + xform->eDy)),
               static_cast<LONG>(std::lround(r.right * xform->eM11 + xform->eDx)),
               static_cast<LONG>(std::lround(r.bottom * xform->eM22 + xform->eDy))};
      // A negative scale mirrors the rectangle: 0 to 10 scaled by -1 becomes 0 to -10. Without the
      // swap the Region constructor would drop it as empty.
      if (r.left > r.right) std::swap(r.left, r.right);
      if (r.top > r.bottom) std::swap(r.top, r.bottom);
    }
  }
  return AddRegion(Region(rects));
}

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  return WithDc(hdc, ERROR, [&](DeviceContext& dc) {
    if (!region) {
      // A null region means "no clip", which only RGN_COPY can express; the other modes need a
      // second operand.
      if (mode != RGN_COPY) return Fail(ERROR_INVALID_PARAMETER, ERROR);
      dc.SetClip(std::nullopt);
      return SIMPLEREGION;
    }
    const auto r = RegionOf(region);
    // The clip works from its own copy, so changing or deleting the region behind the handle later
    // does not alter the DC's clip.
    if (!r) return Fail(ERROR_INVALID_HANDLE, ERROR);
    // A region selected as the clip is in device units, as GDI takes it.
    const Region incoming = r->region;
    if (mode == RGN_COPY) {
      dc.SetClip(incoming);
      return ClipComplexity(dc);
    }
    const SIZE extent = dc.Extent();
    Region current = dc.State().clip.value_or(Region(RECT{0, 0, extent.cx, extent.cy}));
    Region combined;
    // An unknown mode fails here, before SetClip, so the DC keeps the clip it had.
    if (!combined.Combine(current, incoming, mode)) return Fail(ERROR_INVALID_PARAMETER, ERROR);
    dc.SetClip(combined);
    return ClipComplexity(dc);
  });
}

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return CombineClipRect(hdc, RECT{left, top, right, bottom}, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return CombineClipRect(hdc, RECT{left, top, right, bottom}, RGN_DIFF);
}

int GetClipBox(HDC hdc, LPRECT box) {
  return WithDc(hdc, ERROR, [&](DeviceContext& dc) {
    if (!box) return Fail(ERROR_INVALID_PARAMETER, ERROR);
    const qvplat::gdi::DeviceClip clip = dc.Clip();
    // Two opposite corners are mapped back and then sorted, since the mapping may flip an axis. If
    // device y from 0 to 100 maps to 0 and -100, the box gets top -100 and bottom 0.
    qvplat::gdi::PointD a{0, 0}, c{0, 0};
    dc.ToLogical({double(clip.bounds.left), double(clip.bounds.top)}, a);
    dc.ToLogical({double(clip.bounds.right), double(clip.bounds.bottom)}, c);
    *box = RECT{static_cast<LONG>(std::lround(std::min(a.x, c.x))), static_cast<LONG>(std::lround(std::min(a.y, c.y))),
                static_cast<LONG>(std::lround(std::max(a.x, c.x))), static_cast<LONG>(std::lround(std::max(a.y, c.y)))};
    return ClipComplexity(dc);
  });
}

int GetClipRgn(HDC hdc, HRGN region) {
  return WithDc(hdc, -1, [&](DeviceContext& dc) {
    const auto r = RegionOf(region);
    if (!r) return Fail(ERROR_INVALID_HANDLE, -1);
    // The result is 0 when no clip is set, leaving the caller's region as it was, 1 when the clip
    // was copied into it, and -1 for an error.
    if (!dc.State().clip) return 0;
    r->region = *dc.State().clip;
    return 1;
  });
}
