// Geometry in PCL XL.
#include "render/pclxl/path_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/context/render_context.h"
#include "render/pclxl/pclxl_codes.h"
#include "render/pclxl/pclxl_encoders.h"

namespace Qvpf {
namespace {

using namespace pclxl;

// Turns device points into PCL XL cursor, line, curve, box and path operators. Single points and
// boxes are normalised, then written between a push and a pop of their point transform. Longer
// runs go through PackPoints, which picks a point type for the next batch, and EmitBatch, which
// sends that batch inside the same kind of push and pop. EmitPathRecords drives these for a whole
// path and hands the last point of one record on as the reference for the next.
constexpr BYTE kTypeUbyte = 0, kTypeSbyte = 1, kTypeUint16 = 2, kTypeSint16 = 3;

// One bit for each point type that can hold the value: 1 ubyte, 2 sbyte, 4 uint16, 8 sint16. So
// 200 gives 13, -5 gives 10, 40000 gives 4 and 70000 gives 0.
BYTE RangeClasses(LONG v) {
  BYTE classes = 0;
  if (v >= 0 && v <= 255) classes |= 1;
  if (v >= -128 && v <= 127) classes |= 2;
  if (v >= 0 && v <= 65535) classes |= 4;
  if (v >= -32768 && v <= 32767) classes |= 8;
  return classes;
}

// Both coordinates go out in one type, so only types that hold both survive: (200, -5) gives 13 &
// 10 = 8, sint16.
BYTE RangeOf(POINTL p) { return RangeClasses(p.x) & RangeClasses(p.y); }

// One-byte types are tried before two-byte ones, and signed before unsigned of the same size: mask
// 13 gives ubyte, mask 12 sint16, mask 0 no type.
BYTE TypeOfMask(BYTE mask) {
  if (mask & 2) return kTypeSbyte;
  if (mask & 1) return kTypeUbyte;
  if (mask & 8) return kTypeSint16;
  if (mask & 4) return kTypeUint16;
  return kNoPointType;
}

int BytesPerPoint(BYTE type) { return type == kNoPointType ? 0 : (type <= kTypeSbyte ? 2 : 4); }

void StoreValue(BYTE*& out, LONG value, int bytesPerValue) {
  // The low 16 bits keep a negative value in two's complement: -5 becomes 0xFFFB, of which a
  // one-byte type stores FB.
  const WORD word = WORD(value);
  std::memcpy(out, &word, bytesPerValue);  // little-endian: the low byte first
  out += bytesPerValue;
}

// Points of one operator: normalised (already against the moved origin),
// wrapped in the page-origin move.
template <typename Write>
int WithNormalizedPoints(RenderContext* context, std::vector<POINTL> points, Write write) {
  PointTransform transform;
  NormalizeCoordinates(DWORD(points.size()), points.data(), &transform);
  if (PushPointTransform(context, transform) != 0) return -1;
  const int written = write(points);
  // The pop runs even when the write failed, so the origin move does not outlast the operator; a
  // failure of either makes the answer -1.
  const int popped = PopPointTransform(context, transform);
  return written == 0 && popped == 0 ? 0 : -1;
}

int EmitBoxOperator(RenderContext* context, const POINTL corners[2], BYTE op) {
  if (!context || !corners) return -1;
  // Both corners are normalised in one call so that they share one origin. A negative coordinate
  // survives the cast to WORD: -5 becomes 65531, which PutBox sends as sint16_box with the same
  // bits.
  return WithNormalizedPoints(context, {corners[0], corners[1]}, [&](const std::vector<POINTL>& p) {
    return PclxlOperatorWriter(OutputOf(context))
        .Box(kBoundingBox, WORD(p[0].x), WORD(p[0].y), WORD(p[1].x), WORD(p[1].y))
        .Op(op);
  });
}

int EmitPointOperator(RenderContext* context, POINTL point, WORD attr, BYTE op) {
  if (!context) return -1;
  return WithNormalizedPoints(context, {point}, [&](const std::vector<POINTL>& p) {
    return PclxlOperatorWriter(OutputOf(context)).Point(attr, p[0].x, p[0].y).Op(op);
  });
}

// One batch: the transform around the points operator with its data.
int EmitBatch(RenderContext* context, const PointTransform& transform, LONG packed, BYTE type, BOOL relative,
              BYTE absoluteOp, BYTE relativeOp, const BYTE* data) {
  if (PushPointTransform(context, transform) != 0) return -1;
  // The point count goes out as uint16 and the data length follows from the type: 100 points of
  // sint16 are 400 bytes. The buffer may hold more points than are sent; only the leading ones are
  // read.
  const int written = PclxlOperatorWriter(OutputOf(context))
                          .Uint16(kNumberOfPoints, WORD(packed))
                          .Ubyte(kPointType, type)
                          .OpWithData(relative ? relativeOp : absoluteOp, DWORD(packed) * BytesPerPoint(type), data);
  const int popped = PopPointTransform(context, transform);
  return written == 0 && popped == 0 ? 0 : -1;
}

}  // namespace

// Works in two passes: the first narrows the types left to the absolute and the relative form
// point by point, the second stores the accepted points in the form chosen.
BYTE* PackPoints(DWORD count, const POINTL* points, const PointTransform& transform, BYTE* pointType, LONG* packed,
                 const POINTL* reference, BOOL* relative, bool bezier) {
  *pointType = kNoPointType;
  *packed = 0;
  if (!points) return (*packed = -1), nullptr;
  const bool askRelative = reference && relative;
  count = std::min(count, kMaxBatchPoints);
  // All four types are open at the start. A relative mask of 0 shuts that form out, so the
  // absolute one alone decides where the batch ends.
  BYTE absoluteMask = 15, relativeMask = askRelative ? 15 : 0;
  POINTL ref = reference ? *reference : POINTL{0, 0};
  DWORD accepted = 0;
  for (; accepted < count; ++accepted) {
    const POINTL p = points[accepted];
    const BYTE absolute = absoluteMask & RangeOf(MapPoint(transform, p));
    const BYTE rel = askRelative ? BYTE(relativeMask & RangeOf(MapDelta(transform, p, ref))) : 0;
    // The break comes before the masks are stored, so they still describe the accepted points
    // only. One form may drop to 0 and stay there while the other carries the batch on.
    if (absolute == 0 && rel == 0) break;
    absoluteMask = absolute;
    relativeMask = rel;
    // A line point is measured from the point before it. The three points of a curve are all
    // measured from the curve's start, so the reference moves only after indexes 2, 5, 8 and so
    // on.
    if (!bezier || accepted % 3 == 2) ref = p;
  }
  // A count of 0 ends here too, with *packed still 0.
  if (accepted == 0) return nullptr;
  const BYTE absoluteType = TypeOfMask(absoluteMask);
  const BYTE relativeType = TypeOfMask(relativeMask);
  bool useRelative = askRelative;
  // From reference (0, 0), mapped points (200, 100) and (0, 0) fit ubyte as absolute values, but
  // the second delta (-200, -100) needs sint16: 2 bytes a point against 4, so absolute wins.
  if (askRelative && absoluteType != kNoPointType &&
      (relativeType == kNoPointType || BytesPerPoint(absoluteType) < BytesPerPoint(relativeType)))
    useRelative = false;
  const BYTE type = useRelative ? relativeType : absoluteType;
  if (type == kNoPointType) return (*packed = -1), nullptr;
  const int bytesPerValue = BytesPerPoint(type) / 2;
  auto* buffer = static_cast<BYTE*>(GlobalAlloc(GPTR, size_t(accepted) * BytesPerPoint(type)));
  if (!buffer) return (*packed = -1), nullptr;
  BYTE* out = buffer;
  // The first pass moved the reference; it has to start over so that the stored deltas are the
  // ones the masks were checked against.
  ref = reference ? *reference : POINTL{0, 0};
  for (DWORD i = 0; i < accepted; ++i) {
    const POINTL value = useRelative ? MapDelta(transform, points[i], ref) : MapPoint(transform, points[i]);
    StoreValue(out, value.x, bytesPerValue);
    StoreValue(out, value.y, bytesPerValue);
    if (!bezier || i % 3 == 2) ref = points[i];
  }
  if (relative) *relative = useRelative;
  *pointType = type;
  *packed = LONG(accepted);
  return buffer;
}

int EmitSetCursor(RenderContext* context, POINTL point) {
  return EmitPointOperator(context, point, kPoint, kSetCursor);
}

int EmitLinePath(RenderContext* context, POINTL endPoint) {
  return EmitPointOperator(context, endPoint, kEndPoint, kLinePath);
}

int EmitEllipse(RenderContext* context, const POINTL corners[2]) { return EmitBoxOperator(context, corners, kEllipse); }

int EmitRectangle(RenderContext* context, const POINTL corners[2]) {
  return EmitBoxOperator(context, corners, kRectangle);
}

// Sends as many batches as the points need; a count of 0 writes nothing and succeeds.
int EmitPolyLinePath(RenderContext* context, DWORD count, const POINTL* points, POINTL reference) {
  if (!context || (count && !points)) return -1;
  PointTransform transform = IdentityPointTransform();
  DWORD done = 0;
  while (done < count) {
    BYTE type = 0;
    LONG packed = 0;
    BOOL relative = FALSE;
    BYTE* data = PackPoints(count - done, points + done, transform, &type, &packed, &reference, &relative, false);
    if (packed < 0) return -1;
    if (packed == 0) {
      // Not even the next point fits, so the origin moves onto it and the same point is tried
      // again. The transform then stays in use for the batches that follow.
      transform.originX = points[done].x;
      transform.originY = points[done].y;
      continue;
    }
    const int written = EmitBatch(context, transform, packed, type, relative, kLinePath, kLineRelPath, data);
    GlobalFree(data);
    if (written != 0) return -1;
    done += DWORD(packed);
    // The next batch's relative points start from the last point sent.
    reference = points[done - 1];
  }
  return 0;
}

int EmitBezierPath(RenderContext* context, DWORD count, const POINTL* points, POINTL reference) {
  // A whole number of curves is required, which also keeps points[done + 2] below within the
  // array.
  if (!context || (count && !points) || count % 3 != 0) return -1;
  PointTransform transform = IdentityPointTransform();
  bool retried = false;
  DWORD done = 0;
  while (done < count) {
    BYTE type = 0;
    LONG packed = 0;
    BOOL relative = FALSE;
    BYTE* data = PackPoints(count - done, points + done, transform, &type, &packed, &reference, &relative, true);
    if (packed < 0) return -1;
    // A batch may end inside a curve: 8 packed points are cut to 6, and the other two are packed
    // again with the next batch.
    const LONG curves = packed - packed % 3;
    if (curves < 3) {
      GlobalFree(data);
      // One new transform is tried for each batch; a curve that still does not fit fails instead
      // of looping.
      if (retried) return -1;
      retried = true;
      // Only the transform is wanted, so a copy is normalised and the caller's points stay as they
      // are.
      POINTL next[3] = {points[done], points[done + 1], points[done + 2]};
      NormalizeCoordinates(3, next, &transform);
      continue;
    }
    // A batch cut to whole curves keeps the bytes of the points it sends.
    const int written = EmitBatch(context, transform, curves, type, relative, kBezierPath, kBezierRelPath, data);
    GlobalFree(data);
    if (written != 0) return -1;
    done += DWORD(curves);
    reference = points[done - 1];
    retried = false;
  }
  return 0;
}

namespace {

// Reads the records of an engine path or of a copy of one.
class PathRecordSource {
 public:
  PathRecordSource(PATHOBJ* path, const PATHDATA* records, DWORD count)
      : path_(path), records_(records), count_(count) {
    if (path_) PATHOBJ_vEnumStart(path_);
  }
  bool Next(PATHDATA& record) {
    if (path_) {
      if (done_) return false;
      // The engine's answer says whether more records follow, so the record just read is still
      // handed out and the end is reported on the next call.
      done_ = !PATHOBJ_bEnum(path_, &record);
      return true;
    }
    if (index_ >= count_) return false;
    record = records_[index_++];
    return true;
  }

