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

// The machine's "DefaultUserName" of the Winlogon key, when it holds 1 to 256
// bytes; false, leaving `name` alone, otherwise.
bool GetDefaultUserName(std::u16string& name);

}  // namespace Qvpf
