// What the platform answers for facts of the machine.
#include "machine_settings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include <win/testing.h>

#include "base/time_convert.h"

namespace {

// Holds the overrides a test sets and answers questions about the machine from them, falling back
// to the real machine or a default. The qvtest setters write one shared Settings object and the
// qvplat getters read it, both through Locked, which holds one lock for the whole access. An empty
// optional means the test set nothing, which differs from a value set to an empty string. A reset
// puts back a fresh Settings and then runs the registered hooks. Environment changes made by the
// process live in the same object, so a reset drops them too.
struct Settings {
  std::optional<std::string> machine_root;
  std::optional<qvplat::FixedClock> clock;
  std::optional<std::u16string> user;
  std::optional<std::u16string> computer;
  std::optional<LCID> locale;
  std::optional<DWORD> os_major, os_minor, os_build;
  std::optional<UINT> acp, oemcp;
  std::optional<std::u16string> windows_directory;
  std::optional<WORD> processor_architecture;
  std::optional<std::u16string> command_line;
  qvtest::FormAccess form_access = qvtest::FormAccess::kFull;
  std::map<std::string, qvplat::HostEntry> host_addresses;  // by lower-cased name
  std::map<std::u16string, qvplat::EnvironmentChange> environment;
  // The environment's absolute root as last read and its normal form: every
  // registry and file call asks for the root.
  std::string env_root;
  std::string env_root_normal;
};

std::mutex& SettingsLock() {
  static std::mutex lock;
  return lock;
}

Settings& State() {
  static Settings settings;
  return settings;
}

// The lock is not recursive, so f must not call another function that uses Locked. Plain auto
// returns a copy, so no reference into the settings outlives the lock.
template <typename F>
auto Locked(F f) {
  std::lock_guard<std::mutex> guard(SettingsLock());
  return f(State());
}

// Each non-ASCII byte becomes its own underscore, so a two-byte UTF-8 letter gives two.
std::u16string AsciiToUtf16(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out.push_back(c < 0x80 ? c : u'_');
  return out;
}

std::string LowerAscii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Utf16ToAscii(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '_');
  return out;
}

// The machine root as the path map compares it: absolute, with "." and
// ".." applied and no trailing slash.
std::string NormalisedRoot(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ignored;
  // Works on the text alone, without following links: "/tmp/a/../b/" becomes "/tmp/b". The loop
  // below leaves a lone "/" as it is.
  std::string normal = std::filesystem::absolute(path, ignored).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

}  // namespace

namespace qvplat {
namespace {

std::vector<void (*)()>& ResetHooks() {
  // A function-local static exists from the first call, so another file can register a hook during
  // its own static initialisation.
  static std::vector<void (*)()> hooks;
  return hooks;
}

}  // namespace

void OnTestSettingsReset(void (*reset)()) { ResetHooks().push_back(reset); }

}  // namespace qvplat

