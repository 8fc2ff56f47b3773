/*
 * Installs the sample printer and then opens it, keeping the handle for the life of the object.
 */
#include "support/sample_printer.h"

#include <gtest/gtest.h>

#include "host/machine/sample_printer.h"

namespace qvtest {

SamplePrinterMachine::SamplePrinterMachine() : printer_name_(qvhost::kSamplePrinterName) {
  const DWORD rc = qvhost::InstallSamplePrinter(printer_name_);
  EXPECT_EQ(rc, static_cast<DWORD>(ERROR_SUCCESS)) << "the sample printer does not install";
  // EXPECT_EQ records the failure but does not stop the constructor, so it leaves here with a null
  // printer handle.
  if (rc != ERROR_SUCCESS) return;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  EXPECT_TRUE(OpenPrinterW(printer_name_.c_str(), &handle, &defaults)) << "error " << GetLastError();
  printer_.reset(handle);
}

}  // namespace qvtest
