// The compiled device data of one printer.
#include "render/context/device_data_store.h"

#include <new>

#include "framework/base/driver_info.h"
#include "framework/base/file_query.h"
#include "render/context/plugin_module.h"
#include "render/context/render_trace.h"

namespace Qvpf {
namespace {

namespace L = DeviceDataLayout;

// Where the reader stands after the ".ddd" header has been read.
constexpr uint32_t kAfterHeader = 160;

// Takes the extension without its dot: "C:\d\m.ddd" with "cdd" gives "C:\d\m.cdd". When the path
// has no dot, npos + 1 wraps to 0 and the result is the extension alone.
std::u16string WithExtension(const std::u16string& path, const std::u16string& extension) {
  return path.substr(0, path.rfind(u'.') + 1) + extension;
}

// The same wrap hands back the whole path when it holds no backslash.
std::u16string FileNameOf(const std::u16string& path) { return path.substr(path.rfind(u'\\') + 1); }

// A reader over the whole file; status 1 when its header does not read.
uint16_t OpenReader(const std::u16string& path, uint8_t file, const std::u16string& name, DeviceDataReader* partner,
                    std::unique_ptr<DeviceDataReader>& reader) {
  std::vector<uint8_t> bytes;
  if (uint16_t status = MapFileReadOnly(path, bytes); status != kDeviceDataDone) return status;
  reader = std::make_unique<DeviceDataReader>(std::move(bytes), file, name);
  reader->SetPartner(partner);
  // A reader whose header fails stays in the out argument, so callers pass a local and drop it on
  // a bad status.
  return reader->Open() ? kDeviceDataDone : kDeviceDataBad;
}

// The special settings and the emulation table of the file, when it exists.
void LoadSideTables(DeviceDataStore& store) {
  DeviceDataHeader header;
  WCHAR folder[MAX_PATH] = {};
  // Leaving here keeps both side tables null, and the store still counts as loaded.
  if (ReadDeviceDataHeader(store.ddd.get(), header) != kDeviceDataDone || !GetDriverDirectory(folder, MAX_PATH)) return;
  // Nothing is put between the two parts, so the folder or the name must bring the separator.
  const std::u16string path = folder + WithExtension(header.file_name, u"cfg");
  if (IsRegularFile(path)) {
    store.special = ReadSpecialSettings(header.product, path);
    TraceInit();
  }
  store.emulation = LoadDmeConfig(path);
}

}  // namespace

std::u16string FindDeviceDataFileName(HANDLE printer) { return FindDriverDependentFile(printer, u".ddd"); }

uint16_t MapFileReadOnly(const std::u16string& path, std::vector<uint8_t>& bytes) {
  // Emptied first, so a file that does not open leaves no bytes of an earlier call.
  bytes.clear();
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kDeviceDataBad;
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, so the handle is tested before
  // it is wrapped; from here each return closes it.
  const std::unique_ptr<void, decltype(&CloseHandle)> closer(file, &CloseHandle);
  LARGE_INTEGER size{};
  // The readers keep 32-bit offsets.
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > UINT32_MAX) return kDeviceDataBad;
  try {
    bytes.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return kDeviceDataNoMemory;
  }
  DWORD read = 0;
  // ReadFile counts in a DWORD and may deliver less than asked, so the loop advances by what
  // arrived: 2.5 GiB takes at least three reads. An empty file skips the loop and succeeds with no
  // bytes.
  for (size_t at = 0; at < bytes.size(); at += read) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1u << 30));
    // Success with zero bytes means the file ended before its reported size; without this test the
    // loop would never advance.
    if (!ReadFile(file, bytes.data() + at, piece, &read, nullptr) || read == 0) {
      bytes.clear();
      return kDeviceDataBad;
    }
  }
  return kDeviceDataDone;
}

uint16_t OpenDeviceDataFile(const std::u16string& path, std::unique_ptr<DeviceDataReader>& ddd,
                            std::unique_ptr<DeviceDataReader>& cdd) {
  ddd.reset();
  cdd.reset();
  if (!HasFileExtension(path, u".ddd")) return kDeviceDataBad;
  const std::u16string companion = WithExtension(path, u"cdd");
  // Both readers keep the companion's name, which names the special settings.
  const std::u16string name = FileNameOf(companion);
  // Both readers are built in locals, so a failure with the companion also drops the primary and
  // the caller's pointers stay null.
  std::unique_ptr<DeviceDataReader> primary, secondary;
  try {
    if (uint16_t status = OpenReader(path, L::kFileDdd, name, nullptr, primary); status != kDeviceDataDone)
      return status;
    primary->Seek(kAfterHeader);
    if (uint16_t status = OpenReader(companion, L::kFileCdd, name, primary.get(), secondary); status != kDeviceDataDone)
      return status;
  } catch (const std::bad_alloc&) {
    return kDeviceDataNoMemory;
  }
  // A companion of other data would be read at the wrong level or point
  // its records' offsets into the wrong records.
  if (secondary->version() != primary->version() || secondary->level() != primary->level()) return kDeviceDataBad;
  // Moving the owner leaves the reader at its address, so the partner pointer given to the
  // companion stays valid. That pointer does not own the primary.
  ddd = std::move(primary);
  cdd = std::move(secondary);
  return kDeviceDataDone;
}

DeviceDataStore* LoadDeviceData(HANDLE printer) {
  if (!printer) return nullptr;
  const std::u16string path = FindDeviceDataFileName(printer);
  if (path.empty()) return nullptr;
  std::unique_ptr<DeviceDataStore> store(new (std::nothrow) DeviceDataStore);
  if (!store || OpenDeviceDataFile(path, store->ddd, store->cdd) != kDeviceDataDone) return nullptr;
  try {
    LoadSideTables(*store);
  } catch (const std::bad_alloc&) {
    // Running out of memory for a side table fails the whole load, and the unique_ptr frees the
    // readers already opened.
    return nullptr;
  }
  // Ownership passes to the caller, who ends it with UnloadDeviceData or FreeDeviceData.
  return store.release();
}

int UnloadDeviceData(DeviceDataStore* store) {
  if (!store) return 0;
  // Asked before the store is freed, since the readers go with it.
  const bool open = store->ddd && store->ddd->IsOpen() && store->cdd && store->cdd->IsOpen();
  FreeDeviceData(store);
  return open ? 1 : 0;
}

void FreeDeviceData(DeviceDataStore* store) { delete store; }

}  // namespace Qvpf
