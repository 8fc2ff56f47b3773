// What the platform answers for facts of the machine: the test's fixed
// value when one was set through win/testing.h, else the machine's own.
#pragma once

#include <optional>
#include <string>

#include <win/types.h>

namespace qvplat {

struct FixedClock {
  ULONGLONG utc_filetime;  // 100 ns units since 1601-01-01 UTC
  LONG local_bias_minutes;
};

std::string MachineRoot();  // POSIX path, no trailing slash; empty when unset
std::optional<FixedClock> FixedClockNow();
std::u16string UserName();
std::u16string ComputerName();
LCID Locale();
void OsVersion(DWORD& major, DWORD& minor, DWORD& build);
UINT AnsiCodePage();
UINT OemCodePage();

}  // namespace qvplat
