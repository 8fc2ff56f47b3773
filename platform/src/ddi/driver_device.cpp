// A driver's device as the engine holds it.
#include "ddi/driver_device.h"

namespace qvplat::ddi {

// Holds a driver's hooks by function index, its handle and its realised brushes. A repeated index
// keeps the last entry, a null table leaves the hooks null, and an unknown brush number gives
// null.
DriverDevice::DriverDevice(const DRVENABLEDATA& table, DHPDEV dhpdev) : dhpdev_(dhpdev) {
  for (ULONG i = 0; table.pdrvfn && i < table.c; ++i) {
    const DRVFN& entry = table.pdrvfn[i];
    if (entry.iFunc < hooks_.size()) hooks_[entry.iFunc] = entry.pfn;
  }
}

DriverDevice* DriverDevice::FromHandle(HDEV hdev) {
  return LiveObjects<DriverDevice>::Find(reinterpret_cast<DriverDevice*>(hdev));
}

DriverDevice::Realization DriverDevice::RealizedBrush(ULONG uniq) const {
  const auto found = realized_.find(uniq);
  return found == realized_.end() ? nullptr : found->second;
}

}  // namespace qvplat::ddi
