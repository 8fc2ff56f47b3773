/*
 * Installs the sample printer under a temporary machine root and hands out device model managers
 * bound to it. The SamplePrinter constructor runs its steps in order and stops at the first
 * failure, leaving the reason in m_Error, so callers read Error() before they use the rest.
 * Sample() keeps one instance for the whole process, and its managers share its printer handle,
 * DEVMODE, private part and description. StartedUiPlugin needs just a printer handle and a helper.
 */
#include "bench/bench_sample_printer.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#include <win/testing.h>

#include "framework/description/cdxd_singleton.h"
#include "host/machine/sample_printer.h"
#include "ui/host/oem_ui.h"

namespace qvbench {

SamplePrinter::SamplePrinter() {
  m_Devmode.dmSize = sizeof m_Devmode;
  // mkdtemp overwrites the six X characters in place, so the template has to be a writable string.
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

SamplePrinter::~SamplePrinter() {
  if (m_hPrinter) ClosePrinter(m_hPrinter);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!m_Root.empty()) std::filesystem::remove_all(m_Root, ignored);
}

std::unique_ptr<Qvpf::CDeviceModelMgr> SamplePrinter::MakeManager(IPrintCoreHelperUni* helper) {
  auto manager = std::make_unique<Qvpf::CDeviceModelMgr>();
  manager->SetPrinter(m_hPrinter);
  manager->SetPublicDevmode(&m_Devmode);
  // The first DWORD of the private part holds its size, here 4096, and is written before
  // Initialize.
  const DWORD partSize = static_cast<DWORD>(m_PrivatePart.size());
  std::memcpy(m_PrivatePart.data(), &partSize, sizeof partSize);
  manager->SetPrivateDevmode(m_PrivatePart.data());
  manager->SetCoreHelperUni(helper);
  manager->SetDescription(m_pDescription.get());
  if (FAILED(manager->Initialize(true, 0, 0))) return nullptr;
  return manager;
}

SamplePrinter& Sample() {
  static SamplePrinter sample;
  return sample;
}

StartedUiPlugin::StartedUiPlugin(HANDLE printer, IUnknown* helper) : plugin(new Qvpf::IOemUI) {
  public_dm.dmSize = sizeof(DEVMODEW);
  plugin->PublishDriverInterface(helper);
  OEMDMPARAM param{};
  param.cbSize = sizeof(param);
  param.hPrinter = printer;
  param.pPublicDMIn = &public_dm;
  param.pPublicDMOut = &public_dm;
  // This call leaves the needed size in cbBufSize; the second fills the buffer made from it.
  plugin->DevMode(OEMDM_SIZE, &param);
  part.resize(param.cbBufSize);
  param.pOEMDMOut = part.data();
  plugin->DevMode(OEMDM_DEFAULT, &param);
}

StartedUiPlugin::~StartedUiPlugin() { plugin->Release(); }

}  // namespace qvbench
