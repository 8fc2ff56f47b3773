// A whole job through librendplug.so as the core driver loads it from the
// sample printer's driver folder: the spooler job the core starts, one PDEV
// of the plug-in, the document and page calls, and the job's bytes as the
// spooler kept them, decoded by the job reader.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "host/coredriver/core_driver.h"
#include "host/coredriver/core_pdev.h"
#include "host/coredriver/core_print_job.h"
#include "host/machine/machine_paths.h"
#include "host/pclxl/pclxl_reader.h"
#include "support/sample_printer.h"

namespace qvtest {

// A record as one line: PJL and stream header lines as they stand, an
// operator as its name and attributes ("BeginPage Orientation=0 ..."), a
// comment as its text with the elapsed times ("[12ms]") left out.
std::string DescribeRecord(const qvhost::pclxl::Record& record);
std::vector<std::string> DescribeRecords(const std::vector<qvhost::pclxl::Record>& records);

class RendplugJob {
 public:
  RendplugJob() {
    std::string error;
    EXPECT_TRUE(qvhost::InstallRenderPlugin(machine_.printer(), qvhost::HostPathToWindows(QV_RENDPLUG_LIBRARY), error))
        << error;
    driver_ = qvhost::CoreDriver::Load(machine_.printer_name(), error);
    EXPECT_NE(driver_, nullptr) << error;
    job_ = std::make_shared<qvhost::CorePrintJob>(machine_.printer_name(), error);
    EXPECT_TRUE(job_->is_open()) << error;
  }

  // Starts the spooler job and enables the PDEV on the application's
  // DEVMODE (the default one when null). False when either fails.
  bool Enable(const DEVMODEW* devmode = nullptr) {
    if (!driver_ || !StartSpoolerJob()) return false;
    std::string error;
    pdev_ = qvhost::CorePdev::Enable(driver_, job_, devmode, error);
    EXPECT_NE(pdev_, nullptr) << error;
    return pdev_ != nullptr;
  }
  bool StartSpoolerJob() {
    std::string error;
    job_id_ = job_->Start(u"Report", error);
    EXPECT_NE(job_id_, 0u) << error;
    return job_id_ != 0;
  }
  // Ends the spooler job under the plug-in's feet: its later writes fail.
  void EndSpoolerJob() {
    std::string error;
    EXPECT_TRUE(job_->End(error)) << error;
  }

  qvhost::CorePdev& pdev() { return *pdev_; }
  DWORD job_id() const { return job_id_; }
  const SamplePrinterMachine& machine() const { return machine_; }

  // Pages without drawing between StartDoc and the document end.
  bool PrintBlankPages(int pages, FLONG endFlags = 0, const std::u16string& document = u"Report") {
    if (!pdev_->StartDoc(document, job_id_)) return false;
    for (int page = 0; page < pages; ++page)
      if (!pdev_->StartPage() || !pdev_->SendPage()) return false;
    return pdev_->EndDoc(endFlags);
  }

  // Ends the spooler job; the bytes the spooler kept.
  std::vector<unsigned char> Finish() {
    EndSpoolerJob();
    return ReadJobBytes(machine_.printer_name(), job_id_).value_or(std::vector<unsigned char>{});
  }

 private:
  SamplePrinterMachine machine_;
  std::shared_ptr<qvhost::CoreDriver> driver_;
  std::shared_ptr<qvhost::CorePrintJob> job_;
  std::unique_ptr<qvhost::CorePdev> pdev_;
  DWORD job_id_ = 0;
};

}  // namespace qvtest
