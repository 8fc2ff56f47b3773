// A PATHOBJ: figures of lines and cubic Beziers in 28.4 device coordinates,
// enumerated as PATHDATA records of one kind of segment each.
#pragma once

#include <vector>

#include <win/winddi.h>

#include "ddi/live_objects.h"

namespace qvplat::gdi {
struct DevicePath;
}

namespace qvplat::ddi {

class PathObject : public PATHOBJ {
 public:
  // A record holds at most this many points; longer runs come in batches.
  static constexpr ULONG kBatchPoints = 48;
  static_assert(kBatchPoints % 3 == 0, "a batch of Beziers holds whole curves");

  PathObject();
  // From a DC's path; PT_BEZIERTO points come in threes.
  static PathObject FromDevicePath(const gdi::DevicePath& path);
  static PathObject* Find(PATHOBJ* part) { return LiveObjects<PathObject>::Find(part); }

  PathObject(const PathObject& other);
  PathObject& operator=(const PathObject&) = delete;

  void MoveTo(POINTFIX point);
  // Both need a current figure (after MoveTo); Beziers take points in threes.
  bool LineTo(const POINTFIX* points, ULONG count);
  bool BezierTo(const POINTFIX* points, ULONG count);
  bool CloseFigure();
  void MarkEllipse() { fl |= PO_ELLIPSE; }

  void EnumStart() { next_ = 0; }
  // Fills `data` with the next record; false once it gave the last one.
  bool Enum(PATHDATA* data);
  RECTFX Bounds() const;

  // The same path as a DC path (PT_* point types).
  gdi::DevicePath ToDevicePath() const;

 private:
  struct Segment {
    bool bezier;
    std::vector<POINTFIX> points;
  };
  struct Figure {
    POINTFIX start;
    std::vector<Segment> segments;
    bool closed = false;
  };
  struct Record {
    FLONG flags;
    size_t first;
    ULONG count;
  };
  void AddPoints(bool bezier, const POINTFIX* points, ULONG count);
  void BuildRecords();
  void AddFigureRecords(const Figure& figure);

  std::vector<Figure> figures_;
  std::vector<POINTFIX> enum_points_;
  std::vector<Record> records_;
  bool records_built_ = false;
  size_t next_ = 0;
  LiveRegistration<PathObject> live_{this};
};

}  // namespace qvplat::ddi
