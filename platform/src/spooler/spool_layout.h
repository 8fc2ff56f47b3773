// Where the spooler keeps its state: registry keys under HKEY_LOCAL_MACHINE
// and the driver folders on drive C:, in the layout Windows uses.
#pragma once

#include <string>
#include <string_view>

#include <win/types.h>

namespace qvplat {

inline constexpr char16_t kLocalEnvironment[] = u"Windows x64";
inline constexpr DWORD kDriverVersion = 3;

std::u16string PrintersKeyPath();
std::u16string PrinterKeyPath(std::u16string_view printer);
std::u16string DriversKeyPath();
std::u16string DriverKeyPath(std::u16string_view driver);

// "C:\Windows\System32\spool\drivers\x64", following the Windows folder.
std::u16string DriverDirectory();
// The folder of the installed version-3 drivers' files: DriverDirectory() + "\3".
std::u16string DriverVersionDirectory();
// The folder of the print jobs: "C:\Windows\System32\spool\PRINTERS".
std::u16string SpoolDirectory();

// Null or empty (the default), or "Windows x64" in any case.
bool IsLocalEnvironment(LPCWSTR environment);
// Null or empty: the local machine.
bool IsLocalServer(LPCWSTR name);

// A printer name fits a registry key and the spooler's naming rules: not
// empty, no "\" and no ",".
bool IsValidPrinterName(std::u16string_view name);
// A driver name is one registry key: not empty, no "\".
bool IsValidDriverName(std::u16string_view name);

}  // namespace qvplat
