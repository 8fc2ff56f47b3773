// Booklets and posters through the render plug-in, each beside its
// baseline in the same run: the 93-page text document (the lines 1 to
// 6000) as a booklet beside its straight print (counter "time_ratio", goal
// at most 2), and one page as a 2 x 2 poster beside that page alone (goal
// at most 4.5).
#include <benchmark/benchmark.h>

#include "render_plugin_machine.h"

namespace {

void BM_BookletAgainstStraightPrint(benchmark::State& state) {
  qvbench::RunBesideBaseline(state, {{"PageLayout", "None"}}, {{"PageLayout", "Booklet"}});
}
BENCHMARK(BM_BookletAgainstStraightPrint)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PosterAgainstItsPage(benchmark::State& state) {
  qvbench::RunBesideBaseline(state, {{"PageLayout", "None"}}, {{"PageLayout", "Poster"}, {"PosterMode", "2x2"}}, 60);
}
BENCHMARK(BM_PosterAgainstItsPage)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
