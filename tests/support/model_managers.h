// Device model managers for tests of what builds on the manager: one over a
// small description written as text, whose settings owners are fakes, and
// one over the installed sample printer, whose settings live in the real
// stores. Both run under the Unidrv core.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

#include "framework/description/device_description_plugin_bin.h"
#include "framework/model/device_model_mgr.h"
#include "support/core_helpers.h"
#include "support/fake_printer_driver_settings.h"
#include "support/machine_root.h"
#include "support/sample_printer.h"

namespace qvtest {

// Binds the manager to the printer, the DEVMODE and its private part, the
// core helper and the description, and initialises it; a manager that does
// not start fails the test.
void BindManager(Qvpf::CDeviceModelMgr& manager, HANDLE printer, DEVMODEW& devmode, BYTE* part,
                 IPrintCoreHelperUni* uni, Qvpf::CDeviceDescription_PlugIn* description);

// A description compiled from one text file in the root.
std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> CompileDescriptionText(const TempMachineRoot& root,
                                                                            const std::string& text);

// The manager over a description text, initialised, bound to the sample
// printer for the spooler's services (its forms); a description that does
// not compile or a manager that does not start fails the test.
class TextModelManager {
 public:
  explicit TextModelManager(const std::string& text);

  Qvpf::CDeviceModelMgr& manager() { return manager_; }
  Qvpf::CDeviceDescription_PlugIn* description() { return description_.get(); }
  FakeSettingsRecord& record() { return settings_.record(); }

 private:
  SamplePrinterMachine machine_;
  ScopedFakePrinterDriverSettings settings_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  UniHelper uni_{MakeUniHelper()};
  DEVMODEW devmode_{};
  BYTE part_[64] = {};
  Qvpf::CDeviceModelMgr manager_;
};

// The manager of the sample printer, initialised, over a private part that
// holds every value of the DEVMODE store.
class SampleModelManager {
 public:
  static constexpr DWORD kPrivatePartSize = 4096;

  SampleModelManager();

  Qvpf::CDeviceModelMgr& manager() { return manager_; }
  Qvpf::CDeviceDescription_PlugIn* description() { return description_.get(); }
  HANDLE printer() const { return machine_.printer(); }
  BYTE* private_part() { return part_; }

 private:
  SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  UniHelper uni_{MakeUniHelper()};
  DEVMODEW devmode_{};
  BYTE part_[kPrivatePartSize] = {};
  Qvpf::CDeviceModelMgr manager_;
};

}  // namespace qvtest
