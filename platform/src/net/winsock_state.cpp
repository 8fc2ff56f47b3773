// The process's Winsock state, shared by every Winsock call.
#include "net/winsock_state.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <win/winsock2.h>

namespace qvplat {

namespace {

constexpr WORD kHighestVersion = MAKEWORD(2, 2);

// A static inside the function is set up at its first use, so the count works even when static
// constructors of other files call Winsock.
std::atomic<int>& StartupCount() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace

void CopyWinsockText(const char* text, char* out, size_t size) {
  // The size must be at least 1, or size - 1 wraps round and nothing is cut.
  const size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

void CountStartup() { ++StartupCount(); }

bool CountCleanup() {
  int count = StartupCount().load();
  // A failed exchange reloads count, so the loop tries again with the current value and never goes
  // below zero. Afterwards count holds the value before the decrement: 1 for the last match, 0
  // when none was left.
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

int WSAStartup(WORD version_requested, LPWSADATA data) {
  if (!data) return WSAEFAULT;
  const BYTE major = LOBYTE(version_requested), minor = HIBYTE(version_requested);
  // Version 1.1 is the lowest accepted. A request for 2.3 or 3.0 still succeeds and is answered
  // with 2.2. Errors are returned directly, not through the last error, and are not counted.
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  const bool above = major > 2 || (major == 2 && minor > 2);
  *data = WSADATA{};
  data->wVersion = above ? qvplat::kHighestVersion : version_requested;
  data->wHighVersion = qvplat::kHighestVersion;
  qvplat::CopyWinsockText("WinSock 2.0", data->szDescription, sizeof data->szDescription);
  qvplat::CopyWinsockText("Running", data->szSystemStatus, sizeof data->szSystemStatus);
  qvplat::CountStartup();
  return 0;
}

int WSACleanup() {
  if (qvplat::CountCleanup()) return 0;
  WSASetLastError(WSANOTINITIALISED);
  return SOCKET_ERROR;
}

int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }
