// What the colour-profile page and its controls share: the two profile
// choices with their path settings, the check of a chosen file and the
// message that explains a refused one.
#pragma once

#include <string>

#include <win/windows.h>

#include "framework/constraints/cst_message.h"

namespace Qvpf {

class CDataMgr;

// A profile choice ("FileName" means: use the file of the path setting) and
// the choice it falls back to when the page finds the file unusable.
struct ProFileRoute {
  const char* choice;
  const char* path;
  const char* fallback;
};
inline constexpr ProFileRoute kMonitorProFile{"ProfileMonitor", "MonitorICCSetting", "None"};
inline constexpr ProFileRoute kInputImageProFile{"ProfileInputImage", "InputImageICCSetting", "Monitor"};
inline constexpr char kProFileChoiceFile[] = "FileName";

// The check's status of `path` for the path setting: 1 or 2 when the file
// is a usable profile, a negative code otherwise.
LONG CheckProFilePath(CDataMgr* dataMgr, const char* pathSetting, const std::u16string& path);
// The stored profile of the route: 0 when it is not in use (the choice is
// not "FileName" or the path is empty), else the check's status.
LONG CheckStoredProFile(CDataMgr* dataMgr, const ProFileRoute& route);
// The text after the last backslash; empty without one.
std::u16string ProFileName(const std::u16string& path);

// Message 10 for a failed check of `path`; nothing for a path that is not
// empty and holds no backslash (no file the user chose).
void ShowProfileError(CDataMgr* dataMgr, HWND owner, const std::u16string& path, LONG code);

}  // namespace Qvpf
