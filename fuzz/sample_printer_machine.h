// Fuzz targets that drive the driver through a printer run on a machine of
// their own: a fresh root folder holding the sample printer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <win/testing.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/sample_printer.h"

namespace qvfuzz {

// The sample printer, installed on a new machine and opened with every
// right; the process ends when any step fails.
inline HANDLE OpenSamplePrinterOnNewMachine() {
  std::string root = (std::filesystem::temp_directory_path() / "qvfuzz-XXXXXX").string();
  if (!mkdtemp(root.data())) std::abort();
  // The system's temporary folder, where the driver keeps its private files
  // (the one-job settings of a job DEVMODE among them), as on any machine.
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(root) / "c" / "Windows" / "Temp", made);
  if (made) std::abort();
  qvtest::SetMachineRoot(root);
  if (qvhost::InstallSamplePrinter(qvhost::kSamplePrinterName) != ERROR_SUCCESS) std::abort();
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(qvhost::kSamplePrinterName, &printer, &defaults)) std::abort();
  return printer;
}

// The sample printer on a new machine with the render plug-in of the build
// as its driver, printer DCs opened through the core driver, and the
// plug-in kept loaded: the fuzzer clears the plug-in's coverage counters
// before every input, and a module unloaded with each printer DC would take
// them with it.
struct RenderPluginMachine {
  RenderPluginMachine() {
    printer = OpenSamplePrinterOnNewMachine();
    const std::u16string built = qvhost::BuiltRenderPlugin();
    std::string error;
    if (!qvhost::InstallRenderPlugin(printer, built, error)) std::abort();
    qvhost::InstallCoreDriver();
    const std::u16string installed = qvhost::DriverFolderOf(printer) + built.substr(built.rfind(u'\\') + 1);
    plugin = LoadLibraryW(installed.c_str());
    if (!plugin) std::abort();
  }
  HANDLE printer;
  HMODULE plugin;
};

// A printer DC of the sample printer (on the job DEVMODE when one is given)
// with a document of that name started (its spooler job) and its first page
// open; the process ends when any step
// fails.
struct SamplePrinterPage {
  HDC dc;
  int job;
};
inline SamplePrinterPage StartSamplePrinterPage(LPCWSTR document, const DEVMODEW* devmode = nullptr) {
  HDC dc = CreateDCW(nullptr, qvhost::kSamplePrinterName, nullptr, devmode);
  if (!dc) {
    std::fprintf(stderr, "no printer DC: %s\n", qvhost::LastCoreDriverError().c_str());
    std::abort();
  }
  const DOCINFOW doc{sizeof(DOCINFOW), document, nullptr, nullptr, 0};
  const int job = StartDocW(dc, &doc);
  if (job <= 0 || StartPage(dc) <= 0) std::abort();
  return {dc, job};
}

}  // namespace qvfuzz
