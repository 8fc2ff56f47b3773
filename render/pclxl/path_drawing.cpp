// The engine's path drawing in PCL XL.
#include "render/pclxl/path_drawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "framework/base/last_error.h"
#include "render/context/render_context.h"
#include "render/context/repeat_drawing.h"
#include "render/pclxl/drawing_clip.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/paint_source.h"
#include "render/pclxl/path_writer.h"
#include "render/pclxl/pclxl_codes.h"
#include "render/pclxl/pclxl_encoders.h"
#include "render/pclxl/raster_image.h"

namespace Qvpf {

namespace {

using namespace pclxl;

// Binary raster operations (R2_*, by their low four bits) as ROP3s.
constexpr BYTE kMixRops[16] = {0xFF, 0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A,
                               0x5F, 0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA};
constexpr BYTE kJoinMiter = 0, kJoinRound = 1, kJoinBevel = 2;
constexpr BYTE kCapButt = 0, kCapRound = 1, kCapSquare = 2;
// These two numbers are passed to ReadDeviceSetting by CosmeticStyleScale, which turns the answers
// into the scale of cosmetic dashes.
constexpr DeviceSettingId kStyleStepSetting = 467;
constexpr DeviceSettingId kHorizontalResolutionSetting = 20;
// Serves both as the value for a setting that reads 0 and as the ceiling for larger ones.
constexpr LONG kDefaultStyleStep = 24;
constexpr LONG kMaxDashEntries = 0xFFFF;

// Null attributes count as a cosmetic pen here and as unstyled in HasStyle, so ClassifyPath may be
// called without any.
bool IsGeometric(const LINEATTRS* attributes) { return attributes && (attributes->fl & LA_GEOMETRIC); }
// Both the count and the array are needed; a count with a null array is treated as a solid line,
// as EmitLineStyle does too.
bool HasStyle(const LINEATTRS* attributes) { return attributes && attributes->cstyle && attributes->pstyle; }
bool Strokes(ULONG kind) { return kind == kPathStroke || kind == kPathStrokeAndFill; }
bool Fills(ULONG kind) { return kind == kPathFill || kind == kPathStrokeAndFill; }

// ---- what a drawing may ask ----

bool FiniteAttributes(const LINEATTRS& attributes) {
  // The miter limit is tested for cosmetic pens as well, since it is a float in either case.
  // Width, style state and style entries are unions that hold integers for a cosmetic pen, so
  // their float side is read only after the geometric test.
  if (!std::isfinite(attributes.eMiterLimit)) return false;
  if (!(attributes.fl & LA_GEOMETRIC)) return true;
  if (!std::isfinite(attributes.elWidth.e) || !std::isfinite(attributes.elStyleState.e)) return false;
  for (ULONG i = 0; attributes.pstyle && i < attributes.cstyle; ++i)
    if (!std::isfinite(attributes.pstyle[i].e)) return false;
  return true;
}

// A cosmetic entry is judged by its low 16 bits as a signed number, the same 16 bits StyleValue
// later takes. An entry of 0x8000 or more there is refused, so accepted cosmetic values run from 0
// to 32767.
bool NonNegativeStyle(const LINEATTRS& attributes) {
  for (ULONG i = 0; attributes.pstyle && i < attributes.cstyle; ++i) {
    const bool negative =
        (attributes.fl & LA_GEOMETRIC) ? attributes.pstyle[i].e < 0 : SHORT(attributes.pstyle[i].l) < 0;
    if (negative) return false;
  }
  return true;
}

// Every record's points are there and a Bezier record holds whole curves.
bool WritablePath(PATHOBJ* path) {
  PATHDATA record{};
  PATHOBJ_vEnumStart(path);
  bool more = true;
  while (more) {
    more = PATHOBJ_bEnum(path, &record);
    if (record.count && !record.pptfx) return false;
    // A record that begins a subpath spends its first point on the start, and the rest must be
    // triples of two controls and an end. With 7 points such a record holds two curves; a
    // continuing record with 7 points has one left over and is refused.
    const ULONG first = (record.flags & PD_BEGINSUBPATH) && record.count ? 1 : 0;
    if ((record.flags & PD_BEZIERS) && (record.count - first) % 3 != 0) return false;
  }
  return true;
}

// A drawing the printer cannot be asked for is refused before anything is
// written.
bool AcceptedDrawing(PATHOBJ* path, const LINEATTRS* attributes, FLONG fillOptions, ULONG kind) {
  // The kind is checked first because Strokes and Fills answer false for an unknown kind, which
  // would let it pass the tests below.
  if (kind < kPathStroke || kind > kPathStrokeAndFill) return false;
  if (Fills(kind) && fillOptions != FP_ALTERNATEMODE && fillOptions != FP_WINDINGMODE) return false;
  if (Strokes(kind)) {
    // The null test must stay first, since the two checks after it dereference the attributes.
    if (!attributes || !FiniteAttributes(*attributes) || !NonNegativeStyle(*attributes)) return false;
    if (HasStyle(attributes) && attributes->cstyle > kMaxDashEntries) return false;
  }
  return WritablePath(path);
}

// ---- clip ----

RECTL DeviceBounds(PATHOBJ* path) {
  // Bounds are 28.4 fixed point, so the shift by 4 rounds down to whole pixels. Right and bottom
  // are exclusive and lie one past the pixel they fall in: 160 (10.0) and 165 both give 11.
  RECTFX bounds{};
  PATHOBJ_vGetBounds(path, &bounds);
  return RECTL{bounds.xLeft >> 4, bounds.yTop >> 4, (bounds.xRight + 16) >> 4, (bounds.yBottom + 16) >> 4};
}

// When the clip is cleared here, DrawRectanglePath has to do the cutting itself. Both ask
// IsRectangleOutsideClipRect with the same pixel bounds, and the two computations must stay equal,
// or a rectangle could be drawn with neither a clip nor a cut.
BOOL SetupPathClip(RenderContext* context, PATHOBJ* path, CLIPOBJ* clip, ULONG kind) {
  const RECTL bounds = DeviceBounds(path);
  // A filled rectangle partly outside a rectangular clip is cut by hand.
  if (kind == kPathFill && IsRectangleOutsideClipRect(path, clip, bounds)) return ClearDrawingClip(context);
  return ApplyDrawingClip(context, clip, &bounds);
}

// ---- shapes ----

bool FirstRecord(PATHOBJ* path, PATHDATA& record) {
  // The answer tells whether more records follow, not whether one was read: FALSE with a filled
  // record means the path consists of that single record.
  PATHOBJ_vEnumStart(path);
  return PATHOBJ_bEnum(path, &record);
}

// Points 1 and 3 are opposite corners of a four-point rectangle, so when they coincide an axis
// rectangle has no extent. The comparison is exact, in sixteenths of a pixel.
bool CollapsedToPoint(const PATHDATA& record) {
  return record.count == 4 && record.pptfx && record.pptfx[1].x == record.pptfx[3].x &&
         record.pptfx[1].y == record.pptfx[3].y;
}

// Only one of the two is painted.
BOOL NullTheOther(RenderContext* context, ULONG kind) {
  // The pen or brush of an earlier drawing stays selected in the printer and would otherwise paint
  // along with this shape. For stroke and fill together both are wanted and nothing is nulled.
  if (kind == kPathStroke) return EmitSetNullBrush(context) == 0;
  if (kind == kPathFill) return EmitSetNullPen(context) == 0;
  return TRUE;
}

// No curve points are sent: the ellipse is given by its bounding box alone, with both corners
// rounded down to whole pixels.
BOOL DrawEllipsePath(RenderContext* context, PATHOBJ* path, ULONG kind) {
  RECTFX bounds{};
  PATHOBJ_vGetBounds(path, &bounds);
  const POINTL corners[2] = {{bounds.xLeft >> 4, bounds.yTop >> 4}, {bounds.xRight >> 4, bounds.yBottom >> 4}};
  return NullTheOther(context, kind) && EmitEllipse(context, corners) == 0;
}

BOOL DrawRectanglePath(RenderContext* context, PATHOBJ* path, CLIPOBJ* clip, ULONG kind) {
  RECTFX bounds{};
  PATHOBJ_vGetBounds(path, &bounds);
  // Equals what DeviceBounds computes, since (x >> 4) + 1 is (x + 16) >> 4, so the clip test below
  // answers as it did in SetupPathClip.
  const RECTL outline{bounds.xLeft >> 4, bounds.yTop >> 4, (bounds.xRight >> 4) + 1, (bounds.yBottom >> 4) + 1};
  PATHDATA record{};
  // FirstRecord must answer false here: a path of several records is not a single rectangle, even
  // if its first record looks like one.
  if (FirstRecord(path, record) || !IsAxisRectangle(record)) return FALSE;
  const POINTFIX a = record.pptfx[1], b = record.pptfx[3];
  // The path may start at any corner and run either way round, so the two opposite corners are
  // sorted into left, top, right and bottom.
  RECTFX box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  if (CollapsedToPoint(record)) ++box.xRight, ++box.yBottom;
  if (kind == kPathFill && IsRectangleOutsideClipRect(path, clip, outline)) {
    const RECTL& c = clip->rclBounds;
    // The clip is in whole pixels and is raised to 28.4 before the intersection. A box from 5 to
    // 50 pixels across with a clip from 10 to 40 becomes 160 to 640, which is written as 10 to 40.
    box = {std::max(box.xLeft, LTOFX(c.left)), std::max(box.yTop, LTOFX(c.top)), std::min(box.xRight, LTOFX(c.right)),
           std::min(box.yBottom, LTOFX(c.bottom))};
    // With no overlap the edges would cross over, so the box becomes all zeros; the rectangle
    // operator is still written.
    if (box.xLeft >= box.xRight || box.yTop >= box.yBottom) box = {};
  }
  const POINTL corners[2] = {{box.xLeft >> 4, box.yTop >> 4}, {box.xRight >> 4, box.yBottom >> 4}};
  return NullTheOther(context, kind) && EmitRectangle(context, corners) == 0;
}

// The linear part of a geometric pen's transform, which sizes its width
// and dashes, is laid over the page's transform while the path is stroked
// (the path itself was written in device pixels before) and taken off
// again after it. The printer composes only turns and scales, so the part
// goes as a turn, a scale along the axes and a second turn (its singular
// value decomposition); a mirrored part is mirrored back first, which
// leaves the pen's round shape as it is.
class StrokeTransform {
 public:
  StrokeTransform(RenderContext* context, const LINEATTRS* attributes, XFORMOBJ* transform) : context_(context) {
    // A cosmetic pen is sized in device units, so it keeps the neutral turns and scales and the
    // stroke leaves the page's transform alone.
    if (!IsGeometric(attributes) || !transform) return;
    XFORML x{};
    const ULONG kind = XFORMOBJ_iGetXform(transform, &x);
    // Only these two kinds are decomposed; an identity or a pure offset has no linear part that
    // could resize the pen. The offsets of the matrix are not used at all.
    if (kind != GX_SCALE && kind != GX_GENERAL) return;
    Decompose(x.eM11, x.eM12, x.eM21, x.eM22);
  }
  bool Changes() const { return first_ != 0 || second_ != 0 || scaleX_ != 1 || scaleY_ != 1; }
  // The part before the stroke: the first turn applies to the pen first.
  BOOL Apply() const { return !Changes() || Emit(first_, scaleX_, scaleY_, second_); }
  // The inverse undoes the steps in reverse order, so the turns change places as well as sign.
  // Decompose keeps both scales above zero, which these divisions rely on.
  BOOL Restore() const { return !Changes() || Emit(-second_, 1 / scaleX_, 1 / scaleY_, -first_); }

 private:
  // Each operator the printer reads applies before those it read earlier.
  BOOL Emit(LONG turnFirst, float scaleX, float scaleY, LONG turnLast) const {
    // For that reason the last turn is written first and the first turn last; changing the order
    // of these writes changes the resulting transform.
    return (turnLast == 0 || EmitSetPageRotation(context_, turnLast) == 0) &&
           EmitSetPageScale(context_, scaleX, scaleY) == 0 &&
           (turnFirst == 0 || EmitSetPageRotation(context_, turnFirst) == 0);
  }

  // m = R(first) diag(scaleX, scaleY) R(second) for points as rows, the
  // turns in whole degrees as the printer takes them.
  void Decompose(double m11, double m12, double m21, double m22) {
    // Negating the second row makes the determinant positive, so the rest deals only with turns
    // and scales.
    if (m11 * m22 - m12 * m21 < 0) m21 = -m21, m22 = -m22;
    // Closed form of the decomposition: q + r and q - r are the two scales, and half the sum and
    // half the difference of the angles give the turns. For the quarter turn 0, 1, -1, 0 only h is
    // nonzero (-1), so both scales are 1, a2 is -90 degrees, and each turn comes out as 45.
    const double e = (m11 + m22) / 2, f = (m11 - m22) / 2, g = (m21 + m12) / 2, h = (m21 - m12) / 2;
    const double q = std::hypot(e, h), r = std::hypot(f, g);
    const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
    const auto degrees = [](double radians) { return LONG(std::lround(radians * 180 / std::numbers::pi)); };
    const float sx = float(q + r), sy = float(q - r);
    // A matrix that flattens the plane has q equal to r and so a zero scale, which Restore could
    // not invert. The members then keep their neutral values and the stroke is drawn without a
    // transform.
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx <= 0 || sy <= 0) return;
    scaleX_ = sx, scaleY_ = sy;
    first_ = -degrees((a2 + a1) / 2), second_ = -degrees((a2 - a1) / 2);
  }

