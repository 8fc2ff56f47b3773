// A PATHOBJ.
#include "ddi/path_object.h"

#include <algorithm>

#include "gdi/dc_dispatch.h"

namespace qvplat::ddi {

// Builds paths as figures, each a start point followed by runs of lines or Beziers, and lets a
// driver read them back as flat records. Points come in through FromDevicePath or the PATHOBJ
// services and are kept in figures_. The first Enum after a change that clears records_built_
// flattens them into enum_points_ and records_, and next_ remembers how far the reader has come. A
// reader calls EnumStart to rewind, then Enum until it returns false. The services at the end look
// the pointer up with Find before they touch the path.
PathObject::PathObject() : PATHOBJ{0, 0} {}

// The records are left out because they can be rebuilt from the figures, and the copy starts its
// own enumeration at the beginning. The default initializer of live_ registers the copy under its
// own address.
PathObject::PathObject(const PathObject& other)
    : PATHOBJ(other), figures_(other.figures_), records_built_(false), next_(0) {}

PathObject PathObject::FromDevicePath(const gdi::DevicePath& path) {
  PathObject result;
  // If the two arrays differ in length, only points that have a type are used.
  const size_t n = std::min(path.points.size(), path.types.size());
  bool continue_closed = false;
  for (size_t i = 0; i < n; ++i) {
    const POINTFIX point{path.points[i].x, path.points[i].y};
    const BYTE kind = path.types[i] & ~PT_CLOSEFIGURE;
    // Drawing on after a closed figure starts a new one where it closed.
    if (continue_closed && kind != PT_MOVETO) result.MoveTo(result.figures_.back().start);
    continue_closed = false;
    // A path that doesn't open with a move starts its first figure at whatever point comes first.
    if (kind == PT_MOVETO || result.figures_.empty()) {
      result.MoveTo(point);
    } else if (kind == PT_BEZIERTO && i + 2 < n) {
      const POINTFIX curve[3] = {
          point, {path.points[i + 1].x, path.points[i + 1].y}, {path.points[i + 2].x, path.points[i + 2].y}};
      result.BezierTo(curve, 3);
      // Together with the loop's own step this passes the whole curve, and the close flag below is
      // then read from the curve's last point.
      i += 2;
    } else {
      result.LineTo(&point, 1);
    }
    if (path.types[i] & PT_CLOSEFIGURE) continue_closed = result.CloseFigure();
  }
  if (path.ellipse) result.MarkEllipse();
  return result;
}

void PathObject::MoveTo(POINTFIX point) {
  // A figure with no segment yet only moves its start.
  if (!figures_.empty() && figures_.back().segments.empty() && !figures_.back().closed) {
    figures_.back().start = point;
    return;
  }
  figures_.push_back(Figure{point, {}, false});
  records_built_ = false;
}

// The caller has checked that an open figure exists. Points of the same kind extend the last
// segment, so two LineTo calls in a row yield one run, and a new segment starts only where lines
// and Beziers alternate.
void PathObject::AddPoints(bool bezier, const POINTFIX* points, ULONG count) {
  Figure& figure = figures_.back();
  if (figure.segments.empty() || figure.segments.back().bezier != bezier) figure.segments.push_back({bezier, {}});
  figure.segments.back().points.insert(figure.segments.back().points.end(), points, points + count);
  // Six Bezier points count as two curves, six line points as six lines.
  cCurves += bezier ? count / 3 : count;
  if (bezier) fl |= PO_BEZIERS;
  records_built_ = false;
}

bool PathObject::LineTo(const POINTFIX* points, ULONG count) {
  if (figures_.empty() || figures_.back().closed || (count && !points)) return false;
  AddPoints(false, points, count);
  return true;
}

bool PathObject::BezierTo(const POINTFIX* points, ULONG count) {
  // A closed figure takes no more points, so the caller has to MoveTo first. A count that isn't a
  // multiple of three is refused whole and nothing is added.
  if (figures_.empty() || figures_.back().closed || count % 3 != 0 || (count && !points)) return false;
  AddPoints(true, points, count);
  return true;
}

bool PathObject::CloseFigure() {
  if (figures_.empty()) return false;
  figures_.back().closed = true;
  records_built_ = false;
  return true;
}

void PathObject::AddFigureRecords(const Figure& figure) {
  // The first record of a figure starts with its start point; each later
  // record continues from the last point of the one before it.
  const size_t figure_first = records_.size();
  enum_points_.push_back(figure.start);
  size_t pending_start = enum_points_.size() - 1;
  FLONG pending_flags = PD_BEGINSUBPATH;
  for (const Segment& segment : figure.segments) {
    size_t done = 0;
    while (done < segment.points.size()) {
      // The first record also holds the start point, so it takes 45 further points, 46 in all;
      // taking 47 would split a Bezier. A run of 100 line points thus gives records of 46, 48 and
      // 7 points.
      const size_t room = kBatchPoints - (pending_flags & PD_BEGINSUBPATH ? 3 : 0);
      const size_t take = std::min(segment.points.size() - done, room);
      enum_points_.insert(enum_points_.end(), segment.points.begin() + done, segment.points.begin() + done + take);
      const FLONG flags = pending_flags | (segment.bezier ? PD_BEZIERS : 0);
      // The record stores an index, not a pointer, because enum_points_ may still move as it
      // grows.
      records_.push_back({flags, pending_start, static_cast<ULONG>(enum_points_.size() - pending_start)});
      pending_start = enum_points_.size();
      pending_flags = 0;
      done += take;
    }
  }
  if (records_.size() == figure_first) {
    // A lone point: one record beginning and ending the figure.
    records_.push_back({PD_BEGINSUBPATH, pending_start, 1});
  }
  // The end and close flags can be set only now, when the figure's last record is known.
  records_.back().flags |= PD_ENDSUBPATH | (figure.closed ? PD_CLOSEFIGURE : 0);
}

void PathObject::BuildRecords() {
  enum_points_.clear();
  records_.clear();
  for (const Figure& figure : figures_) AddFigureRecords(figure);
  records_built_ = true;
}

bool PathObject::Enum(PATHDATA* data) {
  if (!records_built_) BuildRecords();
  if (next_ >= records_.size()) {
    *data = PATHDATA{0, 0, nullptr};
    return false;
  }
  const Record& record = records_[next_++];
  *data = PATHDATA{record.flags, record.count, enum_points_.data() + record.first};
  // The last record is delivered together with false, so a caller must use the data before it
  // tests the result. Three records return true, true and false; a further call gives an empty
  // record.
  return next_ < records_.size();
}

RECTFX PathObject::Bounds() const {
  // Without this flag the zero rectangle would take part and pull the origin into the bounds of a
  // path that lies away from it.
  bool any = false;
  RECTFX bounds{0, 0, 0, 0};
  auto add = [&](POINTFIX p) {
    if (!any) {
      bounds = {p.x, p.y, p.x, p.y};
      any = true;
      return;
    }
    bounds.xLeft = std::min(bounds.xLeft, p.x);
    bounds.yTop = std::min(bounds.yTop, p.y);
    bounds.xRight = std::max(bounds.xRight, p.x);
    bounds.yBottom = std::max(bounds.yBottom, p.y);
  };
  for (const Figure& figure : figures_) {
    add(figure.start);
    // Control points count too, so the box encloses each curve but may be larger than the curve
    // itself.
    for (const Segment& segment : figure.segments)
      for (POINTFIX p : segment.points) add(p);
  }
  return bounds;
}

gdi::DevicePath PathObject::ToDevicePath() const {
  gdi::DevicePath path;
  auto add = [&](POINTFIX p, BYTE type) {
    path.points.push_back({p.x, p.y});
    path.types.push_back(type);
  };
  for (const Figure& figure : figures_) {
    add(figure.start, PT_MOVETO);
    for (const Segment& segment : figure.segments)
      for (POINTFIX p : segment.points) add(p, segment.bezier ? PT_BEZIERTO : PT_LINETO);
    // The start point was added above, so there is a last type to mark even when the figure has no
    // segments.
    if (figure.closed) path.types.back() |= PT_CLOSEFIGURE;
  }
  path.ellipse = (fl & PO_ELLIPSE) != 0;
  return path;
}

}  // namespace qvplat::ddi

