// A SURFOBJ: a bitmap surface views a gdi Surface (the pixels a bitmap DC
// draws into); a device surface is managed by its driver, which draws the
// calls it hooked and gets the rest back through DrvCopyBits.
#pragma once

#include <memory>

#include <win/winddi.h>

#include "ddi/color_format.h"
#include "ddi/live_objects.h"

namespace qvplat::gdi {
class Surface;
}

namespace qvplat::ddi {

class DriverDevice;

class EngineSurface : public SURFOBJ {
 public:
  // Views the pixels, which it keeps alive.
  explicit EngineSurface(std::shared_ptr<gdi::Surface> bitmap);
  // A device-managed surface of the size, with pixels in the format it names.
  EngineSurface(DHSURF dhsurf, SIZEL size, ULONG format);
  EngineSurface(const EngineSurface&) = delete;
  EngineSurface& operator=(const EngineSurface&) = delete;

  static EngineSurface* Find(SURFOBJ* part) { return LiveObjects<EngineSurface>::Find(part); }
  static EngineSurface* FromHandle(HSURF hsurf) {
    return LiveObjects<EngineSurface>::Find(reinterpret_cast<EngineSurface*>(hsurf));
  }

  // Null for a device surface.
  const std::shared_ptr<gdi::Surface>& Bitmap() const { return bitmap_; }
  bool IsDevice() const { return iType != STYPE_BITMAP; }
  DriverDevice* Device() const { return device_; }
  FLONG Hooks() const { return hooks_; }
  bool Hooked(FLONG hook) const { return device_ && (hooks_ & hook); }
  void Associate(DriverDevice* device, FLONG hooks);
  // How the surface stores colours: its own for a bitmap, the device's palette otherwise.
  ColorFormat Format() const;
  // Marks the pixels changed after the engine drew into them.
  void Touched();

  void Lock() { ++locks_; }
  void Unlock() {
    if (locks_) --locks_;
  }

 private:
  std::shared_ptr<gdi::Surface> bitmap_;
  DriverDevice* device_ = nullptr;
  FLONG hooks_ = 0;
  int locks_ = 0;
  LiveRegistration<EngineSurface> live_{this};
};

// BMF_* of a depth, 0 for one the engine does not keep, and back.
ULONG BitmapFormatOf(int bpp);
int BppOf(ULONG format);

}  // namespace qvplat::ddi
