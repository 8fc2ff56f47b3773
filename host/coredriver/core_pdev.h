// One PDEV of the core driver: the device object it hands the render
// plug-in, the job DEVMODE that object points at, the GDIINFO and DEVINFO
// the plug-in filled at EnablePDEV (after GetPDEVAdjustment), and the
// device-managed surface with the hooks DriverDMS asked for, associated with
// the engine's device that holds the plug-in's hook table.
//
// A PDEV lives from EnablePDEV to DisablePDEV (its destructor), which may
// run on any thread: a reset hands its document to a new PDEV and leaves
// the old one to be dropped afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/prcomoem.h>
#include <win/winddi.h>

namespace qvplat::ddi {
class DriverDevice;
}

namespace qvhost {

class CoreDriver;
class CorePrintJob;

class CorePdev {
 public:
  // Makes the job DEVMODE from `devmode` (an application's, or null for the
  // default), enables the plug-in's PDEV on it and makes its surface. Null
  // and `error` set when a step fails; nothing of it stays enabled then.
  static std::unique_ptr<CorePdev> Enable(std::shared_ptr<CoreDriver> driver, std::shared_ptr<CorePrintJob> job,
                                          const DEVMODEW* devmode, std::string& error);
  // Enables a PDEV for `devmode` on the same driver and job and calls
  // ResetPDEV (old, new), so that the document goes on on the new one. The
  // old PDEV is not disabled here: its owner drops it after, possibly on
  // another thread. Null and `error` set when the enable or the reset fails.
  static std::unique_ptr<CorePdev> Reset(CorePdev& old, const DEVMODEW* devmode, std::string& error);
  // DisablePDEV, then the surface goes.
  ~CorePdev();
  CorePdev(const CorePdev&) = delete;
  CorePdev& operator=(const CorePdev&) = delete;

  CoreDriver& driver() const { return *driver_; }
  CorePrintJob& job() const { return *job_; }
  DEVOBJ& devobj() { return devobj_; }
  const GDIINFO& gdiinfo() const { return gdiinfo_; }
  const DEVINFO& devinfo() const { return devinfo_; }
  const std::vector<BYTE>& devmode() const { return devmode_; }
  // The HOOK_* flags of the surface (DriverDMS; 0 when it answered none).
  FLONG surface_hooks() const { return surface_hooks_; }
  HSURF surface() const { return surface_; }
  const std::shared_ptr<qvplat::ddi::DriverDevice>& device() const { return device_; }

  // The document and page hooks of the plug-in's table, with the device
  // surface; a hook the plug-in did not give is the core's own, which has
  // nothing to do and succeeds.
  bool StartDoc(const std::u16string& document, DWORD job_id);
  bool StartPage();
  bool SendPage();
  bool EndDoc(FLONG flags);
  // DrvEscape with the caller's arguments unchanged; 0 (not supported)
  // without the hook.
  ULONG Escape(ULONG code, ULONG in_size, PVOID in, ULONG out_size, PVOID out);

 private:
  CorePdev(std::shared_ptr<CoreDriver> driver, std::shared_ptr<CorePrintJob> job);
  bool EnablePlugin(std::string& error);
  void AdjustSurface();
  bool MakeSurface(std::string& error);
  SURFOBJ* Surfobj() const;

  std::shared_ptr<CoreDriver> driver_;
  std::shared_ptr<CorePrintJob> job_;
  std::u16string printer_name_;
  std::vector<BYTE> devmode_;
  DEVOBJ devobj_{};
  GDIINFO gdiinfo_{};
  DEVINFO devinfo_{};
  HSURF patterns_[HS_DDI_MAX]{};
  std::shared_ptr<qvplat::ddi::DriverDevice> device_;
  HSURF surface_ = nullptr;
  FLONG surface_hooks_ = 0;
  bool enabled_ = false;
};

}  // namespace qvhost
