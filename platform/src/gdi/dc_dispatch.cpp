#include "gdi/dc_dispatch.h"

#include <mutex>

namespace qvplat::gdi {

namespace {

std::mutex dispatcher_lock;
std::shared_ptr<DcDispatcher>& Dispatcher() {
  static std::shared_ptr<DcDispatcher> dispatcher;
  return dispatcher;
}

}  // namespace

void InstallDcDispatcher(std::shared_ptr<DcDispatcher> dispatcher) {
  std::lock_guard<std::mutex> guard(dispatcher_lock);
  Dispatcher() = std::move(dispatcher);
}

std::shared_ptr<DcDispatcher> InstalledDcDispatcher() {
  std::lock_guard<std::mutex> guard(dispatcher_lock);
  return Dispatcher();
}

}  // namespace qvplat::gdi
