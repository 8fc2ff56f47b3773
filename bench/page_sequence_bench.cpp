// The page sequence through the render plug-in, each case beside its
// baseline in the same run: a 93-page text document (the lines 1 to 6000)
// four pages a sheet beside the same document one page a sheet (counters
// "time_ratio", goal at most 1.2, and "bytes_ratio", about 1); and three
// copies the driver collates itself from its page store beside one copy
// (counter "time_ratio", goal at most 3.3).
#include <benchmark/benchmark.h>

#include "render_plugin_machine.h"

namespace {

void BM_FourUpAgainstOneUp(benchmark::State& state) {
  qvbench::RunBesideBaseline(state, {{"MultipleUp", "None"}}, {{"MultipleUp", "4Up"}});
}
BENCHMARK(BM_FourUpAgainstOneUp)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ThreeCollatedCopiesAgainstOne(benchmark::State& state) {
  qvbench::RunBesideBaseline(state, {{"Copies", "1"}},
                             {{"Copies", "3"}, {"Collate", "On"}, {"DeviceCollate", "False"}});
}
BENCHMARK(BM_ThreeCollatedCopiesAgainstOne)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
