// The sample printer model installed into the current machine root, as an
// administrator installs a printer.
#include "host/machine/sample_printer.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "framework/base/handles.h"
#include "framework/base/text_convert.h"
#include "host/coredriver/core_driver.h"
#include "host/coredriver/host_files.h"
#include "host/machine/install_manifest.h"
#include "host/machine/machine_paths.h"

namespace qvhost {

namespace {

// Installs the sample printer through the spooler's own calls. InstallSamplePrinter reads the
// manifest first, then installs the driver, copies the build's modules into the driver folder,
// creates the printer and writes its data; the first failure ends the run with its error code. The
// manifest is passed by mutable reference because the spooler structures point into its strings.
// InstallBuiltRenderPlugin is a separate step that opens the printer by name, so the printer must
// already be there.
constexpr char16_t kEnvironment[] = u"Windows x64";
constexpr char16_t kPrinterDataKey[] = u"PrinterDriverData";
// The port the host's print jobs leave through: a print file.
constexpr char16_t kPort[] = u"FILE:";
constexpr char16_t kPrintProcessor[] = u"winprint";

// Strings handed to the spooler through its structures, which point at
// mutable wide text.
LPWSTR Text(std::u16string& text) { return text.empty() ? nullptr : text.data(); }

// Fills the structure with pointers into the manifest and into local strings, which must all live
// until AddPrinterDriverW returns. A text the manifest leaves empty goes as null.
DWORD InstallDriver(InstallManifest& manifest) {
  std::u16string environment = kEnvironment;
  std::u16string dependent_files;
  // Builds a run of terminated names closed by one more terminator: a.dll and b.dll become a.dll,
  // NUL, b.dll, NUL, NUL.
  for (const std::u16string& file : manifest.dependent_files) dependent_files += file + u'\0';
  dependent_files += u'\0';
  DRIVER_INFO_3W info{};
  info.cVersion = 3;
  info.pName = Text(manifest.driver_name);
  info.pEnvironment = Text(environment);
  info.pDriverPath = Text(manifest.driver_module);
  info.pDataFile = Text(manifest.data_file);
  info.pConfigFile = Text(manifest.config_module);
  info.pDependentFiles = dependent_files.data();
  info.pDefaultDataType = Text(manifest.default_datatype);
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&info))) return GetLastError();
  return ERROR_SUCCESS;
}

// The name is taken by value because the structure needs mutable text. On success the caller owns
// the handle in `printer` and must close it; on failure the handle is null.
DWORD AddPrinter(std::u16string printer_name, InstallManifest& manifest, HANDLE& printer) {
  std::u16string port = kPort, processor = kPrintProcessor;
  PRINTER_INFO_2W info{};
  info.pPrinterName = Text(printer_name);
  info.pPortName = Text(port);
  info.pDriverName = Text(manifest.driver_name);
  info.pPrintProcessor = Text(processor);
  info.pDatatype = Text(manifest.default_datatype);
  info.Priority = 1;
  printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  return printer ? ERROR_SUCCESS : GetLastError();
}

// Stops at the first value the spooler refuses. The ones before it stay written, and
// InstallSamplePrinter then deletes the printer.
DWORD WritePrinterData(HANDLE printer, std::vector<PrinterDataEntry>& entries) {
  for (PrinterDataEntry& entry : entries) {
    const DWORD rc = SetPrinterDataExW(printer, kPrinterDataKey, entry.name.c_str(), entry.type, entry.bytes.data(),
                                       static_cast<DWORD>(entry.bytes.size()));
    if (rc != ERROR_SUCCESS) return rc;
  }
  return ERROR_SUCCESS;
}

// A stand-in of the build copied into the driver folder under the name the
// description gives it; nothing when the build has none.
DWORD InstallHostStandIn(HostFile stand_in, const char16_t* name) {
  const std::string built = HostFilePath(stand_in);
  std::error_code ignored;
  // This overload reports through the error_code instead of throwing; a path that cannot be
  // examined counts as absent.
  if (built.empty() || !std::filesystem::exists(built, ignored)) return ERROR_SUCCESS;
  std::u16string environment = kEnvironment;
  WCHAR folder[MAX_PATH] = {};
  DWORD needed = 0;
  // The spooler wants the size in bytes, not characters, hence sizeof.
  if (!GetPrinterDriverDirectoryW(nullptr, environment.data(), 1, reinterpret_cast<LPBYTE>(folder), sizeof folder,
                                  &needed))
    return GetLastError();
  // Version 3 drivers live in the subfolder "3", which matches cVersion in InstallDriver.
  const std::u16string target = std::u16string(folder) + u"\\3\\" + name;
  // FALSE lets the copy replace a file left by an earlier install.
  return CopyFileW(HostPathToWindows(built).c_str(), target.c_str(), FALSE) ? ERROR_SUCCESS : GetLastError();
}

// The device-configuration module ("*DriverADCDLL:"), the device-status
// program ("*BidiEXE:") and the fax module ("*DFaxDLL:").
DWORD InstallHostStandIns() {
  if (DWORD rc = InstallHostStandIn(HostFile::kDeviceConfigModule, u"qvzadc.dll"); rc != ERROR_SUCCESS) return rc;
  if (DWORD rc = InstallHostStandIn(HostFile::kStatusTool, u"qvstatus.exe"); rc != ERROR_SUCCESS) return rc;
  return InstallHostStandIn(HostFile::kFaxModule, u"qvfax.dll");
}

}  // namespace

std::u16string SampleModelFolder() { return HostPathToWindows(HostFilePath(HostFile::kSampleModel)); }

namespace {
std::u16string ResourceModuleFolder() { return HostPathToWindows(HostFilePath(HostFile::kResourceModules)); }
std::u16string BuiltModelFolder() { return HostPathToWindows(HostFilePath(HostFile::kSampleModelBuilt)); }
}  // namespace

DWORD InstallSamplePrinter(const std::u16string& printer_name) {
  InstallManifest manifest;
  if (!ReadInstallManifest(SampleModelFolder(), ResourceModuleFolder(), BuiltModelFolder(), manifest))
    return ERROR_FILE_NOT_FOUND;
  // The driver goes first, since AddPrinter refers to it by name and the spooler accepts only an
  // installed driver.
  if (DWORD rc = InstallDriver(manifest); rc != ERROR_SUCCESS) return rc;
  if (DWORD rc = InstallHostStandIns(); rc != ERROR_SUCCESS) return rc;
  HANDLE printer = nullptr;
  if (DWORD rc = AddPrinter(printer_name, manifest, printer); rc != ERROR_SUCCESS) return rc;
  const DWORD rc = WritePrinterData(printer, manifest.printer_data);
  // A printer with only part of its data is removed again, while the driver stays. Deleting needs
  // the open handle, so it comes before ClosePrinter.
  if (rc != ERROR_SUCCESS) DeletePrinter(printer);
  ClosePrinter(printer);
  return rc;
}

std::u16string BuiltRenderPlugin() {
  const std::string library = HostFilePath(HostFile::kRenderPlugin);
  std::error_code ignored;
  return library.empty() || !std::filesystem::exists(library, ignored) ? std::u16string{} : HostPathToWindows(library);
}

bool InstallBuiltRenderPlugin(const std::u16string& printer_name, std::string& error) {
  const std::u16string library = BuiltRenderPlugin();
  if (library.empty()) return true;
  const Qvpf::UniquePrinter printer = Qvpf::OpenUniquePrinter(printer_name.c_str(), PRINTER_ALL_ACCESS);
  if (!printer) {
    error = "the printer cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return InstallRenderPlugin(printer.get(), library, error);
}

}  // namespace qvhost