  RenderContext* context_;
  float scaleX_ = 1, scaleY_ = 1;
  LONG first_ = 0, second_ = 0;
};

BOOL DrawGeneralPath(RenderContext* context, PATHOBJ* path, const LINEATTRS* attributes, XFORMOBJ* transform,
                     ULONG kind) {
  if (!EmitPathRecords(context, path, nullptr, 0)) return FALSE;
  // A fill has no pen to size, so the page's transform stays as it is.
  if (kind == kPathFill) return PaintCurrentPath(context, kind);
  const StrokeTransform stroke(context, attributes, transform);
  if (!stroke.Apply()) return FALSE;
  const BOOL painted = PaintCurrentPath(context, kind);
  // Restore stands first so that it runs even when painting failed; swapped, the short circuit
  // would leave the pen's transform on the page for later drawings.
  return stroke.Restore() && painted;
}

BOOL DrawByClass(RenderContext* context, PathClass pathClass, PATHOBJ* path, CLIPOBJ* clip, const LINEATTRS* attributes,
                 XFORMOBJ* transform, ULONG kind) {
  switch (pathClass) {
    case kPathEllipse: return DrawEllipsePath(context, path, kind);
    case kPathRectangle: return DrawRectanglePath(context, path, clip, kind);
    case kPathGeneral: return DrawGeneralPath(context, path, attributes, transform, kind);
  }
  return FALSE;
}

// ---- pens ----

BYTE JoinOf(ULONG join) {
  switch (join) {
    case JOIN_BEVEL: return kJoinBevel;
    case JOIN_MITER: return kJoinMiter;
    default: return kJoinRound;
  }
}

BYTE CapOf(ULONG cap) {
  switch (cap) {
    case ENDCAP_ROUND: return kCapRound;
    case ENDCAP_SQUARE: return kCapSquare;
    default: return kCapButt;
  }
}

// A whole limit in 16 bits goes as an integer, any other as a real; the
// cache keeps one kind at a time.
void EmitMiterLimit(RenderContext* context, float limit) {
  // Limits under 1 are raised to 1. After that 10.0 is sent as the integer 10, while 2.5 and 70000
  // are sent as reals.
  limit = std::max(limit, 1.0f);
  if (limit == std::trunc(limit) && limit <= 65535.0f) {
    EmitSetMiterLimit(context, WORD(limit));
    return;
  }
  GraphicsStateCache& cache = context->pclxl.graphics;
  if (cache.realMiterLength == limit) return;
  // A failed write shows in the job's output state; the limit only shapes
  // the corners.
  if (PclxlOperatorWriter(OutputOf(context)).Real32(kMiterLength, limit).Op(kSetMiterLimit) != 0) return;
  // The cache is updated only after a successful write. Overwriting the integer entry keeps a
  // later whole limit from matching a value that is no longer in force.
  cache.realMiterLength = limit;
  cache.miterLength = 0xFFFF;
}

// The widest pen the state cache tells from an unknown width (0xFFFF).
constexpr double kWidestPen = 0xFFFE;

// Fractions are dropped and the result held within 0 to 65534: 2.9 gives 2, 0.5 gives 0, and 70000
// gives 65534.
WORD WidthOf(double width) { return WORD(std::clamp(std::trunc(width), 0.0, kWidestPen)); }

// Device units per cosmetic style unit. The step is meant for 600 dots per inch and follows the
// horizontal resolution: a step of 24 gives 24 at 600, 48 at 1200 and 12 at 300.
LONG CosmeticStyleScale(RenderContext* context) {
  LONG step = LONG(ReadDeviceSetting(*context, kStyleStepSetting, kTypeByte));
  if (step == 0 || step > kDefaultStyleStep) step = kDefaultStyleStep;
  const LONG resolution = SHORT(ReadDeviceSetting(*context, kHorizontalResolutionSetting, kTypeShort));
  return step * resolution / 600;
}

// Geometric entries are floats, cut to whole numbers and clamped so that the conversion to LONG
// stays in range; cosmetic entries are the low 16 bits, unsigned.
LONG StyleValue(const FLOAT_LONG& value, bool geometric) {
  return geometric ? LONG(std::clamp(std::trunc(double(value.e)), -1e9, 1e9)) : LONG(WORD(value.l));
}

}  // namespace

