// The resolution of the one screen that display and memory DCs belong to.
#include "gdi/screen_dpi.h"

#include <atomic>

#include <win/testing.h>

#include "base/machine_settings.h"

namespace qvplat::gdi {
namespace {

constexpr int kDefaultScreenDpi = 96;
constexpr int kLowestScreenDpi = 48;
constexpr int kHighestScreenDpi = 480;

std::atomic<int> screen_dpi{kDefaultScreenDpi};
const bool screen_dpi_resets_with_the_test_settings =
    (qvplat::OnTestSettingsReset([] { screen_dpi = kDefaultScreenDpi; }), true);

}  // namespace

int ScreenDpi() { return screen_dpi.load(); }

}  // namespace qvplat::gdi

namespace qvtest {

bool SetScreenDpi(int dpi) {
  if (dpi < qvplat::gdi::kLowestScreenDpi || dpi > qvplat::gdi::kHighestScreenDpi) return false;
  qvplat::gdi::screen_dpi = dpi;
  return true;
}

}  // namespace qvtest