namespace qvtest {

void SetMachineRoot(const std::string& posix_path) {
  Locked([&](Settings& s) { s.machine_root = NormalisedRoot(posix_path); });
}
void SetClock(const SYSTEMTIME& utc, LONG local_bias_minutes) {
  const ULONGLONG ticks = qvplat::SystemTimeToTicks(utc).value_or(0);
  Locked([&](Settings& s) { s.clock = qvplat::FixedClock{ticks, local_bias_minutes}; });
}
void AdvanceClock(ULONGLONG milliseconds) {
  Locked([&](Settings& s) {
    // A millisecond is 10,000 units of 100 ns, so 1,500 ms adds 15,000,000. Without a fixed clock
    // there is nothing to move.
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
void SetWindowsDirectory(const std::u16string& path) {
  Locked([&](Settings& s) { s.windows_directory = path; });
}
void SetProcessorArchitecture(WORD architecture) {
  Locked([&](Settings& s) { s.processor_architecture = architecture; });
}
void SetCommandLine(const std::u16string& command_line) {
  Locked([&](Settings& s) { s.command_line = command_line; });
}
void SetHostAddresses(const std::string& host_name, const std::vector<std::string>& addresses) {
  // The key is lower-cased so that lookups ignore ASCII case; setting a name again replaces both
  // its spelling and its addresses.
  Locked([&](Settings& s) { s.host_addresses[LowerAscii(host_name)] = qvplat::HostEntry{host_name, addresses}; });
}
void SetFormAccess(FormAccess access) {
  Locked([&](Settings& s) { s.form_access = access; });
}
void Reset() {
  Locked([](Settings& s) { s = Settings{}; });
  // The hooks run after the lock is released, so they may call the getters.
  for (void (*reset)() : qvplat::ResetHooks()) reset();
}

}  // namespace qvtest

namespace qvplat {

std::string MachineRoot() {
  return Locked([](Settings& s) -> std::string {
    // The test's root wins even when it was set empty. Otherwise the environment variable is read
    // on each call, so a change to it is noticed.
    if (s.machine_root) return *s.machine_root;
    const char* env = std::getenv("QV_MACHINE_ROOT");
    if (!env) return std::string();
    // A relative root depends on the working folder, so only an absolute
    // one is kept.
    if (env[0] != '/') return NormalisedRoot(env);
    if (s.env_root != env) {
      s.env_root = env;
      s.env_root_normal = NormalisedRoot(env);
    }
    return s.env_root_normal;
  });
}

std::optional<FixedClock> FixedClockNow() {
  return Locked([](Settings& s) { return s.clock; });
}

namespace {

// The account database is read once: every current-user registry access asks
// for the name, and the process's user does not change while it runs.
const std::u16string& AccountUserName() {
  static const std::u16string name = [] {
    // Nothing here may take the settings lock, as UserName runs this while holding it.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return AsciiToUtf16(pw->pw_name);
    return std::u16string(u"User");
  }();
  return name;
}

}  // namespace

std::u16string UserName() {
  return Locked([](Settings& s) -> std::u16string { return s.user ? *s.user : AccountUserName(); });
}

std::u16string ComputerName() {
  return Locked([](Settings& s) -> std::u16string {
    // A test's name is returned as written; the shortening and upper-casing below apply to the
    // host name alone.
    if (s.computer) return *s.computer;
    char host[256] = {};
    // The last byte of the zeroed buffer is never written, so even a name that fills the rest ends
    // in a null.
    if (gethostname(host, sizeof host - 1) != 0 || !*host) return u"LOCALHOST";
    std::u16string name = AsciiToUtf16(host);
    // "build-box.lan" becomes "BUILD-BOX": the domain goes, ASCII letters are raised and at most
    // 15 characters are kept.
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
    // All three parts are read under one lock, so a caller never sees a mix of two versions.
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

std::u16string WindowsDirectory() {
  return Locked([](Settings& s) { return s.windows_directory.value_or(u"C:\\Windows"); });
}

std::optional<std::u16string> CommandLine() {
  return Locked([](Settings& s) { return s.command_line; });
}

// x64 is the only processor this layer is built for.
WORD ProcessorArchitecture() {
  return Locked([](Settings& s) { return s.processor_architecture.value_or(9); });
}

qvtest::FormAccess FormAccessRights() {
  return Locked([](Settings& s) { return s.form_access; });
}

std::string HostName() {
  return Locked([](Settings& s) -> std::string {
    // Unlike in ComputerName, the machine's name keeps its case and any domain part; it is empty
    // when the host name can't be read.
    if (s.computer) return Utf16ToAscii(*s.computer);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return std::string();
    return host;
  });
}

std::optional<std::vector<std::string>> HostAddresses(const std::string& host_name) {
  return Locked([&](Settings& s) -> std::optional<std::vector<std::string>> {
    auto it = s.host_addresses.find(LowerAscii(host_name));
    // A name set with no addresses gives an empty list, which differs from nullopt.
    if (it == s.host_addresses.end()) return std::nullopt;
    return it->second.addresses;
  });
}

std::vector<HostEntry> HostTable() {
  return Locked([](Settings& s) {
    std::vector<HostEntry> table;
    for (const auto& [key, entry] : s.host_addresses) table.push_back(entry);
    return table;
  });
}

std::optional<EnvironmentChange> FindEnvironmentChange(const std::u16string& folded_name) {
  return Locked([&](Settings& s) -> std::optional<EnvironmentChange> {
    auto it = s.environment.find(folded_name);
    if (it == s.environment.end()) return std::nullopt;
    return it->second;
  });
}

void RecordEnvironmentChange(const std::u16string& folded_name, EnvironmentChange change) {
  Locked([&](Settings& s) {
    // A deletion is stored as an entry without a value, because removing the entry would let the
    // machine's variable show again.
    s.environment[folded_name] = std::move(change);
    return 0;
  });
}

}  // namespace qvplat
