// Building the PJL job header of a PCL job through the device model manager
// of the sample printer, one whole header per iteration, as the rendering
// plug-in builds it at the start of every job.
//
// Reading the report: each header refreshes the constrained options once
// and makes 68 items, each reading its settings by keyword and the job's
// facts by field number; the job carries a secure-print passcode, accounting
// and a finisher, so most items write. Bytes per second is header bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_sample_printer.h"
#include "framework/jobcontrol/job_info_block.h"
#include "framework/jobcontrol/pjl_maker.h"

namespace {

using qvbench::Sample;

void BM_PclHeaderPerJob(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  qvbench::UniHelper helper(Sample().MakeHelper());
  auto manager = Sample().MakeManager(helper.get());
  if (!manager) return state.SkipWithError("the manager does not initialise");
  const std::pair<const char*, const char*> settings[] = {
      {"PDLKind", "PCL"},          {"Copies", "3"},
      {"PJLCollate", "Off"},       {"Finisher", "CFinisher"},
      {"StapleInMenu", "Staple1"}, {"AccountIDSelection", "UseAll"}};
  for (const auto& [feature, option] : settings) manager->SetCurrentOptionA(feature, option);
  Qvpf::CJobInfoBlock block;
  block.SetFieldText(Qvpf::kJobInfoDocumentName, "Quarterly report");
  block.SetFieldText(Qvpf::kJobInfoJobType, "SecurePrint");
  block.SetFieldText(Qvpf::kJobInfoSecureUserId, "alice01");
  block.SetFieldText(Qvpf::kJobInfoSecurePasscode, "1234");
  int bookletSheets = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    Qvpf::CPjlMaker maker(*manager, block, &bookletSheets);
    std::string header;
    maker.WriteHeader(header);
    bytes += header.size();
    benchmark::DoNotOptimize(header.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_PclHeaderPerJob);

}  // namespace
