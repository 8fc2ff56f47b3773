#include "net/winsock_state.h"

#include <atomic>

#include <win/winsock2.h>

namespace qvplat {

namespace {

std::atomic<int>& StartupCount() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace

void CountStartup() { ++StartupCount(); }

bool CountCleanup() {
  int count = StartupCount().load();
  while (count > 0 && !StartupCount().compare_exchange_weak(count, count - 1)) {
  }
  return count > 0;
}

bool WinsockStarted() {
  if (StartupCount().load() > 0) return true;
  WSASetLastError(WSANOTINITIALISED);
  return false;
}

}  // namespace qvplat
