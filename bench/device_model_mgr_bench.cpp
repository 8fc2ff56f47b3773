// Reading a setting by keyword through the device model manager of the
// sample printer, under the Unidrv core, one GetCurrentOption per iteration.
//
// Reading the report: ByKeyword walks every keyword of the manager in turn,
// so its time per item is the cost of one read as the property sheets pay
// it: one hash lookup by keyword plus the answering model. Features mapped to
// the core driver and core-only features are answered by the host's core
// helper; the description's own features have no settings owner in this
// program (the settings stores come with the DEVMODE layer) and answer
// E_FAIL after the same lookup. Initialize measures building the models and
// the feature map once, which every manager pays at binding.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_sample_printer.h"

namespace {

using qvbench::Sample;

void BM_GetCurrentOptionByKeyword(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  qvbench::UniHelper helper(Sample().MakeHelper());
  auto manager = Sample().MakeManager(helper.get());
  if (!manager) return state.SkipWithError("the manager does not initialise");
  std::vector<std::string> keywords;
  manager->GetFeatureKeywords(keywords);
  // Every feature holds a value, so that each read is answered.
  for (const std::string& keyword : keywords) {
    std::vector<std::string> options;
    manager->GetOptionKeywords(keyword, options, 0);
    manager->SetCurrentOptionA(keyword, options.empty() ? "1" : options.front());
  }
  size_t next = 0;
  for (auto _ : state) {
    LPCSTR option = nullptr;
    benchmark::DoNotOptimize(manager->GetCurrentOption(keywords[next].c_str(), &option));
    benchmark::DoNotOptimize(option);
    if (++next == keywords.size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_GetCurrentOptionByKeyword);

void BM_ManagerInitialize(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  qvbench::UniHelper helper(Sample().MakeHelper());
  for (auto _ : state) {
    auto manager = Sample().MakeManager(helper.get());
    if (!manager) return state.SkipWithError("the manager does not initialise");
    benchmark::DoNotOptimize(manager.get());
  }
}
BENCHMARK(BM_ManagerInitialize);

}  // namespace
