// Fuzz targets that drive the driver through a printer run on a machine of
// their own: a fresh root folder holding the sample printer.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "host/machine/sample_printer.h"

namespace qvfuzz {

// The sample printer, installed on a new machine and opened with every
// right; the process ends when any step fails.
inline HANDLE OpenSamplePrinterOnNewMachine() {
  std::string root = (std::filesystem::temp_directory_path() / "qvfuzz-XXXXXX").string();
  if (!mkdtemp(root.data())) std::abort();
  qvtest::SetMachineRoot(root);
  if (qvhost::InstallSamplePrinter(qvhost::kSamplePrinterName) != ERROR_SUCCESS) std::abort();
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(qvhost::kSamplePrinterName, &printer, &defaults)) std::abort();
  return printer;
}

}  // namespace qvfuzz
