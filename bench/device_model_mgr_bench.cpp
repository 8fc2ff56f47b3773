// Reading a setting by keyword through the device model manager of the
// sample printer, under the Unidrv core, one GetCurrentOption per iteration.
//
// Reading the report: ByKeyword walks every keyword of the manager in turn,
// so its time per item is the cost of one read as the property sheets pay
// it: one hash lookup by keyword plus the answering model. Features mapped to
// the core driver and core-only features are answered by the host's core
// helper; the description's own features have no settings owner in this
// program (the settings stores come with the DEVMODE layer) and answer
// E_FAIL after the same lookup. Initialize measures building the models and
// the feature map once, which every manager pays at binding.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/description/cdxd_singleton.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/model/device_model_mgr.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"
#include "host/machine/sample_printer.h"

namespace {

// The sample printer installed into a machine root of this run, removed at
// exit, with its description loaded and a Unidrv helper over its table.
class SamplePrinter {
 public:
  SamplePrinter() {
    std::string folder = (std::filesystem::temp_directory_path() / "qvbench-root-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
      m_Error = "no machine root";
      return;
    }
    m_Root = folder;
    std::filesystem::create_directories(m_Root / "c/Windows/Temp");
    qvtest::SetMachineRoot(m_Root.string());
    if (qvhost::InstallSamplePrinter(qvhost::kSamplePrinterName) != ERROR_SUCCESS) {
      m_Error = "the sample printer does not install";
      return;
    }
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(qvhost::kSamplePrinterName, &m_hPrinter, &defaults)) {
      m_Error = "the sample printer does not open";
      return;
    }
    std::string error;
    auto table = qvhost::CoreFeatureTable::Load(qvhost::SampleCoreTablePath(), error);
    if (!table) {
      m_Error = error;
      return;
    }
    m_Table = std::move(*table);
    try {
      m_pDescription = Qvpf::CDXDSingleton::GetInstance()->LoadDescription(m_hPrinter);
    } catch (const std::exception& e) {
      m_Error = e.what();
    }
  }
  ~SamplePrinter() {
    if (m_hPrinter) ClosePrinter(m_hPrinter);
    std::error_code ignored;
    if (!m_Root.empty()) std::filesystem::remove_all(m_Root, ignored);
  }

  const std::string& Error() const { return m_Error; }

  // A manager bound to the printer and initialised; the helper must outlive it.
  std::unique_ptr<Qvpf::CDeviceModelMgr> MakeManager(IPrintCoreHelperUni* helper) {
    auto manager = std::make_unique<Qvpf::CDeviceModelMgr>();
    manager->SetPrinter(m_hPrinter);
    manager->SetPublicDevmode(&m_Devmode);
    manager->SetCoreHelperUni(helper);
    manager->SetDescription(m_pDescription.get());
    if (FAILED(manager->Initialize(true, 0, 0))) return nullptr;
    return manager;
  }
  qvhost::CoreHelperUni* MakeHelper() const { return qvhost::CoreHelperUni::Create(m_Table); }

 private:
  std::filesystem::path m_Root;
  std::string m_Error;
  HANDLE m_hPrinter = nullptr;
  qvhost::CoreFeatureTable m_Table;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_pDescription;
  DEVMODEW m_Devmode{.dmSize = sizeof(DEVMODEW)};
};

SamplePrinter& Sample() {
  static SamplePrinter sample;
  return sample;
}

struct HelperReleaser {
  void operator()(qvhost::CoreHelperUni* helper) const { helper->Release(); }
};

void BM_GetCurrentOptionByKeyword(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  std::unique_ptr<qvhost::CoreHelperUni, HelperReleaser> helper(Sample().MakeHelper());
  auto manager = Sample().MakeManager(helper.get());
  if (!manager) return state.SkipWithError("the manager does not initialise");
  std::vector<std::string> keywords;
  manager->GetFeatureKeywords(keywords);
  // Every feature holds a value, so that each read is answered.
  for (const std::string& keyword : keywords) {
    std::vector<std::string> options;
    manager->GetOptionKeywords(keyword, options, 0);
    manager->SetCurrentOptionA(keyword, options.empty() ? "1" : options.front());
  }
  size_t next = 0;
  for (auto _ : state) {
    LPCSTR option = nullptr;
    benchmark::DoNotOptimize(manager->GetCurrentOption(keywords[next].c_str(), &option));
    benchmark::DoNotOptimize(option);
    if (++next == keywords.size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_GetCurrentOptionByKeyword);

void BM_ManagerInitialize(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  std::unique_ptr<qvhost::CoreHelperUni, HelperReleaser> helper(Sample().MakeHelper());
  for (auto _ : state) {
    auto manager = Sample().MakeManager(helper.get());
    if (!manager) return state.SkipWithError("the manager does not initialise");
    benchmark::DoNotOptimize(manager.get());
  }
}
BENCHMARK(BM_ManagerInitialize);

}  // namespace
