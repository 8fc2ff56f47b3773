// A device model manager over a description written as text and bound to a
// printer the test has already opened, as a second instance of the driver
// on the same machine is: under the Unidrv core, its settings in the
// printer's real stores.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

#include "framework/description/device_description_plugin_bin.h"
#include "framework/model/device_model_mgr.h"
#include "support/core_helpers.h"
#include "support/machine_root.h"
#include "support/model_managers.h"

namespace qvtest {

// The description text gets storage classes as WithStorageClass gives them;
// a description that does not compile or a manager that does not start
// fails the test. The printer handle stays the caller's.
class PrinterModelManager {
 public:
  PrinterModelManager(const TempMachineRoot& root, HANDLE printer, const std::string& text);

  Qvpf::CDeviceModelMgr& manager() { return manager_; }

 private:
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
  UniHelper uni_{MakeUniHelper()};
  DEVMODEW devmode_{};
  PrivatePart part_;
  Qvpf::CDeviceModelMgr manager_;
};

}  // namespace qvtest