 private:
  PATHOBJ* path_;
  const PATHDATA* records_;
  DWORD count_;
  DWORD index_ = 0;
  bool done_ = false;
};

// Engine path coordinates carry 4 fraction bits; the shift drops them towards minus infinity, so
// 31 (1.9375) becomes 1 and -1 becomes -1.
POINTL ToDevice(POINTFIX p) { return POINTL{p.x >> 4, p.y >> 4}; }

}  // namespace

BOOL EmitPathRecords(RenderContext* context, PATHOBJ* path, const PATHDATA* records, DWORD recordCount) {
  if (!context || (!path && (!records || recordCount == 0))) return FALSE;
  if (PclxlOperatorWriter(OutputOf(context)).Op(kNewPath) != 0) return FALSE;
  PathRecordSource source(path, records, recordCount);
  PATHDATA record{};
  // Outlives each record, because one that does not begin a subpath continues from the last point
  // of the one before.
  POINTL current{0, 0};
  while (source.Next(record)) {
    DWORD first = 0;
    if (record.count && !record.pptfx) return FALSE;
    // The first point of a subpath only places the cursor and is not part of the line or curve
    // count: 7 points in a Bézier record are a start and two curves.
    if ((record.flags & PD_BEGINSUBPATH) && record.count) {
      current = ToDevice(record.pptfx[0]);
      if (EmitSetCursor(context, current) != 0) return FALSE;
      first = 1;
    }
    const DWORD remaining = record.count - first;
    const bool bezier = record.flags & PD_BEZIERS;
    if (bezier && remaining % 3 != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (remaining) {
      std::vector<POINTL> points(remaining);
      for (DWORD i = 0; i < remaining; ++i) points[i] = ToDevice(record.pptfx[first + i]);
      const int written = bezier ? EmitBezierPath(context, remaining, points.data(), current)
                                 : EmitPolyLinePath(context, remaining, points.data(), current);
      if (written != 0) return FALSE;
      current = points.back();
    }
    // A figure is closed after its last points are out, and only when the record carries both
    // flags.
    if ((record.flags & PD_ENDSUBPATH) && (record.flags & PD_CLOSEFIGURE) &&
        PclxlOperatorWriter(OutputOf(context)).Op(kCloseSubPath) != 0)
      return FALSE;
  }
  return TRUE;
}

}  // namespace Qvpf
