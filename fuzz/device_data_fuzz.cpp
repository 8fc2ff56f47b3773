// Compiled device data comes from a driver folder: the bytes are read as a
// ".ddd" file (and, halved, as its ".cdd" companion), and every header field
// and every listed record of every kind is read. Readers refuse what does not
// fit; a read past the copy is caught by the sanitizers.
#include <cstdint>
#include <vector>

#include "render/context/device_data_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Qvpf;
  DeviceDataReader ddd(std::vector<uint8_t>(data, data + size), DeviceDataLayout::kFileDdd, u"fuzz.ddd");
  DeviceDataReader cdd(std::vector<uint8_t>(data + size / 2, data + size), DeviceDataLayout::kFileCdd, u"fuzz.cdd");
  if (!ddd.Open()) return 0;
  cdd.Open();
  for (int id = 0; id < DeviceDataLayout::kFieldCount; ++id) {
    GetDeviceDataFieldValue(&ddd, id, 2, 1);
    GetDeviceDataFieldObject(&ddd, id, 0);
  }
  for (uint16_t kind : DeviceDataLayout::kKindOrder) {
    for (int mode : {0, 1}) {
      std::unique_ptr<DeviceDataRecord> record;
      for (int index = 1; index <= 8; ++index)
        if (FindDeviceDataObject(mode, &ddd, &cdd, kind, index, record) == kDeviceDataNotFound) break;
    }
  }
  return 0;
}
