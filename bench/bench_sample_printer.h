// The sample printer installed into a machine root of the benchmark run,
// for the benchmarks that need a device model manager over it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/description/device_description_plugin_bin.h"
#include "framework/model/device_model_mgr.h"
#include "host/coredriver/core_feature_table.h"
#include "host/coredriver/core_helper_uni.h"

namespace Qvpf {
class IOemUI;
}

namespace qvbench {

// Installed on first use, removed at exit, with its description loaded and
// a Unidrv helper over its table.
class SamplePrinter {
 public:
  SamplePrinter();
  ~SamplePrinter();

  const std::string& Error() const { return m_Error; }
  HANDLE Printer() const { return m_hPrinter; }
  Qvpf::CDeviceDescription_PlugIn* Description() const { return m_pDescription.get(); }

  // A manager bound to the printer and initialised; the helper must outlive it.
  std::unique_ptr<Qvpf::CDeviceModelMgr> MakeManager(IPrintCoreHelperUni* helper);
  qvhost::CoreHelperUni* MakeHelper() const { return qvhost::CoreHelperUni::Create(m_Table); }

 private:
  std::filesystem::path m_Root;
  std::string m_Error;
  HANDLE m_hPrinter = nullptr;
  qvhost::CoreFeatureTable m_Table;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> m_pDescription;
  DEVMODEW m_Devmode{};
  // Room for every value of the DEVMODE store; the header records its size.
  std::vector<BYTE> m_PrivatePart = std::vector<BYTE>(4096);
};

SamplePrinter& Sample();

// The UI plug-in object as the core driver starts it on a printer: the
// driver interface published, the DEVMODE part sized and holding the
// defaults. Released with the object.
struct StartedUiPlugin {
  StartedUiPlugin(HANDLE printer, IUnknown* helper);
  ~StartedUiPlugin();
  StartedUiPlugin(const StartedUiPlugin&) = delete;
  StartedUiPlugin& operator=(const StartedUiPlugin&) = delete;

  Qvpf::IOemUI* plugin;
  DEVMODEW public_dm{};
  std::vector<BYTE> part;
};

struct HelperReleaser {
  void operator()(qvhost::CoreHelperUni* helper) const { helper->Release(); }
};
using UniHelper = std::unique_ptr<qvhost::CoreHelperUni, HelperReleaser>;

}  // namespace qvbench
