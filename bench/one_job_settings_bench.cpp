// A one-page print given settings for its job alone (`-o
// ShowSettingsSummary=On -o DeviceCollate=False`), which travel in a
// document-property file of the job's own, beside the same print without
// them, side by side in one run, each a process of its own as a user runs
// it: "time_ratio" over the wall time and "cpu_ratio" over the processor
// time (goal at most 1.5 each).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "process_cost.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

constexpr int kRunsAPrint = 5;

void BM_OneJobSettingsAgainstThePlainPrint(benchmark::State& state) {
  qvtest::TempMachineRoot machine;
  const std::string root = machine.path();
  if (qvtest::RunQvhost(root, {"install"}).exit_code != 0) {
    state.SkipWithError("qvhost install failed");
    return;
  }
  const std::string document = root + "/doc.txt";
  std::ofstream(document) << "One line of a short document.\n";
  const std::vector<std::string> plain = {QVHOST_PATH,         "--root", root, "print", "--output",
                                          root + "/plain.pxl", document};
  const std::vector<std::string> oneJob = {QVHOST_PATH, "--root",
                                           root,        "print",
                                           "-o",        "ShowSettingsSummary=On",
                                           "-o",        "DeviceCollate=False",
                                           "--output",  root + "/onejob.pxl",
                                           document};
  qvbench::ProcessCost withSettings, without;
  for (auto _ : state) {
    without = qvbench::MeasureLeast(root, plain, kRunsAPrint);
    withSettings = qvbench::MeasureLeast(root, oneJob, kRunsAPrint);
  }
  if (!without.ok || !withSettings.ok) {
    state.SkipWithError("qvhost print failed");
    return;
  }
  state.counters["seconds"] = withSettings.seconds;
  state.counters["plain_seconds"] = without.seconds;
  state.counters["time_ratio"] = withSettings.seconds / without.seconds;
  state.counters["cpu_ratio"] = without.cpu_seconds > 0 ? withSettings.cpu_seconds / without.cpu_seconds : 0;
}
BENCHMARK(BM_OneJobSettingsAgainstThePlainPrint)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
