/*
 * Allocates and frees the store that names a printer; no printer or no memory gives null.
 */
#include "render/entry/device_data_store.h"

#include <new>

namespace Qvpf {

DeviceDataStore* LoadDeviceData(HANDLE printer) {
  if (!printer) return nullptr;
  auto* store = new (std::nothrow) DeviceDataStore;
  if (store) store->printer = printer;
  return store;
}

void UnloadDeviceData(DeviceDataStore* store) { delete store; }

}  // namespace Qvpf
