// A pen as the engine hands it to a driver.
#include "ddi/line_attributes.h"

#include <algorithm>
#include <cmath>

#include "gdi/surface_renderer.h"

namespace qvplat::ddi {
namespace {

// PS_JOIN_* and PS_ENDCAP_* count in the same order as JOIN_* and ENDCAP_*.
constexpr int kJoinShift = 12;
constexpr int kEndCapShift = 8;
// Joins and end caps each have three shapes, numbered 0 to 2, and both directions of the
// conversion test an index against this bound.
constexpr ULONG kShapes = 3;

// `bits` must already be masked to one field, or higher style bits would end up in the index. With
// the join shift, 0x2000 gives 2, while 0x3000 gives 3, which is no shape and falls back to 0, the
// round one.
ULONG ShapeIndex(DWORD bits, int shift) {
  const ULONG index = bits >> shift;
  return index < kShapes ? index : 0;
}

// Only the linear part sizes a pen; the path is in device space already.
XFORML LinearPart(const XFORM& x) { return XFORML{x.eM11, x.eM12, x.eM21, x.eM22, 0, 0}; }

FLOATL FiniteOr(FLOATL value, FLOATL otherwise) { return std::isfinite(value) ? value : otherwise; }

}  // namespace

LineAttributes::LineAttributes(const gdi::DevicePen& pen) : transform_(LinearPart(pen.world_to_device)) {
  attrs_.fl = pen.geometric ? LA_GEOMETRIC : 0;
  attrs_.iJoin = ShapeIndex(pen.join & PS_JOIN_MASK, kJoinShift);
  attrs_.iEndCap = ShapeIndex(pen.end_cap & PS_ENDCAP_MASK, kEndCapShift);
  attrs_.eMiterLimit = static_cast<FLOATL>(pen.miter_limit);
  if (pen.geometric) {
    attrs_.elWidth.e = static_cast<FLOATL>(pen.width);
  } else {
    // A cosmetic pen is at least one pixel wide, so a width of 0.3, which rounds to 0, becomes 1.
    attrs_.elWidth.l = std::max<LONG>(1, std::lround(pen.width));
  }
  // Returning here leaves cstyle at 0 and pstyle null, so an alternate pen never carries a dash
  // array as well.
  if (!pen.geometric && (pen.style & PS_STYLE_MASK) == PS_ALTERNATE) {
    attrs_.fl |= LA_ALTERNATE;
    return;
  }
  for (double dash : gdi::PenStyle(pen)) {
    FLOAT_LONG value{};
    if (pen.geometric) {
      value.e = static_cast<FLOATL>(dash);
    } else {
      value.l = std::lround(dash);
    }
    style_.push_back(value);
  }
  if (style_.empty()) return;
  attrs_.fl |= LA_STYLED;
  attrs_.cstyle = static_cast<ULONG>(style_.size());
  // The pointer is taken after the last push_back, because growing the vector could move the
  // dashes. It leads into this object's own style_, so it lasts only as long as the object does.
  attrs_.pstyle = style_.data();
}

gdi::DevicePen PenOf(const LINEATTRS* attrs, XFORMOBJ* transform, const gdi::DeviceBrush& brush) {
  gdi::DevicePen pen;
  pen.brush = brush;
  if (!attrs) return pen;
  pen.geometric = (attrs->fl & LA_GEOMETRIC) != 0;
  pen.width = pen.geometric ? std::max<FLOATL>(0, FiniteOr(attrs->elWidth.e, 0)) : std::max<LONG>(1, attrs->elWidth.l);
  pen.join = (attrs->iJoin < kShapes ? attrs->iJoin : JOIN_ROUND) << kJoinShift;
  pen.end_cap = (attrs->iEndCap < kShapes ? attrs->iEndCap : ENDCAP_ROUND) << kEndCapShift;
  // NaN fails the comparison and infinity is caught by FiniteOr, so both end up as 10, like a zero
  // or negative limit.
  pen.miter_limit = attrs->eMiterLimit > 0 ? FiniteOr(attrs->eMiterLimit, 10) : 10;
  if (XformObject* xform = XformObject::Find(transform)) {
    const XFORML& x = xform->Xform();
    pen.world_to_device = XFORM{x.eM11, x.eM12, x.eM21, x.eM22, 0, 0};
  }
  if (!pen.geometric && (attrs->fl & LA_ALTERNATE)) {
    pen.style = PS_ALTERNATE;
    return pen;
  }
  if (!attrs->cstyle || !attrs->pstyle) return pen;
  // A geometric pen's dashes count in widths, a cosmetic one's in style units.
  pen.style = PS_USERSTYLE;
  for (ULONG i = 0; i < attrs->cstyle; ++i) {
    // For a geometric pen of width 4, a dash of 12 becomes 3; a zero width divides by 1 instead.
    // The clamp in the next statement keeps the rounded value within what a DWORD can hold.
    const double dash =
        pen.geometric ? FiniteOr(attrs->pstyle[i].e, 0) / (pen.width > 0 ? pen.width : 1) : attrs->pstyle[i].l;
    pen.user_style.push_back(static_cast<DWORD>(std::lround(std::clamp(dash, 0.0, 1e9))));
  }
  return pen;
}

}  // namespace qvplat::ddi
