// The constraint engine of the sample printer, under the Unidrv core, with
// every setting held in memory as the property sheets see it.
//
// Reading the report: CheckChangeDefault is one change a user makes in a
// property sheet (a paper size that sets off two arrays, so the check reads
// conditions, evaluates targets and proposes follow-ups); RefreshAllFeatures
// is what a sheet pays to redraw: the whole-feature levels refreshed once,
// then the constrained options of every feature of the printer collected.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_sample_printer.h"
#include "framework/constraints/cst_handler.h"

namespace {

using qvbench::Sample;

// A manager of the sample with every feature holding its first option and
// the settings of the changes below, and its engine.
struct Engine {
  Engine() : manager(Sample().MakeManager(helper.get())) {
    if (!manager) return;
    manager->GetFeatureKeywords(keywords);
    for (const std::string& keyword : keywords) {
      std::vector<std::string> options;
      manager->GetOptionKeywords(keyword, options, 0);
      manager->SetCurrentOptionA(keyword, options.empty() ? "1" : options.front());
    }
    manager->SetCurrentOptionA("InputBin", "Tray1");
    handler = Qvpf::CreateCstHandler(Sample().Description(), manager.get());
  }

  qvbench::UniHelper helper{Sample().MakeHelper()};
  std::unique_ptr<Qvpf::CDeviceModelMgr> manager;
  std::vector<std::string> keywords;
  std::unique_ptr<Qvpf::ICstHandler> handler;
};

void BM_CheckChangeDefault(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  Engine engine;
  if (!engine.handler) return state.SkipWithError("the manager does not initialise");
  for (auto _ : state) {
    Qvpf::CWhyCstInfo why;
    engine.handler->CheckChangeDefault(0, 0, "PaperSize", "Env10", why);
    benchmark::DoNotOptimize(why.GetLevel());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CheckChangeDefault);

void BM_RefreshAllFeatures(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  Engine engine;
  if (!engine.handler) return state.SkipWithError("the manager does not initialise");
  for (auto _ : state) {
    engine.handler->RefreshConstrainedFeatures();
    for (const std::string& feature : engine.keywords) {
      Qvpf::CCstOptionsInfo options;
      engine.handler->CollectConstrainedOptionsFor(0, 0, feature, options);
      benchmark::DoNotOptimize(options.GetEntries().size());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  state.counters["features"] = static_cast<double>(engine.keywords.size());
}
BENCHMARK(BM_RefreshAllFeatures);

}  // namespace
