// The store set of the sample printer: binding it with no stored feature
// data cache (every store walks the description) and with the cache
// current, and one value read after a load. The warm bind is reported as a
// ratio of the cold one measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/bench_sample_printer.h"
#include "framework/base/printer_data.h"
#include "framework/base/settings_kind.h"
#include "framework/devmode/stores/printer_driver_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kPartSize = 4096;

std::vector<BYTE> PrivatePart() {
  std::vector<BYTE> part(kPartSize);
  std::memcpy(part.data(), &kPartSize, sizeof kPartSize);
  return part;
}

// The stored caches stop matching the description, as after an upgrade.
void ForgetStoredCaches(HANDLE printer) { Qvpf::DeletePrinterDataValue(printer, u"", u"FeatureDataCache_ID"); }

double SecondsToBind(HANDLE printer, BYTE* part) {
  const auto start = Clock::now();
  Qvpf::CPrinterDriverSettings set(qvbench::Sample().Description(), printer, part);
  benchmark::DoNotOptimize(set.GetStore(0));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_BindStoreSetWarmOverCold(benchmark::State& state) {
  if (!qvbench::Sample().Error().empty()) return state.SkipWithError(qvbench::Sample().Error().c_str());
  const HANDLE printer = qvbench::Sample().Printer();
  std::vector<BYTE> part = PrivatePart();
  double cold = 0, warm = 0;
  for (auto _ : state) {
    ForgetStoredCaches(printer);
    cold += SecondsToBind(printer, part.data());
    const double seconds = SecondsToBind(printer, part.data());
    warm += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["cold_us"] = benchmark::Counter(1e6 * cold / state.iterations());
  state.counters["warm_over_cold"] = cold > 0 ? warm / cold : 0;
}
BENCHMARK(BM_BindStoreSetWarmOverCold)->UseManualTime();

void BM_ReadValueAfterLoad(benchmark::State& state) {
  if (!qvbench::Sample().Error().empty()) return state.SkipWithError(qvbench::Sample().Error().c_str());
  const HANDLE printer = qvbench::Sample().Printer();
  std::vector<BYTE> part = PrivatePart();
  Qvpf::CPrinterDriverSettings set(qvbench::Sample().Description(), printer, part.data());
  for (auto _ : state) {
    set.Load(printer, Qvpf::SettingsKind::kDevmode);
    LPCSTR text = nullptr;
    benchmark::DoNotOptimize(set.GetValueText(nullptr, 0, "HardDisk", &text));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ReadValueAfterLoad);

}  // namespace
