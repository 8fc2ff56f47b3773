// A machine root with the sample printer installed: the driver folder with
// the driver's files, the printer, and the printer data it starts with.
#pragma once

#include <string>

#include <win/windows.h>

#include "support/machine_root.h"

namespace qvtest {

// An open printer handle that closes itself.
class ScopedPrinter {
 public:
  ScopedPrinter() = default;
  explicit ScopedPrinter(HANDLE handle) : handle_(handle) {}
  ~ScopedPrinter() { reset(); }
  ScopedPrinter(const ScopedPrinter&) = delete;
  ScopedPrinter& operator=(const ScopedPrinter&) = delete;

  HANDLE get() const { return handle_; }
  void reset(HANDLE handle = nullptr) {
    if (handle_) ClosePrinter(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

class SamplePrinterMachine {
 public:
  // Installs the sample printer into a fresh machine root and opens it with
  // full access; a failure fails the test that builds it.
  SamplePrinterMachine();

  const TempMachineRoot& root() const { return root_; }
  const std::u16string& printer_name() const { return printer_name_; }
  HANDLE printer() const { return printer_.get(); }

 private:
  TempMachineRoot root_;
  std::u16string printer_name_;
  ScopedPrinter printer_;
};

}  // namespace qvtest
