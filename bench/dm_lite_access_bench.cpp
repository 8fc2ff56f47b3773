// One feature value of a job read at print time through CDMLiteAccess, the
// way a document event does it: the object built over the job's DEVMODE,
// its tables loaded, one value read, the object dropped.
//
// Reading the report: ReadOneValue/Cached takes the tables from current
// feature data caches in printer data, ReadOneValue/FromDescription builds
// them from the description's "*DataType:" and "*DMOrder:" statements (what
// a printer pays whose caches are missing or stale). CachedOverDescription
// times both in each iteration and reports their times side by side with
// the ratio cached/description (the goal is 0.2 or less). GetValueText is
// the read alone, over tables already loaded. The printer is a bare one in a
// machine root of this run, so its printer data holds only the caches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "framework/base/printer_data.h"
#include "framework/description/compile_description.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/description/dxd_access.h"
#include "framework/description/dxd_tree.h"
#include "framework/description/feature_data_cache_value.h"
#include "framework/devmode/stores/data_type.h"
#include "framework/model/dm_lite_access.h"

namespace {

constexpr DWORD kValueBytes = 256;

// A POSIX path as the product names it, on drive Z:.
std::u16string ModelFilePath(const std::filesystem::path& path) {
  std::u16string windows = u"Z:" + path.generic_u16string();
  for (char16_t& c : windows)
    if (c == u'/') c = u'\\';
  return windows;
}

LPWSTR Text(std::u16string& text) { return text.data(); }

// The sample model's description, a printer whose printer data holds the
// feature data caches written for it, and a job DEVMODE with its private
// part.
class SampleJob {
 public:
  SampleJob() : m_Devmode(sizeof(DEVMODEW) + 28 + kValueBytes, 0) {
    std::string folder = (std::filesystem::temp_directory_path() / "qvbench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
      m_Error = "no machine root";
      return;
    }
    m_Root = folder;
    std::filesystem::create_directories(m_Root + "/c/Windows/Temp");
    qvtest::SetMachineRoot(m_Root);
    LoadDescription();
    if (m_Error.empty()) InstallPrinter();
    if (m_Error.empty()) WriteCaches();
    auto* devmode = reinterpret_cast<DEVMODEW*>(m_Devmode.data());
    devmode->dmSize = sizeof(DEVMODEW);
    devmode->dmDriverExtra = 28 + kValueBytes;
    const DWORD partSize = 28 + kValueBytes;
    std::memcpy(Part(), &partSize, sizeof partSize);
    Part()[28 + 1] = 1;  // JobType: SecurePrint
  }
  ~SampleJob() {
    if (m_hPrinter) ClosePrinter(m_hPrinter);
    qvtest::Reset();
    std::error_code ignored;
    if (!m_Root.empty()) std::filesystem::remove_all(m_Root, ignored);
  }

  std::unique_ptr<Qvpf::CDMLiteAccess> Open(Qvpf::CDeviceDescription_PlugIn* description) {
    return std::make_unique<Qvpf::CDMLiteAccess>(m_hPrinter, description, reinterpret_cast<DEVMODEW*>(m_Devmode.data()),
                                                 Part(), nullptr);
  }

  const std::string& Error() const { return m_Error; }
  Qvpf::CDeviceDescription_PlugIn* Current() { return m_pCurrent.get(); }
  // The same description under other source identity: the caches are stale.
  Qvpf::CDeviceDescription_PlugIn* Changed() { return m_pChanged.get(); }

 private:
  BYTE* Part() { return m_Devmode.data() + sizeof(DEVMODEW); }

  void LoadDescription() {
    const std::filesystem::path model = std::filesystem::path(QV_SOURCE_DIR) / "models/sample";
    try {
      for (auto* target : {&m_pCurrent, &m_pChanged}) {
        Qvpf::CDxdTree tree(ModelFilePath(model / "qvcm5500.dxd"));
        for (const char* name : {"qvcm5500.dxdt", "qvcm5500.dxds"}) tree.MergeFile(ModelFilePath(model / name));
        *target = std::make_unique<Qvpf::CDeviceDescription_PlugIn_bin>(Qvpf::CompileDescription(tree));
      }
    } catch (const std::exception& error) {
      m_Error = error.what();
      return;
    }
    m_pCurrent->SetIdentity(0x1234);
    m_pChanged->SetIdentity(0x5678);
  }

