// Lines, shapes, fills and paths: each call becomes a device-space path that
// the DC records (between BeginPath and EndPath) or draws.
#include <win/winerror.h>

#include <array>
#include <cmath>

#include "gdi/device_context.h"

using qvplat::Fail;
using qvplat::gdi::DeviceContext;
using qvplat::gdi::PathPoints;
using qvplat::gdi::PointD;
using qvplat::gdi::WithDc;

namespace {

// The number of points one figure may have: far above any real drawing.
constexpr long long kMaxPoints = 1 << 24;

// The count is a long long so that both int and DWORD callers fit: a negative int falls below
// `least`, and a huge DWORD stays huge and is refused instead of turning negative.
bool PointsOk(const POINT* points, long long count, long long least) {
  return points && count >= least && count <= kMaxPoints;
}

// Starts at the current position, unless the open path already ends there.
void FromCurrent(DeviceContext& dc, PathPoints& figure) {
  // The current position is kept in logical units, so it is transformed again here. The exact
  // comparison of doubles holds while the transform is unchanged, because the same input gives the
  // same result; after a change of transform the points differ and a new figure starts.
  const PointD start = dc.ToDevice(dc.State().position.x, dc.State().position.y);
  const PathPoints& path = dc.State().path;
  const bool continues = dc.State().path_open && !path.points.empty() && !(path.types.back() & PT_CLOSEFIGURE) &&
                         path.points.back().x == start.x && path.points.back().y == start.y;
  // Without the Move, the caller's first segment joins the figure already in the path, so a run of
  // LineTo calls can later be closed as one figure. A path whose last point carries the close flag
  // gets a new Move even at the same spot.
  if (!continues) figure.Move(start);
}

PointD Device(DeviceContext& dc, const POINT& p) { return dc.ToDevice(p.x, p.y); }

void SetPosition(DeviceContext& dc, const POINT& p) { dc.State().position = PointD{double(p.x), double(p.y)}; }

// The device corners of a shape's bounding box; without the advanced mode
// the right and bottom edges are outside the shape.
void Box(DeviceContext& dc, int left, int top, int right, int bottom, double& l, double& t, double& r, double& b) {
  // The mapping may flip an axis, so the corners are sorted again after the transform. At an
  // identity mapping, the box 10,10 to 20,20 ends at 19,19 outside the advanced mode and at 20,20
  // in it.
  const PointD a = dc.ToDevice(left, top), c = dc.ToDevice(right, bottom);
  l = std::min(a.x, c.x);
  r = std::max(a.x, c.x);
  t = std::min(a.y, c.y);
  b = std::max(a.y, c.y);
  if (dc.State().graphics_mode != GM_ADVANCED) {
    r -= 1;
    b -= 1;
  }
}

// Starts at the middle of the right edge and runs over the top, the left and the bottom back to
// the start. For a box from 0 to 100 both radii are 50, the control distance is about 27.6, and
// the first control point is (100, 22.4).
PathPoints EllipseFigure(double l, double t, double r, double b) {
  // Four cubic quarter-arcs; the control distance 0.5523 of the radius keeps them within 0.03% of a circle.
  constexpr double k = 0.5522847498;
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  PathPoints figure;
  figure.Move({r, cy});
  figure.Bezier({r, cy - k * ry}, {cx + k * rx, t}, {cx, t});
  figure.Bezier({cx - k * rx, t}, {l, cy - k * ry}, {l, cy});
  figure.Bezier({l, cy + k * ry}, {cx - k * rx, b}, {cx, b});
  figure.Bezier({cx + k * rx, b}, {r, cy + k * ry}, {r, cy});
  figure.Close();
  figure.ellipse = true;
  return figure;
}

// Takes the corners as given, unsorted, and relies on Close for the fourth side.
PathPoints RectFigure(double l, double t, double r, double b) {
  PathPoints figure;
  figure.Move({l, t});
  figure.Line({r, t});
  figure.Line({r, b});
  figure.Line({l, b});
  figure.Close();
  return figure;
}

// Uses the finished path: draws it with `draw` and discards it.
template <typename Fn>
BOOL UsePath(HDC hdc, Fn draw) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    qvplat::gdi::DcState& state = dc.State();
    if (!state.path_closed) return Fail(ERROR_CAN_NOT_COMPLETE, FALSE);
    // The path is copied out and the DC's own is reset before drawing, so the path is used up even
    // when `draw` fails, and a second call without a new BeginPath and EndPath is refused.
    const PathPoints path = state.path;
    state.path = PathPoints{};
    state.path_closed = false;
    return draw(dc, path) ? TRUE : FALSE;
  });
}

