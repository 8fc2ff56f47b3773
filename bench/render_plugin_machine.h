// The sample printer with the render plug-in this build makes, for the
// benchmarks that print whole jobs through it, the text they print and the
// side-by-side run of a job against its baseline.
#pragma once

#include <string>

#include <benchmark/benchmark.h>

#include "host/machine/options.h"
#include "support/sample_printer.h"

namespace qvbench {

// Installed on first use; null with the error when it cannot be had.
qvtest::SamplePrinterMachine* RenderPluginMachine(std::string& error);

// The machine with the core driver installed for a run of printed jobs;
// null, the benchmark marked skipped, when it cannot be had. The caller
// uninstalls the core driver once the run is over.
qvtest::SamplePrinterMachine* StartRenderPluginRun(benchmark::State& state);

// The lines 1 to `count`, one number a line (6000 make 93 pages).
std::u16string NumberLines(int count);

// A text document of `lines` numbered lines printed through the plug-in
// with the settings of `changes` beside the same document with those of
// `baseline`, in every iteration; the counters "time_ratio" and
// "bytes_ratio" of the one against the other, with both byte counts.
void RunBesideBaseline(benchmark::State& state, const qvhost::SettingChanges& baseline,
                       const qvhost::SettingChanges& changes, int lines = 6000);

}  // namespace qvbench
