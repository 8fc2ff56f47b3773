// The compiled device data of one printer, as the render context holds it.
// Until the device data files are read, a store names only the printer it
// was loaded for: the page and font set-up take what they need of the
// printer's paper from its settings instead.
#pragma once

#include <win/windows.h>

namespace Qvpf {

struct DeviceDataStore {
  HANDLE printer = nullptr;
};

// Loads the printer's device data; null when there is none. Called under
// DeviceDataLock.
DeviceDataStore* LoadDeviceData(HANDLE printer);
// Frees a store of LoadDeviceData. Null is ignored.
void UnloadDeviceData(DeviceDataStore* store);

}  // namespace Qvpf