// Cubic segments as 16 lines each.
PathPoints Flatten(const PathPoints& path) {
  PathPoints flat;
  for (size_t i = 0; i < path.points.size(); ++i) {
    const BYTE type = path.types[i] & ~PT_CLOSEFIGURE;
    // A curve is stored as three successive entries, two control points and the end; its start is
    // the end point of the segment before, hence the look back to i - 1.
    if (type == PT_BEZIERTO && i > 0 && i + 2 < path.points.size()) {
      const PointD p0 = path.points[i - 1], p1 = path.points[i], p2 = path.points[i + 1], p3 = path.points[i + 2];
      // Step 0 is left out because the start point has already been emitted. Halfway, at s = 8,
      // the four points weigh 1/8, 3/8, 3/8 and 1/8; at s = 16 only the end point counts, so the
      // next segment joins exactly.
      for (int s = 1; s <= 16; ++s) {
        const double u = s / 16.0, v = 1 - u;
        flat.Line({v * v * v * p0.x + 3 * v * v * u * p1.x + 3 * v * u * u * p2.x + u * u * u * p3.x,
                   v * v * v * p0.y + 3 * v * v * u * p1.y + 3 * v * u * u * p2.y + u * u * u * p3.y});
      }
      // Moves on to the curve's end point, which is the entry that can carry the close flag tested
      // below.
      i += 2;
    } else if (type == PT_MOVETO) {
      flat.Move(path.points[i]);
    } else {
      flat.Line(path.points[i]);
    }
    if (path.types[i] & PT_CLOSEFIGURE) flat.Close();
  }
  return flat;
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // The old position has to be read before SetPosition overwrites it. It is held as doubles and
    // rounded for the caller.
    if (old)
      *old = POINT{static_cast<LONG>(std::lround(dc.State().position.x)),
                   static_cast<LONG>(std::lround(dc.State().position.y))};
    SetPosition(dc, POINT{x, y});
    return TRUE;
  });
}

// The temporary array lives until the end of the full expression, so the pointer stays valid
// throughout the PolylineTo call, which also moves the current position.
BOOL LineTo(HDC hdc, int x, int y) { return PolylineTo(hdc, std::array<POINT, 1>{POINT{x, y}}.data(), 1); }

// Neither reads nor moves the current position, unlike PolylineTo; that is why it needs two points
// of its own.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (!PointsOk(points, count, 2)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    PathPoints figure;
    figure.Move(Device(dc, points[0]));
    for (int i = 1; i < count; ++i) figure.Line(Device(dc, points[i]));
    return dc.Draw(figure, false) ? TRUE : FALSE;
  });
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (!PointsOk(points, count, 1)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    PathPoints figure;
    FromCurrent(dc, figure);
    for (DWORD i = 0; i < count; ++i) figure.Line(Device(dc, points[i]));
    // The position moves only after FromCurrent has used the old one, and it moves even if Draw
    // then fails. It stays in logical units, as the next call will transform it.
    SetPosition(dc, points[count - 1]);
    return dc.Draw(figure, false) ? TRUE : FALSE;
  });
}

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // One start point and three for each curve: 4, 7 or 10 points pass, 5 or 6 do not.
    if (!PointsOk(points, count, 4) || (count - 1) % 3 != 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    PathPoints figure;
    figure.Move(Device(dc, points[0]));
    for (DWORD i = 1; i + 2 < count; i += 3) {
      figure.Bezier(Device(dc, points[i]), Device(dc, points[i + 1]), Device(dc, points[i + 2]));
    }
    return dc.Draw(figure, false) ? TRUE : FALSE;
  });
}

BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    // The start comes from the current position, so the count is a plain multiple of three.
    if (!PointsOk(points, count, 3) || count % 3 != 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    PathPoints figure;
    FromCurrent(dc, figure);
    for (DWORD i = 0; i + 2 < count; i += 3) {
      figure.Bezier(Device(dc, points[i]), Device(dc, points[i + 1]), Device(dc, points[i + 2]));
    }
    SetPosition(dc, points[count - 1]);
    return dc.Draw(figure, false) ? TRUE : FALSE;
  });
}

