// A render context whose job writes into a spooler job of the sample
// printer, read back as the spooler kept it once the job ends.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "render/context/render_context.h"
#include "render/job/job_lifecycle.h"
#include "render/pclxl/graphics_state.h"
#include "render/pclxl/output_state.h"
#include "support/sample_printer.h"

namespace qvtest {

class JobOutput {
 public:
  JobOutput() {
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"job"), nullptr, const_cast<LPWSTR>(u"RAW")};
    job_id_ = StartDocPrinterW(machine_.printer(), 1, reinterpret_cast<LPBYTE>(&doc));
    EXPECT_NE(job_id_, 0u);
    context_.printer = machine_.printer();
    // As the plug-in's own contexts are made.
    context_.pageOpener = &Qvpf::EnsurePageStarted;
    context_.outputState = Qvpf::AllocOutputState(nullptr);
    EXPECT_EQ(Qvpf::OpenJobOutput(&context_), 0);
  }
  ~JobOutput() {
    Qvpf::FreeOutputState(state());
    Qvpf::SetWritePrinterForTest(nullptr);
  }
  JobOutput(const JobOutput&) = delete;
  JobOutput& operator=(const JobOutput&) = delete;

  Qvpf::RenderContext* context() { return &context_; }
  Qvpf::OutputState* state() { return context_.outputState; }
  const SamplePrinterMachine& machine() const { return machine_; }

  // Ends the output and the spooler job; the bytes the spooler kept.
  std::vector<unsigned char> Finish() {
    EXPECT_EQ(Qvpf::CloseOutput(state()), 0);
    EXPECT_TRUE(EndDocPrinter(machine_.printer()));
    return ReadJobBytes(machine_.printer_name(), job_id_).value_or(std::vector<unsigned char>{});
  }

 private:
  SamplePrinterMachine machine_;
  DWORD job_id_ = 0;
  Qvpf::RenderContext context_{};
};

}  // namespace qvtest
