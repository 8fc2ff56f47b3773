// A pen as the engine hands it to a driver: LINEATTRS with the style array
// they point at, and the world-to-device transform a geometric pen is sized
// in; and the pen such a pair describes, for the engine's own drawing.
#pragma once

#include <vector>

#include <win/winddi.h>

#include "ddi/xform_object.h"
#include "gdi/dc_dispatch.h"

namespace qvplat::ddi {

class LineAttributes {
 public:
  // A geometric pen gets its width and dashes in world units (floats) and
  // the transform's linear part; a cosmetic one its width in pixels and its
  // dashes in style units (integers), or LA_ALTERNATE.
  explicit LineAttributes(const gdi::DevicePen& pen);
  LineAttributes(const LineAttributes&) = delete;
  LineAttributes& operator=(const LineAttributes&) = delete;

  LINEATTRS* Attributes() { return &attrs_; }
  XformObject* Transform() { return &transform_; }

 private:
  LINEATTRS attrs_{};
  std::vector<FLOAT_LONG> style_;
  XformObject transform_;
};

// The pen that line attributes and their transform describe (a missing
// transform is the identity), stroked with `brush`.
gdi::DevicePen PenOf(const LINEATTRS* attrs, XFORMOBJ* transform, const gdi::DeviceBrush& brush);

}  // namespace qvplat::ddi
