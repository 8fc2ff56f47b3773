// What the platform answers for facts of the machine: the test's fixed
// value when one was set through win/testing.h, else the machine's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/types.h>

namespace qvplat {

struct FixedClock {
  ULONGLONG utc_filetime;  // 100 ns units since 1601-01-01 UTC
  LONG local_bias_minutes;
};

// Registers what a reset of the test settings also clears in a part of the
// platform above the base (the COM class table).
void OnTestSettingsReset(void (*reset)());

std::string MachineRoot();  // POSIX path, no trailing slash; empty when unset
std::optional<FixedClock> FixedClockNow();
std::u16string UserName();
std::u16string ComputerName();
LCID Locale();
void OsVersion(DWORD& major, DWORD& minor, DWORD& build);
UINT AnsiCodePage();
UINT OemCodePage();
// The test's command line; nullopt when it set none.
std::optional<std::u16string> CommandLine();
std::u16string WindowsDirectory();  // Windows form, no trailing backslash
WORD ProcessorArchitecture();
// What the test allows on the forms database; kFull unless it set less.
qvtest::FormAccess FormAccessRights();
// The test's computer name as ASCII, else the machine's host name.
std::string HostName();
// The test's addresses of a host name; nullopt for a name the test did not set.
std::optional<std::vector<std::string>> HostAddresses(const std::string& host_name);
struct HostEntry {
  std::string name;  // as the test wrote it
  std::vector<std::string> addresses;
};
std::vector<HostEntry> HostTable();  // ordered by name

// A variable the process set (value) or deleted (nullopt) with
// SetEnvironmentVariableW; it hides the machine's variable of that name.
struct EnvironmentChange {
  std::optional<std::u16string> value;
};
// By the upper-cased name; nullopt when the process never touched it.
std::optional<EnvironmentChange> FindEnvironmentChange(const std::u16string& folded_name);
void RecordEnvironmentChange(const std::u16string& folded_name, EnvironmentChange change);

}  // namespace qvplat
