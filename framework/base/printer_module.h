// The printer module: a code module of the driver whose string table holds
// texts of the print-time credential prompt. It is loaded once per process
// and kept until the process ends.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

// "X:\..." without "/" or a "\..\" step.
bool IsAbsoluteFolder(const std::u16string& folder);
// A name that stays inside a folder: not empty, "." or "..", and without
// separators or a drive.
bool IsBareFileName(const std::u16string& name);

// Names where the printer module is found: string 2 of string_module (null:
// the host program) is its file name without extension, and driver_folder
// (an absolute Windows path) the folder that holds it.
void SetPrinterModuleSource(HMODULE string_module, const std::u16string& driver_folder);

// The driver folder with its trailing backslash, then the name, then ".kpl";
// empty when the folder is not absolute, the name is not a bare file name,
// or the path would not fit in MAX_PATH characters.
std::u16string BuildPrinterModulePath(const std::u16string& name);

// True once the printer module is loaded and has its entry "OupmFunction".
bool LoadPrinterDll();
// The loaded printer module, for its strings; null before LoadPrinterDll
// succeeded.
HMODULE GetPrinterDllModule();

}  // namespace Qvpf
