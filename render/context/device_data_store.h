// The compiled device data of one printer: the readers of its ".ddd" file
// (the first dependent file of the driver with that extension) and of the
// ".cdd" companion beside it, and the two side tables of the special-settings
// file in the plug-in's folder (the companion's name with the extension
// "cfg"). Each reader holds a copy of its whole file, so the files are closed
// once the store is loaded, and reads records at the format level of its own
// store: the two files of a store must agree on their version and level.
// The render context keeps a store for the life of its PDEV; other
// operations load a store of their own, read and unload it.
//
// Unlike the render core's 0 and -1, UnloadDeviceData answers 1 or 0 as its
// line says; the loader answers the store or null.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/model/dme_config.h"
#include "render/context/device_data_reader.h"
#include "render/context/special_settings.h"

namespace Qvpf {

struct DeviceDataStore {
  std::unique_ptr<DeviceDataReader> ddd;
  std::unique_ptr<DeviceDataReader> cdd;
  // The special settings of the model's section, and the DEVMODE emulation;
  // null when the file or its section is missing.
  std::unique_ptr<SpecialSettings> special;
  std::unique_ptr<DmeConfig> emulation;
};

// The full path of the driver's ".ddd" dependent file (extension compared
// without case); empty when the driver has none.
std::u16string FindDeviceDataFileName(HANDLE printer);

// The whole file's bytes; status 1 when it cannot be opened or read, 4 when
// there is no memory for it.
uint16_t MapFileReadOnly(const std::u16string& path, std::vector<uint8_t>& bytes);

// Opens the ".ddd" file at the path and its ".cdd" companion: status 0, 1 for
// another extension, a missing file, a header that cannot be read or a
// companion whose version or format level differs, 4 for no memory. Nothing
// is kept on failure.
uint16_t OpenDeviceDataFile(const std::u16string& path, std::unique_ptr<DeviceDataReader>& ddd,
                            std::unique_ptr<DeviceDataReader>& cdd);

// Loads the printer's device data; null when there is none or it cannot be
// read. The load at PDEV enable runs under DeviceDataLock; a store shares no
// state with another, so the private loads of other operations need not.
DeviceDataStore* LoadDeviceData(HANDLE printer);
// Closes both readers and frees the store: 1 when both readers were open,
// else 0 (also for null).
int UnloadDeviceData(DeviceDataStore* store);
// Frees the store and its side tables. Null is ignored.
void FreeDeviceData(DeviceDataStore* store);

}  // namespace Qvpf