// ---- The services ------------------------------------------------------------

using qvplat::ddi::PathObject;

void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (PathObject* path = PathObject::Find(ppo)) path->EnumStart();
}

BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  PathObject* path = PathObject::Find(ppo);
  if (!ppd) return FALSE;
  // An unknown path still gets an empty record, so a driver that ignores the result finds no
  // points to read.
  if (!path) {
    *ppd = PATHDATA{0, 0, nullptr};
    return FALSE;
  }
  return path->Enum(ppd);
}

void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  PathObject* path = PathObject::Find(ppo);
  if (!prectfx) return;
  *prectfx = path ? path->Bounds() : RECTFX{0, 0, 0, 0};
}

// The caller owns the new path and gives it back through EngDeletePath.
PATHOBJ* EngCreatePath() { return new PathObject(); }

// Find returns null for a pointer that isn't registered, and deleting null does nothing.
void EngDeletePath(PATHOBJ* ppo) { delete PathObject::Find(ppo); }

BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
  PathObject* path = PathObject::Find(ppo);
  if (!path) return FALSE;
  path->MoveTo(ptfx);
  return TRUE;
}

BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  PathObject* path = PathObject::Find(ppo);
  return path && path->LineTo(pptfx, cptfx);
}

BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  PathObject* path = PathObject::Find(ppo);
  return path && path->BezierTo(pptfx, cptfx);
}

BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  PathObject* path = PathObject::Find(ppo);
  return path && path->CloseFigure();
}