// The table is indexed by the low four bits of each mix byte, so R2_WHITE (16) lands on entry 0,
// which is 0xFF. R2_COPYPEN (13) picks 0xF0, and a mix of 0x0D0D gives 0xF0F0.
ROP4 MixToRopPair(MIX mix) { return ROP4(kMixRops[(mix >> 8) & 0x0F]) << 8 | kMixRops[mix & 0x0F]; }

PathClass ClassifyPath(PATHOBJ* path, const LINEATTRS* lineAttributes, XFORMOBJ* transform, ULONG kind) {
  if (!path) return kPathGeneral;
  const bool ellipse = path->fl & PO_ELLIPSE;
  if (kind == kPathFill && ellipse) return kPathEllipse;
  // DrawEllipsePath lays no pen transform over the page, so a stroked ellipse qualifies only with
  // an unstyled cosmetic pen; the others are written as curves.
  if (kind != kPathFill && ellipse && !HasStyle(lineAttributes) && !IsGeometric(lineAttributes)) return kPathEllipse;
  PATHDATA record{};
  const bool more = FirstRecord(path, record);
  if (more || !IsAxisRectangle(record)) return kPathGeneral;
  if (kind == kPathFill) return kPathRectangle;
  // The rectangle route does not use StrokeTransform either. A geometric pen may take it only when
  // its transform is known to be the identity; a null transform sends it to the general route.
  const bool plainPen =
      !HasStyle(lineAttributes) &&
      (!IsGeometric(lineAttributes) || (transform && XFORMOBJ_iGetXform(transform, nullptr) == GX_IDENTITY));
  return plainPen ? kPathRectangle : kPathGeneral;
}

