// Questions about the process and the machine that the job-information file
// and the job texts need.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

// The first of "%TMP%\", "%TEMP%\" and "%windir%\" that the system's own
// variables expand (no user token); false, leaving `folder` alone, when none
// does.
bool ExpandFirstUserVariable(std::u16string& folder);

// The process's file name: the first argument of its command line after its
// last backslash. False, leaving `name` alone, when the command line cannot
// be read or split.
bool GetProcessFileName(std::u16string& name);

// Whether the process is the system's 32-bit application print host
// ("splwow64" or "splwow64.exe" in any letter case).
bool IsPrintHostProcess();

// The machine's "DefaultUserName" of the Winlogon key, when it holds 1 to 256
// bytes; false, leaving `name` alone, otherwise.
bool GetDefaultUserName(std::u16string& name);

}  // namespace Qvpf
