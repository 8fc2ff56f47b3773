// A further driver and printers of it, installed into the current machine
// root as an administrator installs them.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace qvtest {

struct TestDriver {
  std::u16string name;
  std::u16string data_file;
  std::u16string driver_module;
  std::u16string config_module;
  // Full paths (the spooler copies each into the driver folder) or bare names.
  std::vector<std::u16string> dependent_files;
  // Empty: left to the spooler.
  std::u16string environment{};
  std::u16string default_datatype{};
};

// Adds the driver at level 3; the spooler's answer, its error in GetLastError.
BOOL AddTestDriver(const TestDriver& driver);

// What a printer has beyond its name and driver; empty texts are left out.
struct TestPrinterSettings {
  std::u16string comment{};
  std::u16string location{};
  LPDEVMODEW devmode = nullptr;
  DWORD priority = 0;
  DWORD attributes = 0;
};

// Adds a printer of the driver on port "FILE:" and answers its handle (full
// access; the caller closes it), nullptr with the error in GetLastError.
HANDLE AddTestPrinter(const std::u16string& printerName, const std::u16string& driverName,
                      const TestPrinterSettings& settings = {});

}  // namespace qvtest
