// The core driver's DevMode requests for the sample printer, per call: the
// conversion of an application's DEVMODE into the current layout and its
// merge into the job's DEVMODE (the render plug-in's answer: the merge, the
// emulation check and the customized defaults), and the size request, which
// answers from the cached default after the first one.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_sample_printer.h"
#include "framework/devmode/devmode_handler.h"
#include "host/coredriver/core_devmode.h"

namespace {

struct Job {
  Job() : helper(qvbench::Sample().MakeHelper()) {
    manager = qvbench::Sample().MakeManager(helper.get());
    handler = std::make_unique<Qvpf::CDevmodeHandler>(qvbench::Sample().Printer(), qvbench::Sample().Description());
    core = std::make_unique<qvhost::CoreDevmode>(
        qvbench::Sample().Printer(), Qvpf::kUnidrvCore, [this](DWORD mode, OEMDMPARAM* param) {
          return Qvpf::HandleDevmodeRequest(*handler, Qvpf::DevmodeCaller::kRender, mode, param, manager.get(),
                                            helper.get());
        });
    ok = core->MakeDefault(job) == S_OK && core->MakeDefault(application) == S_OK;
  }

  qvbench::UniHelper helper;
  std::unique_ptr<Qvpf::CDeviceModelMgr> manager;
  std::unique_ptr<Qvpf::CDevmodeHandler> handler;
  std::unique_ptr<qvhost::CoreDevmode> core;
  std::vector<BYTE> job, application;
  bool ok = false;
};

void ConvertApplicationDevmode(benchmark::State& state) {
  if (!qvbench::Sample().Error().empty()) return state.SkipWithError(qvbench::Sample().Error().c_str());
  Job job;
  if (!job.ok) return state.SkipWithError("no default DEVMODE");
  std::vector<BYTE> converted;
  for (auto _ : state) {
    if (job.core->Convert(job.application.data(), job.application.size(), converted) != S_OK)
      return state.SkipWithError("the conversion failed");
  }
}
BENCHMARK(ConvertApplicationDevmode);

void MergeIntoJobDevmode(benchmark::State& state) {
  if (!qvbench::Sample().Error().empty()) return state.SkipWithError(qvbench::Sample().Error().c_str());
  Job job;
  if (!job.ok) return state.SkipWithError("no default DEVMODE");
  for (auto _ : state) {
    if (job.core->Merge(job.application.data(), job.application.size(), job.job) != S_OK)
      return state.SkipWithError("the merge failed");
  }
}
BENCHMARK(MergeIntoJobDevmode);

void SizeFromTheCachedDefault(benchmark::State& state) {
  if (!qvbench::Sample().Error().empty()) return state.SkipWithError(qvbench::Sample().Error().c_str());
  Job job;
  if (!job.ok) return state.SkipWithError("no default DEVMODE");
  DWORD size = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(job.core->QueryPluginSize(size));
  }
}
BENCHMARK(SizeFromTheCachedDefault);

}  // namespace
