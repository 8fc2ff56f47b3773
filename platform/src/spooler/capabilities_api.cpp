// DeviceCapabilitiesW, handed to the capabilities dispatcher installed for it.

#include "base/fail.h"
#include "base/installed_object.h"
#include "base/string_out.h"
#include "spooler/capabilities_dispatch.h"

namespace qvplat::spooler {

namespace {

// Holds the installed dispatcher in one function-local static, built on first use, so that the
// install and look-up functions and DeviceCapabilitiesW all share the same slot.
InstalledObject<CapabilitiesDispatcher>& CapabilitiesDispatcherSlot() {
  static InstalledObject<CapabilitiesDispatcher> dispatcher;
  return dispatcher;
}

}  // namespace

void InstallCapabilitiesDispatcher(std::shared_ptr<CapabilitiesDispatcher> dispatcher) {
  CapabilitiesDispatcherSlot().Install(std::move(dispatcher));
}

std::shared_ptr<CapabilitiesDispatcher> InstalledCapabilitiesDispatcher() { return CapabilitiesDispatcherSlot().Get(); }

}  // namespace qvplat::spooler

// The port name is ignored. An empty device name fails before the slot is consulted. The local
// shared_ptr keeps the dispatcher alive until Answer returns, even if another is installed
// meanwhile.
int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR, WORD fwCapability, LPWSTR pOutput, const DEVMODEW* pDevMode) {
  const std::u16string device(qvplat::WideArg(pDevice));
  if (device.empty()) return qvplat::Fail(ERROR_INVALID_PARAMETER, -1);
  const auto dispatcher = qvplat::spooler::InstalledCapabilitiesDispatcher();
  if (!dispatcher) return qvplat::Fail(ERROR_NOT_SUPPORTED, -1);
  return dispatcher->Answer(device, fwCapability, pOutput, pDevMode);
}
