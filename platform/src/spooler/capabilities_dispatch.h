// DeviceCapabilitiesW: the spooler hands the call to the user-interface side
// of the printer's driver, which the host installs here as the core driver.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

namespace qvplat::spooler {

class CapabilitiesDispatcher {
 public:
  virtual ~CapabilitiesDispatcher() = default;
  // The driver's answer for the printer, -1 when it has none.
  virtual int Answer(const std::u16string& device, WORD capability, LPWSTR output, const DEVMODEW* devmode) = 0;
};

void InstallCapabilitiesDispatcher(std::shared_ptr<CapabilitiesDispatcher> dispatcher);
std::shared_ptr<CapabilitiesDispatcher> InstalledCapabilitiesDispatcher();

}  // namespace qvplat::spooler