// `points` is one flat array that `counts` cuts into polygons: counts of 3 and 4 start figures at
// points 0 and 3. All of them are collected into one path before the single Draw, so a bad count
// late in the list leaves nothing drawn.
BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    if (!counts || polygons <= 0 || polygons > kMaxPoints) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    PathPoints figure;
    long long used = 0;
    for (int p = 0; p < polygons; ++p) {
      // The sum is taken as long long, so a large count cannot wrap it before it is compared with
      // the limit.
      if (counts[p] < 2 || used + counts[p] > kMaxPoints) return Fail(ERROR_INVALID_PARAMETER, FALSE);
      if (!points) return Fail(ERROR_INVALID_PARAMETER, FALSE);
      figure.Move(Device(dc, points[used]));
      for (int i = 1; i < counts[p]; ++i) figure.Line(Device(dc, points[used + i]));
      figure.Close();
      used += counts[p];
    }
    return dc.Draw(figure, true) ? TRUE : FALSE;
  });
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  if (!PointsOk(points, count, 2)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  // The count itself serves as a one-element list of counts.
  return PolyPolygon(hdc, points, &count, 1);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    double l, t, r, b;
    Box(dc, left, top, right, bottom, l, t, r, b);
    return dc.Draw(RectFigure(l, t, r, b), true) ? TRUE : FALSE;
  });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    double l, t, r, b;
    Box(dc, left, top, right, bottom, l, t, r, b);
    return dc.Draw(EllipseFigure(l, t, r, b), true) ? TRUE : FALSE;
  });
}

// Goes straight to the target instead of through Draw, so it strokes no outline and adds nothing
// to an open path. The corners also skip Box, so no pixel is taken off the right and bottom edges.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  return WithDc(hdc, 0, [&](DeviceContext& dc) {
    const auto object = qvplat::gdi::FindGdiObjectOf<qvplat::gdi::BrushObject>(brush);
    if (!rect || !object) return Fail(ERROR_INVALID_PARAMETER, 0);
    const PointD a = dc.ToDevice(rect->left, rect->top), c = dc.ToDevice(rect->right, rect->bottom);
    qvplat::gdi::DrawTarget* target = dc.Target();
    if (!target) return Fail(ERROR_INVALID_HANDLE, 0);
    qvplat::gdi::DeviceState state = dc.Drawing();
    // The fill replaces what is there whatever raster operation the DC has set. `state` is a local
    // copy, so the DC keeps its own setting.
    state.rop2 = R2_COPYPEN;
    return target->FillPath(RectFigure(a.x, a.y, c.x, c.y).ToDevice(), dc.BrushOf(*object), dc.Clip(), state) ? 1 : 0;
  });
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  return WithDc(hdc, FALSE, [&](DeviceContext& dc) {
    const auto rgn = qvplat::gdi::FindGdiObjectOf<qvplat::gdi::RegionObject>(region);
    const auto object = qvplat::gdi::FindGdiObjectOf<qvplat::gdi::BrushObject>(brush);
    if (!rgn || !object) return Fail(ERROR_INVALID_HANDLE, FALSE);
    PathPoints figures;
    for (const RECT& r : rgn->region.Rects()) {
      const PointD a = dc.ToDevice(r.left, r.top), c = dc.ToDevice(r.right, r.bottom);
      figures.Append(RectFigure(a.x, a.y, c.x, c.y));
    }
    qvplat::gdi::DrawTarget* target = dc.Target();
    if (!target) return Fail(ERROR_INVALID_HANDLE, FALSE);
    qvplat::gdi::DeviceState state = dc.Drawing();
    // The rectangles share one transform and so run in the same direction. Under the winding rule,
    // overlaps add up and stay filled, whereas the alternate rule would leave holes there. Only
    // the local copy of the state is changed.
    state.fill_mode = WINDING;
    return target->FillPath(figures.ToDevice(), dc.BrushOf(*object), dc.Clip(), state) ? TRUE : FALSE;
  });
}

BOOL PaintRgn(HDC hdc, HRGN region) {
  const HGDIOBJ brush = GetCurrentObject(hdc, OBJ_BRUSH);
  return brush ? FillRgn(hdc, region, static_cast<HBRUSH>(brush)) : FALSE;
}

// Starting a path throws away the one before, finished or not. The calls here never leave
// `path_open` and `path_closed` set together: open means shapes are being recorded, closed means
// the path is ready for use.
BOOL BeginPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) {
    dc.State().path = PathPoints{};
    dc.State().path_open = true;
    dc.State().path_closed = false;
    return TRUE;
  });
}

