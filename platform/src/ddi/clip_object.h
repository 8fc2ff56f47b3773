// A CLIPOBJ over a pixman region: the rectangles it enumerates are the
// region's y-x bands, so they never overlap and cover it exactly.
#pragma once

#include <vector>

#include <pixman.h>

#include <win/winddi.h>

#include "ddi/live_objects.h"

namespace qvplat::gdi {
struct DeviceClip;
}

namespace qvplat::ddi {

class ClipObject : public CLIPOBJ {
 public:
  // Clipped to nothing beyond `bounds` (DC_TRIVIAL).
  explicit ClipObject(const RECTL& bounds);
  // The union of the rectangles; DC_RECT for one, DC_COMPLEX for more.
  explicit ClipObject(const std::vector<RECTL>& rects);
  // A DC's clip; a trivial one keeps `surface` as its bounds.
  static ClipObject FromDeviceClip(const gdi::DeviceClip& clip, const RECTL& surface);
  ClipObject(const ClipObject& other);
  ClipObject& operator=(const ClipObject&) = delete;
  ~ClipObject();
  static ClipObject* Find(CLIPOBJ* part) { return LiveObjects<ClipObject>::Find(part); }

  // The rectangles of the region (or the bounds when trivial), y-x banded.
  std::vector<RECTL> Rects() const;
  ULONG EnumStart(bool all, ULONG direction, ULONG limit);
  bool Enum(ULONG bytes, ULONG* out);
  // Each rectangle as a closed figure of the path.
  PATHOBJ* NewPath() const;
  // The part of the clip inside `area`, as a DC clip of the same complexity.
  gdi::DeviceClip ToDeviceClip(const RECTL& area) const;

 private:
  void SetComplexity();

  pixman_region32_t region_;
  std::vector<RECTL> enum_rects_;
  size_t next_ = 0;
  LiveRegistration<ClipObject> live_{this};
};

}  // namespace qvplat::ddi
