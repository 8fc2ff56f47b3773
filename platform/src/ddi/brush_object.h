// A BRUSHOBJ: a solid colour in the target's format, or a hatch or pattern
// the driver realises (DrvRealizeBrush) the first time it asks for it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <win/winddi.h>

#include "ddi/live_objects.h"
#include "gdi/dc_dispatch.h"

namespace qvplat::ddi {

class EngineSurface;

class BrushObject : public BRUSHOBJ {
 public:
  // `target` is the surface the brush draws on (its format, its driver).
  BrushObject(const gdi::DeviceBrush& brush, EngineSurface* target);
  BrushObject(const BrushObject&) = delete;
  BrushObject& operator=(const BrushObject&) = delete;
  static BrushObject* Find(BRUSHOBJ* part) { return LiveObjects<BrushObject>::Find(part); }

  const gdi::DeviceBrush& Source() const { return source_; }
  // Engine memory for the driver's realisation, held by the brush.
  void* Allocate(ULONG bytes);
  // The realisation, asking the driver for it once; null when it has none.
  void* Realized();
  // The brush's colour as RGB (0x00BBGGRR); 0xFFFFFFFF unless solid.
  ULONG Color() const;

 private:
  bool Realize();

  gdi::DeviceBrush source_;
  EngineSurface* target_;
  std::shared_ptr<std::vector<std::max_align_t>> realization_;
  bool asked_ = false;
  LiveRegistration<BrushObject> live_{this};
};

}  // namespace qvplat::ddi
