// A driver's device as the engine holds it: the hooks of the table the
// driver gave (DRVENABLEDATA), its device handle and its colour palette.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include <win/winddi.h>

#include "ddi/live_objects.h"

namespace qvplat::ddi {

class DriverDevice {
 public:
  // Entries with an index beyond the engine's table are ignored, as the
  // engine ignores hooks it does not know.
  DriverDevice(const DRVENABLEDATA& table, DHPDEV dhpdev);
  DriverDevice(const DriverDevice&) = delete;
  DriverDevice& operator=(const DriverDevice&) = delete;

  // The device of an HDEV the engine handed out, null for any other value.
  static DriverDevice* FromHandle(HDEV hdev);
  HDEV Handle() const { return reinterpret_cast<HDEV>(const_cast<DriverDevice*>(this)); }
  DHPDEV Dhpdev() const { return dhpdev_; }
  void SetDhpdev(DHPDEV dhpdev) { dhpdev_ = dhpdev; }

  // The driver's function for the index in the signature the caller names,
  // null when the driver gave none.
  template <typename Function>
  Function Hook(ULONG index) const {
    // Through void (*)(), the type-erased function pointer, as the table's
    // entries are only ever called in their real signature.
    using Erased = void (*)();
    return index < hooks_.size() ? reinterpret_cast<Function>(reinterpret_cast<Erased>(hooks_[index])) : nullptr;
  }

  // The colour format of the device's surfaces (PAL_BGR unless the driver
  // set its default palette).
  HPALETTE Palette() const { return palette_; }
  void SetPalette(HPALETTE palette) { palette_ = palette; }

  // The driver's realisations of logical brushes, kept for the device's
  // life so that a brush is realised once however often it draws.
  using Realization = std::shared_ptr<std::vector<std::max_align_t>>;
  Realization RealizedBrush(ULONG uniq) const;
  void KeepRealizedBrush(ULONG uniq, Realization realization) { realized_[uniq] = std::move(realization); }

 private:
  std::array<PFN, INDEX_LAST + 1> hooks_{};
  DHPDEV dhpdev_;
  HPALETTE palette_ = nullptr;
  std::map<ULONG, Realization> realized_;
  LiveRegistration<DriverDevice> live_{this};
};

}  // namespace qvplat::ddi
