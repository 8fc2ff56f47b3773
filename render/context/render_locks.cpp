// The render plug-in's process-wide locks.
#include "render/context/render_locks.h"

namespace Qvpf {

// Built by static initialisers before the plug-in's entry runs and
// destroyed when the module is unloaded.
CCriticalSection2& DeviceDataLock() {
  static CCriticalSection2 lock;
  return lock;
}

CCriticalSection2& FontLock() {
  static CCriticalSection2 lock;
  return lock;
}

CCriticalSection2& DocumentLock() {
  static CCriticalSection2 lock;
  return lock;
}

}  // namespace Qvpf
