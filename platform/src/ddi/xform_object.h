// An XFORMOBJ: an affine transform (world to device, or a font's notional
// space to device) that a driver reads or applies to points.
#pragma once

#include <win/winddi.h>

#include "ddi/live_objects.h"

namespace qvplat::ddi {

class XformObject : public XFORMOBJ {
 public:
  explicit XformObject(const XFORML& xform = {1, 0, 0, 1, 0, 0});
  XformObject(const XformObject& other) : XFORMOBJ(other), xform_(other.xform_) {}
  XformObject& operator=(const XformObject&) = delete;
  static XformObject* Find(XFORMOBJ* part) { return LiveObjects<XformObject>::Find(part); }

  const XFORML& Xform() const { return xform_; }
  // GX_IDENTITY, GX_OFFSET, GX_SCALE or GX_GENERAL.
  ULONG Kind() const;
  // XF_LTOL / XF_INV_LTOL on POINTL, XF_LTOFX from POINTL to POINTFIX,
  // XF_INV_FXTOL from POINTFIX to POINTL; false for a singular inverse.
  bool Apply(ULONG mode, ULONG count, const void* in, void* out) const;

 private:
  XFORML xform_;
  LiveRegistration<XformObject> live_{this};
};

}  // namespace qvplat::ddi
