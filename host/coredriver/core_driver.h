// The core printer driver as the host plays it: it loads the render plug-in
// a printer's driver data name, drives it through IPrintOemUni3 in the
// order the real core does (class object, PublishDriverInterface, GetInfo,
// the DevMode requests, EnableDriver; per device context EnablePDEV ...
// DisablePDEV; DisableDriver and Release at the end) and serves it the
// driver services and the core helper.
//
// A printer DC opened by CreateDCW reaches it once InstallCoreDriver() has
// run; a failure of any step leaves its message for LastCoreDriverError().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/base/com_ref.h"
#include "framework/base/handles.h"

namespace qvhost {

class CoreDriverServices;
class CoreHelperUni;

// Installs the DC dispatcher through which CreateDCW(nullptr, printer,
// nullptr, devmode) opens a printer DC on the core driver; the calls of
// that DC (drawing, StartDocW ... EndDoc, ExtEscape) reach the render
// plug-in. Idempotent.
void InstallCoreDriver();
// Removes it again: later printer DCs fail to open.
void UninstallCoreDriver();

// The message of the last failure of the core driver on this thread (opening
// a printer DC, a document or page call, a PDEV), empty after a success of
// CreateDCW. Meant to be shown to the user as it stands.
std::string LastCoreDriverError();
// Sets it; "" clears it.
void SetCoreDriverError(std::string message);

// The printer-data value (under "PrinterDriverData", REG_SZ) that names the
// render plug-in: a file name of the printer's driver folder.
inline constexpr char16_t kRenderPluginValue[] = u"RenderPlugin";

// The folder of the printer's driver files, with its trailing backslash;
// empty when the spooler does not know the driver.
std::u16string DriverFolderOf(HANDLE printer);
// Copies a render plug-in library (a Windows path) into the printer's driver
// folder and names it in the printer's data, so that the printer's DCs load
// it. `printer` needs administrator access. False with `error` set.
bool InstallRenderPlugin(HANDLE printer, const std::u16string& library, std::string& error);
// Benchmarks only: the surface hooks (HOOK_*) that PDEVs enabled from now on
// leave to the engine, which draws them into bitmaps it hands back through
// DrvCopyBits; 0 gives the plug-in every hook it asks for again.
void SetEngineDrawnHooksForBench(FLONG hooks);

// One loaded render plug-in with its plug-in object and the hook table it
// gave at EnableDriver. Shared by the PDEVs of its printer; the last owner's
// release disables the driver, releases the object and unloads the library.
class CoreDriver {
 public:
  // Loads and starts the plug-in of the printer up to EnableDriver. Null and
  // `error` set when the printer names none, its library does not load or
  // lacks an export, or a step of the start fails.
  static std::shared_ptr<CoreDriver> Load(const std::u16string& printer, std::string& error);
  ~CoreDriver();
  CoreDriver(const CoreDriver&) = delete;
  CoreDriver& operator=(const CoreDriver&) = delete;

  const std::u16string& printer_name() const { return printer_; }
  // The Windows path of the loaded library, in the driver folder.
  const std::string& library_path() const { return library_path_; }
  IPrintOemUni3& plugin() const { return *plugin_; }
  CoreDriverServices& services() const { return *services_; }
  // The table of EnableDriver, copied out of the plug-in's memory.
  const std::vector<DRVFN>& hooks() const { return hooks_; }
  ULONG hook_version() const { return hook_version_; }
  DWORD signature() const { return signature_; }

  // The job DEVMODE of a new PDEV: the core's default with the plug-in's
  // default part, `devmode` (an application's, untrusted, or null) merged
  // into it; the core's options follow the DEVMODE's. False and `error` set
  // on a failed DevMode request.
  bool MakeJobDevmode(HANDLE printer, const DEVMODEW* devmode, std::vector<BYTE>& job, std::string& error);

 private:
  CoreDriver();
  bool Start(std::string& error);
  bool LoadPlugin(const std::u16string& path, std::string& error);
  bool QueryInfo(std::string& error);
  bool CheckPrivatePart(HANDLE printer, std::string& error);
  bool Enable(std::string& error);

  std::u16string printer_;
  std::string library_path_;
  // Released in the reverse order: the plug-in first, the module it came
  // from last.
  Qvpf::UniqueModule library_;
  Qvpf::ComRef<CoreDriverServices> services_;
  Qvpf::ComRef<CoreHelperUni> helper_;
  Qvpf::ComRef<IPrintOemUni3> plugin_;
  bool enabled_ = false;
  std::vector<DRVFN> hooks_;
  ULONG hook_version_ = 0;
  DWORD signature_ = 0;
  DWORD version_ = 0;
};

}  // namespace qvhost
