// Facts of the system the plug-in runs in.
#include "framework/base/system_queries.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>

namespace Qvpf {

namespace {

// A version test kept after its first answer. Two threads that compute it
// at once store the same answer, so no lock is taken.
class KeptVersionTest {
 public:
  constexpr KeptVersionTest(DWORD major, DWORD minor) : m_major(major), m_minor(minor) {}
  bool Holds() {
    int state = m_state.load(std::memory_order_acquire);
    if (state == kUnknown) {
      state = IsOsVersionAtLeast(m_major, m_minor) ? kTrue : kFalse;
      m_state.store(state, std::memory_order_release);
    }
    return state == kTrue;
  }
  void Forget() { m_state.store(kUnknown); }

 private:
  static constexpr int kUnknown = 0, kFalse = 1, kTrue = 2;
  DWORD m_major, m_minor;
  std::atomic<int> m_state{kUnknown};
};

KeptVersionTest g_xp_or_later(5, 1);
KeptVersionTest g_vista_or_later(6, 0);
KeptVersionTest g_ten_or_later(10, 0);

// DC_* indices the plug-in answers under every core, and in addition
// outside the PostScript core.
constexpr WORD kAlwaysAnswered[] = {2, 3, 7, 16, 22, 30};
constexpr WORD kAnsweredOutsidePostScript[] = {4, 5, 6, 12, 13, 15, 17, 32, 33};

using IsProtectedModeProcessProc = HRESULT (*)(BOOL*);

}  // namespace

bool IsOsVersionAtLeast(DWORD major, DWORD minor) {
  OSVERSIONINFOEXW wanted{};
  wanted.dwOSVersionInfoSize = sizeof wanted;
  wanted.dwMajorVersion = major;
  wanted.dwMinorVersion = minor;
  DWORDLONG conditions = 0;
  VER_SET_CONDITION(conditions, VER_MAJORVERSION, VER_GREATER_EQUAL);
  VER_SET_CONDITION(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION, conditions) != FALSE;
}

bool IsXpOrLater() { return g_xp_or_later.Holds(); }

bool IsVistaOrLater() { return g_vista_or_later.Holds(); }

DWORD GetWindowsVersionKind() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version) || version.dwMajorVersion < 5) return 0;
  if (version.dwMajorVersion == 5) return version.dwMinorVersion <= 2 ? version.dwMinorVersion + 1 : 0;
  if (version.dwMajorVersion == 6) return 4;
  return g_ten_or_later.Holds() ? 5 : 0;
}

// The browser's module is loaded from the system folder only, never through
// the search order, so no planted copy can run here.
bool IsProtectedModeProcess() {
  WCHAR folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::u16string path = std::u16string(folder, length) + u"\\ieframe.dll";
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return false;
  BOOL is_protected = FALSE;
  if (auto entry = reinterpret_cast<IsProtectedModeProcessProc>(GetProcAddress(module, "IEIsProtectedModeProcess")))
    entry(&is_protected);
  FreeLibrary(module);
  return is_protected != FALSE;
}

bool ClassifyDeviceCapability(WORD capability, bool running_postscript) {
  auto listed = [&](const auto& table) {
    return std::find(std::begin(table), std::end(table), capability) != std::end(table);
  };
  return listed(kAlwaysAnswered) || (!running_postscript && listed(kAnsweredOutsidePostScript));
}

void ForgetSystemQueriesForTest() {
  g_xp_or_later.Forget();
  g_vista_or_later.Forget();
  g_ten_or_later.Forget();
}

}  // namespace Qvpf