BOOL EmitLineStyle(RenderContext* context, ULONG styleCount, const FLOAT_LONG* styleArray, FLOAT_LONG styleState,
                   FLONG lineFlags, LONG scale) {
  if (!context) return FALSE;
  if (styleCount == 0 || !styleArray) return EmitSetSolidLine(context) == 0;
  if (styleCount > ULONG(kMaxDashEntries)) return FALSE;
  const bool geometric = lineFlags & LA_GEOMETRIC;
  // Allocation without exceptions, so that a lack of memory becomes a FALSE answer to the engine.
  const std::unique_ptr<WORD[]> entries(new (std::nothrow) WORD[styleCount]);
  if (!entries) return FALSE;
  const bool startGap = lineFlags & LA_STARTGAP;
  // The offset stays in unscaled style units until the end, where it is multiplied by the same
  // scale as the entries.
  LONG offset = geometric ? StyleValue(styleState, true) : styleState.l;
  for (ULONG i = 0; i < styleCount; ++i) {
    // A style that starts with a gap begins with its last value.
    const ULONG from = startGap ? (i + styleCount - 1) % styleCount : i;
    // Rotating by one puts a dash in front, as a dash array begins with one: the style 3, 5 with a
    // starting gap is sent as 5, 3.
    entries[i] = WORD(StyleValue(styleArray[from], geometric) * scale);
  }
  // Skips the dash that the rotation put in front. In the example the offset grows by 5, so the
  // line starts in the gap of 3.
  if (startGap) offset += StyleValue(styleArray[styleCount - 1], geometric);
  // A pattern of no length at all draws as a solid line.
  if (std::all_of(entries.get(), entries.get() + styleCount, [](WORD entry) { return entry == 0; }))
    return EmitSetSolidLine(context) == 0;
  // The product is formed in 64 bits and then reduced to the 16 bits the dash offset takes.
  return EmitSetLineDash(context, LONG(styleCount), entries.get(), WORD(LONGLONG(offset) * scale)) == 0;
}

BOOL SetupPenAttributes(RenderContext* context, const LINEATTRS* attributes) {
  if (!context || !attributes) return FALSE;
  if (attributes->fl & LA_GEOMETRIC) {
    // Join, cap and miter limit are set for geometric pens only; a cosmetic pen leaves the
    // printer's current ones in place.
    if (EmitSetLineJoin(context, JoinOf(attributes->iJoin)) != 0 ||
        EmitSetLineCap(context, CapOf(attributes->iEndCap)) != 0)
      return FALSE;
    EmitMiterLimit(context, attributes->eMiterLimit);
    if (EmitSetPenWidth(context, WidthOf(attributes->elWidth.e)) != 0) return FALSE;
    // Width and dashes go out in the pen's own units with scale 1, because StrokeTransform sizes
    // them when the path is stroked.
    return EmitLineStyle(context, attributes->cstyle, attributes->pstyle, attributes->elStyleState, attributes->fl, 1);
  }
  if (EmitSetPenWidth(context, WidthOf(attributes->elWidth.l)) != 0) return FALSE;
  // An alternate pen ignores the style array of the attributes and draws one unit on, one off,
  // without the cosmetic scale.
  if (attributes->fl & LA_ALTERNATE) {
    FLOAT_LONG alternate[2];
    alternate[0].l = alternate[1].l = 1;
    return EmitLineStyle(context, 2, alternate, attributes->elStyleState, attributes->fl, 1);
  }
  return EmitLineStyle(context, attributes->cstyle, attributes->pstyle, attributes->elStyleState, attributes->fl,
                       CosmeticStyleScale(context));
}

BOOL SetupPathPaint(RenderContext* context, BRUSHOBJ* strokeBrush, const LINEATTRS* lineAttributes, BRUSHOBJ* fillBrush,
                    POINTL* brushOrigin, MIX mix, FLONG fillOptions, ULONG kind, int pass) {
  if (!context) return FALSE;
  if (Strokes(kind) && !SetupPenAttributes(context, lineAttributes)) return FALSE;
  const ROP4 rops = MixToRopPair(mix);
  const POINTL origin = brushOrigin ? *brushOrigin : POINTL{0, 0};
  // 0xFF and 0xFE are -1 and -2 as bytes, the negated forms of kSelectPen (1) and kSelectBrush (2)
  // for the second pass.
  if (Strokes(kind) && !SelectPaintSource(context, pass ? BYTE(0xFF) : BYTE(kSelectPen), &origin, strokeBrush, &rops))
    return FALSE;
  // The fill rule matters only to a fill, so a pure stroke ends here and leaves the printer's
  // current rule unchanged.
  if (!Fills(kind)) return TRUE;
  if (!SelectPaintSource(context, pass ? BYTE(0xFE) : BYTE(kSelectBrush), &origin, fillBrush, &rops)) return FALSE;
  switch (fillOptions) {
    case FP_ALTERNATEMODE: return EmitSetFillMode(context, kFillEvenOdd) == 0;
    case FP_WINDINGMODE: return EmitSetFillMode(context, kFillNonZero) == 0;
    default: return FALSE;
  }
}

BOOL PaintCurrentPath(RenderContext* context, ULONG kind) {
  return context && NullTheOther(context, kind) && PclxlOperatorWriter(OutputOf(context)).Op(kPaintPath) == 0;
}

// Checks the drawing, opens the page, sets the clip and picks the shape once, then selects the
// paint and draws, a second time with negated selectors where the repeat pass asks for it. The
// clip set before the first pass holds for both.
BOOL DrawPathCore(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform, BRUSHOBJ* strokeBrush,
                  LINEATTRS* lineAttributes, BRUSHOBJ* fillBrush, POINTL* brushOrigin, MIX mix, FLONG fillOptions,
                  ULONG kind) {
  RenderContext* context = ContextOfSurface(surface);
  if (!IsValidRenderContext(context) || !path) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  if (context->HostState & kJobFailed) return FALSE;
  // Must precede OpenDrawingPage, so that a refused drawing leaves no output behind.
  if (!AcceptedDrawing(path, lineAttributes, fillOptions, kind)) return FailWith(ERROR_INVALID_PARAMETER, FALSE);
  if (OpenDrawingPage(context) != 0 || FlushPendingRaster(context, 1) != 0) return FALSE;
  if (!SetupPathClip(context, path, clip, kind)) return FALSE;
  const PathClass pathClass = ClassifyPath(path, lineAttributes, transform, kind);
  // A rectangle stroked down to one point is a dot: round joins make it one.
  LINEATTRS roundJoins{};
  const LINEATTRS* attributes = lineAttributes;
  PATHDATA record{};
  if (pathClass == kPathRectangle && kind != kPathFill && lineAttributes) {
    FirstRecord(path, record);
    if (CollapsedToPoint(record)) {
      // The caller's attributes are left untouched: a copy gets the round joins. It shares the
      // caller's style array and is declared at function level because both passes read it.
      roundJoins = *lineAttributes;
      roundJoins.iJoin = JOIN_ROUND;
      attributes = &roundJoins;
    }
  }
  if (!SetupPathPaint(context, strokeBrush, attributes, fillBrush, brushOrigin, mix, fillOptions, kind, 0) ||
      !DrawByClass(context, pathClass, path, clip, attributes, transform, kind))
    return FALSE;
  if (!DrawsRepeatPassTwice(context)) return TRUE;
  // The pen, brush and shape are all sent again, since this pass selects other paint and the first
  // drawing has already used up the path.
  return SetupPathPaint(context, strokeBrush, attributes, fillBrush, brushOrigin, mix, fillOptions, kind, 1) &&
         DrawByClass(context, pathClass, path, clip, attributes, transform, kind);
}

}  // namespace Qvpf