  // A driver of core modules only: the caches need a printer, not a driver.
  void InstallPrinter() {
    std::u16string name = u"QV Bench", environment = u"Windows x64", driverModule = u"UNIDRV.DLL",
                   uiModule = u"UNIDRVUI.DLL", dataFile = u"UNIDRV.DLL", dataType = u"RAW", port = u"FILE:",
                   processor = u"winprint";
    std::u16string dependents(1, u'\0');
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = Text(name);
    driver.pEnvironment = Text(environment);
    driver.pDriverPath = Text(driverModule);
    driver.pDataFile = Text(dataFile);
    driver.pConfigFile = Text(uiModule);
    driver.pDependentFiles = dependents.data();
    driver.pDefaultDataType = Text(dataType);
    if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&driver))) {
      m_Error = "the driver does not install: " + std::to_string(GetLastError());
      return;
    }
    PRINTER_INFO_2W printer{};
    printer.pPrinterName = Text(name);
    printer.pPortName = Text(port);
    printer.pDriverName = Text(name);
    printer.pPrintProcessor = Text(processor);
    printer.pDatatype = Text(dataType);
    printer.Priority = 1;
    m_hPrinter = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&printer));
    if (!m_hPrinter) m_Error = "the printer does not install: " + std::to_string(GetLastError());
  }

  // Every feature of the private part in "*DMOrder:" order, and every
  // printer-data feature, as the settings stores write them.
  void WriteCaches() {
    Qvpf::CDXDAccess access(m_pCurrent.get());
    std::vector<Qvpf::DDNodeRef> features;
    m_pCurrent->FindChildren(nullptr, "*Feature:", features);
    std::vector<std::pair<std::string, Qvpf::FeatureDataCacheEntry>> privatePart;
    std::vector<Qvpf::FeatureDataCacheEntry> printerData;
    for (const Qvpf::DDNodeRef& feature : features) {
      std::string storage, dataType = "DWORD", order;
      access.GetKeywordValue(&feature, "*OEMDataType:", 0, storage);
      access.GetKeywordValue(&feature, "*DataType:", 0, dataType);
      access.GetKeywordValue(&feature, "*DMOrder:", 0, order);
      Qvpf::FeatureDataCacheEntry entry;
      entry.featureIndex = feature.index;
      entry.count = 1;
      entry.width = static_cast<BYTE>(Qvpf::ParseDataType(dataType));
      if (storage == "OEMDM_MUST") privatePart.emplace_back(order, entry);
      if (storage == "PRINTERDATA") printerData.push_back(entry);
    }
    std::stable_sort(privatePart.begin(), privatePart.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Qvpf::FeatureDataCacheEntry> entries;
    WORD offset = 0;
    for (auto& [order, entry] : privatePart) {
      entry.offset = offset;
      offset = static_cast<WORD>(offset + entry.GetSize());
      entries.push_back(entry);
    }
    const DWORD identity = m_pCurrent->GetIdentity();
    const bool written = Write(u"FeatureDataCache_Devmode", entries) &&
                         Write(u"FeatureDataCache_PrinterData_Ex", printerData) &&
                         Qvpf::WritePrinterDataBlob(m_hPrinter, u"FeatureDataCache_ID", &identity, sizeof identity);
    if (!written) m_Error = "the caches cannot be written";
  }

  bool Write(LPCWSTR name, const std::vector<Qvpf::FeatureDataCacheEntry>& entries) {
    return Qvpf::WriteFeatureDataCacheValue(m_hPrinter, name, reinterpret_cast<const BYTE*>(entries.data()),
                                            static_cast<DWORD>(entries.size() * sizeof(Qvpf::FeatureDataCacheEntry)));
  }

  std::string m_Root;
  std::string m_Error;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_pCurrent;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_pChanged;
  HANDLE m_hPrinter = nullptr;
  std::vector<BYTE> m_Devmode;
};

SampleJob& Job() {
  static SampleJob job;
  return job;
}

// One object over the job: built, loaded, one value read, dropped.
bool ReadsJobType(Qvpf::CDeviceDescription_PlugIn* description) {
  std::string value;
  auto access = Job().Open(description);
  access->LoadFeatureTables();
  const bool read = SUCCEEDED(access->GetValueText("JobType", value)) && value == "SecurePrint";
  benchmark::DoNotOptimize(value.data());
  return read;
}

void ReadOneValue(benchmark::State& state, Qvpf::CDeviceDescription_PlugIn* description) {
  if (!Job().Error().empty()) return state.SkipWithError(Job().Error().c_str());
  for (auto _ : state) {
    if (!ReadsJobType(description)) return state.SkipWithError("JobType does not read");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Seconds `description`'s read takes, or a negative number when it fails.
double SecondsToRead(Qvpf::CDeviceDescription_PlugIn* description) {
  const auto start = std::chrono::steady_clock::now();
  const bool read = ReadsJobType(description);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return read ? seconds : -1;
}

// The iteration time is the cached read's.
void BM_DMLiteAccessCachedOverDescription(benchmark::State& state) {
  if (!Job().Error().empty()) return state.SkipWithError(Job().Error().c_str());
  double cached = 0, fromDescription = 0;
  for (auto _ : state) {
    const double warm = SecondsToRead(Job().Current());
    const double cold = SecondsToRead(Job().Changed());
    if (warm < 0 || cold < 0) return state.SkipWithError("JobType does not read");
    cached += warm;
    fromDescription += cold;
    state.SetIterationTime(warm);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["cached_us"] = 1e6 * cached / iterations;
  state.counters["description_us"] = 1e6 * fromDescription / iterations;
  state.counters["cached_over_description"] = fromDescription > 0 ? cached / fromDescription : 0;
}
BENCHMARK(BM_DMLiteAccessCachedOverDescription)->UseManualTime();

void BM_DMLiteAccessReadOneValueCached(benchmark::State& state) { ReadOneValue(state, Job().Current()); }
BENCHMARK(BM_DMLiteAccessReadOneValueCached);

void BM_DMLiteAccessReadOneValueFromDescription(benchmark::State& state) { ReadOneValue(state, Job().Changed()); }
BENCHMARK(BM_DMLiteAccessReadOneValueFromDescription);

void BM_DMLiteAccessGetValueText(benchmark::State& state) {
  if (!Job().Error().empty()) return state.SkipWithError(Job().Error().c_str());
  auto access = Job().Open(Job().Current());
  access->LoadFeatureTables();
  std::string value;
  for (auto _ : state) {
    if (FAILED(access->GetValueText("JobType", value))) return state.SkipWithError("JobType does not read");
    benchmark::DoNotOptimize(value.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DMLiteAccessGetValueText);

}  // namespace
