// The sample printer's compiled device data, per load: the ".ddd" file found
// among the driver's dependent files, both files copied in whole and their
// headers read, then every paper record read with its areas resolved (the
// work of a private store's load, read and unload). Papers is the number of
// paper records read per load.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_sample_printer.h"
#include "render/context/device_data_store.h"

namespace {

using qvbench::Sample;

void BM_LoadSampleDeviceDataAndReadEveryPaper(benchmark::State& state) {
  if (!Sample().Error().empty()) {
    state.SkipWithError(Sample().Error().c_str());
    return;
  }
  int papers = 0;
  for (auto _ : state) {
    Qvpf::DeviceDataStore* store = Qvpf::LoadDeviceData(Sample().Printer());
    if (!store) {
      state.SkipWithError("the sample's device data do not load");
      return;
    }
    papers = 0;
    std::unique_ptr<Qvpf::DeviceDataRecord> paper;
    while (Qvpf::FindDeviceDataObject(0, store->ddd.get(), store->cdd.get(), 10, papers + 1, paper) ==
           Qvpf::kDeviceDataDone) {
      benchmark::DoNotOptimize(paper->areas);
      ++papers;
    }
    Qvpf::UnloadDeviceData(store);
  }
  state.counters["Papers"] = papers;
}
BENCHMARK(BM_LoadSampleDeviceDataAndReadEveryPaper);

}  // namespace
