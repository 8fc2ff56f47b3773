// How a DC's drawing reaches what draws it.
#include "gdi/dc_dispatch.h"

#include "base/installed_object.h"

namespace qvplat::gdi {

namespace {

InstalledObject<DcDispatcher>& Dispatcher() {
  static InstalledObject<DcDispatcher> dispatcher;
  return dispatcher;
}

}  // namespace

void InstallDcDispatcher(std::shared_ptr<DcDispatcher> dispatcher) { Dispatcher().Install(std::move(dispatcher)); }

std::shared_ptr<DcDispatcher> InstalledDcDispatcher() { return Dispatcher().Get(); }

}  // namespace qvplat::gdi
