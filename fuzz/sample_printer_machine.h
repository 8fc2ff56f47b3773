// Fuzz targets that drive the driver through a printer run on a machine of
// their own: a fresh root folder holding the sample printer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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

// How many inputs share a page, and pages a job; 0 inputs a page: each input
// a DC, a job and a page of its own.
struct Pace {
  int inputsPerPage;
  int pagesPerJob;
};

// The pace for the fuzzer's command line: each input alone where it names
// input files to run one by one (a crash's input replayed), many inputs a
// page where it searches from corpus folders.
inline Pace PaceFor(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (argv[i][0] != '-' && std::filesystem::is_regular_file(argv[i], error)) return {0, 1};
  }
  return {32, 8};
}

// One printer DC and a job kept open across inputs: the DC's, the job's and
// a page's set-up cost a hundred times what an input's drawing does, so they
// are paid once for many inputs. Each input draws from the DC's state as it
// was made, on the page that is open; at the pace's counts the page ends,
// then the job, whose bytes go to the check, and the next input starts a new
// one on the same DC. The object lives as long as the process: by the time
// static objects are destroyed the platform's thread-local state is gone, so
// a job still open then is left to the machine root.
class RunningJob {
 public:
  using Check = void (*)(const std::vector<uint8_t>& job);

  // Made before the first input (LLVMFuzzerInitialize): the fuzzer counts
  // what an input leaves allocated as a leak, and the DC is reached only
  // through its handle.
  RunningJob(LPCWSTR document, const DEVMODEW* devmode, Check check, Pace pace)
      : document_(document), devmode_(devmode), check_(check), pace_(pace) {
    if (pace_.inputsPerPage > 0) dc_ = MakeDc();
  }
  RunningJob(const RunningJob&) = delete;
  RunningJob& operator=(const RunningJob&) = delete;

  // The DC for one input, a job and a page open on it.
  HDC Begin() {
    if (!dc_) dc_ = MakeDc();
    if (job_ <= 0) {
      const DOCINFOW doc{sizeof(DOCINFOW), document_, nullptr, nullptr, 0};
      job_ = StartDocW(dc_, &doc);
      if (job_ <= 0) std::abort();
    }
    if (inputs_ == 0 && StartPage(dc_) <= 0) std::abort();
    saved_ = SaveDC(dc_);
    return dc_;
  }

  // The input's end. A page the driver refused drops the job unchecked, as
  // the driver drops it.
  void End() {
    RestoreDC(dc_, saved_);
    if (++inputs_ < pace_.inputsPerPage) return;
    inputs_ = 0;
    if (EndPage(dc_) <= 0)
      EndJob(false);
    else if (++pages_ == pace_.pagesPerJob)
      EndJob(true);
    if (pace_.inputsPerPage > 0) return;
    DeleteDC(dc_);
    dc_ = nullptr;
  }

 private:
  HDC MakeDc() const {
    HDC dc = CreateDCW(nullptr, qvhost::kSamplePrinterName, nullptr, devmode_);
    if (dc) return dc;
    std::fprintf(stderr, "no printer DC: %s\n", qvhost::LastCoreDriverError().c_str());
    std::abort();
  }

  void EndJob(bool check) {
    const bool ended = check && EndDoc(dc_) > 0;
    if (!ended) AbortDoc(dc_);
    const DWORD job = DWORD(job_);
    job_ = 0;
    pages_ = 0;
    if (!ended || !check_) return;
    const std::optional<std::vector<uint8_t>> bytes = qvtest::ReadJobBytes(qvhost::kSamplePrinterName, job);
    if (!bytes) std::abort();
    check_(*bytes);
  }

  LPCWSTR document_;
  const DEVMODEW* devmode_;
  Check check_;
  Pace pace_;
  HDC dc_ = nullptr;
  int job_ = 0;
  int pages_ = 0;
  int inputs_ = 0;
  int saved_ = 0;
};

}  // namespace qvfuzz
