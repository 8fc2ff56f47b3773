#include "machine_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include <win/testing.h>

namespace {

struct Settings {
  std::optional<std::string> machine_root;
  std::optional<qvplat::FixedClock> clock;
  std::optional<std::u16string> user;
  std::optional<std::u16string> computer;
  std::optional<LCID> locale;
  std::optional<DWORD> os_major, os_minor, os_build;
  std::optional<UINT> acp, oemcp;
};

std::mutex& SettingsLock() {
  static std::mutex lock;
  return lock;
}

Settings& State() {
  static Settings settings;
  return settings;
}

template <typename F>
auto Locked(F f) {
  std::lock_guard<std::mutex> guard(SettingsLock());
  return f(State());
}

std::u16string AsciiToUtf16(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out.push_back(c < 0x80 ? c : u'_');
  return out;
}

std::string TrimSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// 1601-01-01 to 1970-01-01 in 100 ns units.
constexpr ULONGLONG kUnixEpochAsFiletime = 116444736000000000ULL;

ULONGLONG SystemTimeToTicks(const SYSTEMTIME& st) {
  // Days from civil, valid for the Gregorian calendar.
  int y = st.wYear;
  unsigned m = st.wMonth, d = st.wDay;
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = static_cast<long long>(era) * 146097 + static_cast<long long>(doe) - 719468;
  const long long seconds = days * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
  return kUnixEpochAsFiletime + static_cast<ULONGLONG>(seconds) * 10000000ULL + st.wMilliseconds * 10000ULL;
}

}  // namespace

namespace qvtest {

void SetMachineRoot(const std::string& posix_path) {
  Locked([&](Settings& s) { s.machine_root = TrimSlashes(posix_path); });
}
void SetClock(const SYSTEMTIME& utc, LONG local_bias_minutes) {
  Locked([&](Settings& s) { s.clock = qvplat::FixedClock{SystemTimeToTicks(utc), local_bias_minutes}; });
}
void AdvanceClock(ULONGLONG milliseconds) {
  Locked([&](Settings& s) {
    if (s.clock) s.clock->utc_filetime += milliseconds * 10000ULL;
  });
}
void SetUserName(const std::u16string& name) {
  Locked([&](Settings& s) { s.user = name; });
}
void SetComputerName(const std::u16string& name) {
  Locked([&](Settings& s) { s.computer = name; });
}
void SetLocale(LCID lcid) {
  Locked([&](Settings& s) { s.locale = lcid; });
}
void SetOsVersion(DWORD major, DWORD minor, DWORD build) {
  Locked([&](Settings& s) {
    s.os_major = major;
    s.os_minor = minor;
    s.os_build = build;
  });
}
void SetAnsiCodePage(UINT code_page) {
  Locked([&](Settings& s) { s.acp = code_page; });
}
void SetOemCodePage(UINT code_page) {
  Locked([&](Settings& s) { s.oemcp = code_page; });
}
void Reset() {
  Locked([](Settings& s) { s = Settings{}; });
}

}  // namespace qvtest

namespace qvplat {

std::string MachineRoot() {
  return Locked([](Settings& s) -> std::string {
    if (s.machine_root) return *s.machine_root;
    const char* env = std::getenv("QV_MACHINE_ROOT");
    return env && *env ? TrimSlashes(env) : std::string();
  });
}

std::optional<FixedClock> FixedClockNow() {
  return Locked([](Settings& s) { return s.clock; });
}

std::u16string UserName() {
  return Locked([](Settings& s) -> std::u16string {
    if (s.user) return *s.user;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return AsciiToUtf16(pw->pw_name);
    return u"User";
  });
}

std::u16string ComputerName() {
  return Locked([](Settings& s) -> std::u16string {
    if (s.computer) return *s.computer;
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !*host) return u"LOCALHOST";
    std::u16string name = AsciiToUtf16(host);
    if (auto dot = name.find(u'.'); dot != std::u16string::npos) name.resize(dot);
    for (auto& c : name)
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return name.substr(0, 15);
  });
}

LCID Locale() {
  return Locked([](Settings& s) { return s.locale.value_or(0x0409); });
}

void OsVersion(DWORD& major, DWORD& minor, DWORD& build) {
  Locked([&](Settings& s) {
    major = s.os_major.value_or(10);
    minor = s.os_minor.value_or(0);
    build = s.os_build.value_or(19045);
    return 0;
  });
}

UINT AnsiCodePage() {
  return Locked([](Settings& s) { return s.acp.value_or(1252); });
}

UINT OemCodePage() {
  return Locked([](Settings& s) { return s.oemcp.value_or(437); });
}

}  // namespace qvplat
