// An XFORMOBJ.
#include "ddi/xform_object.h"

#include <cmath>
#include <vector>

namespace qvplat::ddi {
namespace {

// Maps points through a 2x2 matrix and an offset, forwards or backwards, and tells a driver how
// simple the transform is. Apply copies the stored floats into this double form, inverts it when
// the mode asks for that, and rounds each result to an integer. The two services at the end find
// the engine's object first and then pass the call on to Kind and Apply.
struct Affine {
  double m11, m12, m21, m22, dx, dy;
  void Map(double x, double y, double* ox, double* oy) const {
    *ox = x * m11 + y * m21 + dx;
    *oy = x * m12 + y * m22 + dy;
  }
};

// `out` must not be `a` itself, since entries of `a` are read after those of `out` are written.
bool Inverse(const Affine& a, Affine* out) {
  const double det = a.m11 * a.m22 - a.m12 * a.m21;
  // A matrix that flattens the plane has no inverse, and dividing by a determinant near zero would
  // give useless numbers.
  if (std::fabs(det) < 1e-12) return false;
  out->m11 = a.m22 / det;
  out->m12 = -a.m12 / det;
  out->m21 = -a.m21 / det;
  out->m22 = a.m11 / det;
  // The offset is sent back through the inverted matrix, so that has to be filled in first.
  // Scaling by 2 with an offset of 10 gives 0.5 and -5, which takes 30 back to 10.
  out->dx = -(a.dx * out->m11 + a.dy * out->m21);
  out->dy = -(a.dx * out->m12 + a.dy * out->m22);
  return true;
}

LONG RoundToLong(double v) { return static_cast<LONG>(std::lround(v)); }

}  // namespace

XformObject::XformObject(const XFORML& xform) : XFORMOBJ{0}, xform_(xform) {}

ULONG XformObject::Kind() const {
  const XFORML& x = xform_;
  // The tests run from the most general kind down, so a scale that also has an offset is still
  // GX_SCALE.
  if (x.eM12 != 0 || x.eM21 != 0) return GX_GENERAL;
  if (x.eM11 != 1 || x.eM22 != 1) return GX_SCALE;
  return (x.eDx != 0 || x.eDy != 0) ? GX_OFFSET : GX_IDENTITY;
}

bool XformObject::Apply(ULONG mode, ULONG count, const void* in, void* out) const {
  if (!in || !out) return false;
  Affine forward{xform_.eM11, xform_.eM12, xform_.eM21, xform_.eM22, xform_.eDx, xform_.eDy};
  Affine use = forward;
  const bool inverse = mode == XF_INV_LTOL || mode == XF_INV_FXTOL;
  if (mode > XF_INV_FXTOL || (inverse && !Inverse(forward, &use))) return false;
  // Points in 28.4 come in, or go out, scaled by 16; the input is read
  // whole first so that `in` and `out` may be the same array.
  const double in_scale = mode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
  const double out_scale = mode == XF_LTOFX ? 16.0 : 1.0;
  const auto* points = static_cast<const POINTL*>(in);
  std::vector<POINTL> source(points, points + count);
  auto* result = static_cast<POINTL*>(out);
  for (ULONG i = 0; i < count; ++i) {
    double x = 0, y = 0;
    use.Map(source[i].x * in_scale, source[i].y * in_scale, &x, &y);
    // Scaling comes before rounding so that 28.4 output keeps its fraction: 3 scaled by 1.5 is 4.5
    // and goes out as 72.
    result[i] = {RoundToLong(x * out_scale), RoundToLong(y * out_scale)};
  }
  return true;
}

}  // namespace qvplat::ddi

using qvplat::ddi::XformObject;

ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  XformObject* xform = XformObject::Find(pxo);
  if (!xform) return DDI_ERROR;
  // A caller that only wants the kind may pass null here.
  if (pxform) *pxform = xform->Xform();
  return xform->Kind();
}

BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
  XformObject* xform = XformObject::Find(pxo);
  return xform && xform->Apply(iMode, cPoints, pvIn, pvOut);
}
