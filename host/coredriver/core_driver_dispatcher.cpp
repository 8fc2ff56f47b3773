// The DC dispatcher that opens printer DCs on the core driver, and the
// failure message of the last core driver call of each thread.
#include <map>
#include <mutex>

#include "gdi/dc_dispatch.h"
#include "host/coredriver/core_driver.h"
#include "host/coredriver/core_driver_link.h"

namespace qvhost {

namespace {

thread_local std::string last_error;

// One loaded driver per printer while a DC of the printer is open, as the
// system keeps a driver loaded while it has devices.
class CoreDriverDispatcher final : public qvplat::gdi::DcDispatcher {
 public:
  std::unique_ptr<qvplat::gdi::DeviceLink> Open(const std::u16string&, const std::u16string& device,
                                                const DEVMODEW* devmode, bool) override {
    std::string error;
    std::shared_ptr<CoreDriver> driver = Driver(device, error);
    std::unique_ptr<CoreDriverLink> link = driver ? CoreDriverLink::Open(std::move(driver), devmode, error) : nullptr;
    SetCoreDriverError(link ? std::string{} : error);
    return link;
  }

 private:
  std::shared_ptr<CoreDriver> Driver(const std::u16string& printer, std::string& error) {
    std::lock_guard<std::mutex> guard(lock_);
    std::weak_ptr<CoreDriver>& kept = drivers_[printer];
    std::shared_ptr<CoreDriver> driver = kept.lock();
    if (!driver) driver = CoreDriver::Load(printer, error);
    kept = driver;
    return driver;
  }

  std::mutex lock_;
  std::map<std::u16string, std::weak_ptr<CoreDriver>> drivers_;
};

}  // namespace

void InstallCoreDriver() {
  if (!std::dynamic_pointer_cast<CoreDriverDispatcher>(qvplat::gdi::InstalledDcDispatcher()))
    qvplat::gdi::InstallDcDispatcher(std::make_shared<CoreDriverDispatcher>());
}

void UninstallCoreDriver() { qvplat::gdi::InstallDcDispatcher(nullptr); }

std::string LastCoreDriverError() { return last_error; }

void SetCoreDriverError(std::string message) { last_error = std::move(message); }

}  // namespace qvhost