BOOL EndPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) {
    if (!dc.State().path_open) return Fail(ERROR_CAN_NOT_COMPLETE, FALSE);
    dc.State().path_open = false;
    dc.State().path_closed = true;
    return TRUE;
  });
}

BOOL AbortPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) {
    dc.State().path = PathPoints{};
    dc.State().path_open = dc.State().path_closed = false;
    return TRUE;
  });
}

BOOL CloseFigure(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) {
    // The close flag goes on the last recorded point, so there must be one.
    if (!dc.State().path_open || dc.State().path.points.empty()) return Fail(ERROR_CAN_NOT_COMPLETE, FALSE);
    dc.State().path.Close();
    return TRUE;
  });
}

BOOL StrokePath(HDC hdc) {
  return UsePath(hdc, [](DeviceContext& dc, const PathPoints& path) { return dc.Draw(path, false); });
}

// Fills with the DC's brush only; going to the target directly leaves out the pen that
// StrokeAndFillPath also uses.
BOOL FillPath(HDC hdc) {
  return UsePath(hdc, [](DeviceContext& dc, const PathPoints& path) {
    qvplat::gdi::DrawTarget* target = dc.Target();
    return target && target->FillPath(path.ToDevice(), dc.Brush(), dc.Clip(), dc.Drawing());
  });
}

BOOL StrokeAndFillPath(HDC hdc) {
  return UsePath(hdc, [](DeviceContext& dc, const PathPoints& path) { return dc.Draw(path, true); });
}

BOOL FlattenPath(HDC hdc) {
  return WithDc(hdc, FALSE, [](DeviceContext& dc) {
    if (!dc.State().path_closed) return Fail(ERROR_CAN_NOT_COMPLETE, FALSE);
    // The path stays finished, so it can still be stroked, filled or read after flattening.
    dc.State().path = Flatten(dc.State().path);
    return TRUE;
  });
}

HRGN PathToRegion(HDC hdc) {
  return WithDc(hdc, HRGN{nullptr}, [](DeviceContext& dc) {
    if (!dc.State().path_closed) return Fail(ERROR_CAN_NOT_COMPLETE, HRGN{nullptr});
    // The region is worked out under the DC's fill mode before the path is discarded; the path is
    // used up even when no region results.
    std::optional<qvplat::gdi::Region> region =
        qvplat::gdi::PathRegion(dc.State().path.ToDevice(), dc.State().fill_mode);
    dc.State().path = PathPoints{};
    dc.State().path_closed = false;
    if (!region) return Fail(ERROR_INVALID_PARAMETER, HRGN{nullptr});
    auto object = std::make_shared<qvplat::gdi::RegionObject>();
    object->region = std::move(*region);
    return static_cast<HRGN>(qvplat::gdi::AddGdiObject(std::move(object)));
  });
}

BOOL SelectClipPath(HDC hdc, int mode) {
  const HRGN region = PathToRegion(hdc);
  if (!region) return FALSE;
  const int result = ExtSelectClipRgn(hdc, region, mode);
  // Selecting a clip region copies it, so the temporary one is deleted whatever the result. An
  // empty clip is still a success; only ERROR is a failure.
  DeleteObject(region);
  return result != ERROR ? TRUE : FALSE;
}

// Called first with a count of 0 it returns the number of points, for which the buffers may be
// null. A finished path may be empty, so failure is -1 and not 0.
int GetPath(HDC hdc, LPPOINT points, LPBYTE types, int count) {
  return WithDc(hdc, -1, [&](DeviceContext& dc) {
    if (!dc.State().path_closed) return Fail(ERROR_CAN_NOT_COMPLETE, -1);
    const PathPoints& path = dc.State().path;
    const int size = static_cast<int>(path.points.size());
    if (count == 0) return size;
    if (count < size || !points || !types) return Fail(ERROR_INVALID_PARAMETER, -1);
    for (int i = 0; i < size; ++i) {
      PointD logical;
      // Points are recorded in device space and handed back in logical units under the DC's
      // present transform. A failure midway leaves the earlier entries already written.
      if (!dc.ToLogical(path.points[i], logical)) return Fail(ERROR_CAN_NOT_COMPLETE, -1);
      points[i] = POINT{static_cast<LONG>(std::lround(logical.x)), static_cast<LONG>(std::lround(logical.y))};
      types[i] = path.types[i];
    }
    return size;
  });
}
