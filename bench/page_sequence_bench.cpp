// The page sequence through the render plug-in, each case beside its
// baseline in the same run: a 93-page text document (the lines 1 to 6000)
// four pages a sheet beside the same document one page a sheet (counters
// "time_ratio", goal at most 1.2, and "bytes_ratio", about 1); and three
// copies the driver collates itself from its page store beside one copy
// (counter "time_ratio", goal at most 3.3).
#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include <win/testing.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"
#include "host/machine/options.h"
#include "host/print/text_document.h"
#include "render_plugin_machine.h"
#include "support/sample_printer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct SequenceJob {
  std::vector<BYTE> devmode;
  Clock::duration time{};
  size_t bytes = 0;
};

bool MakeSequenceJob(const qvtest::SamplePrinterMachine& machine, const qvhost::SettingChanges& changes,
                     SequenceJob& job) {
  std::ostringstream err;
  return qvhost::MakeJobDevmode(machine.printer_name(), changes, job.devmode, err);
}

// Prints the document with the job's DEVMODE; adds the time taken.
bool PrintSequenceJob(const qvtest::SamplePrinterMachine& machine, qvhost::TextDocument& document, SequenceJob& job) {
  const auto start = Clock::now();
  HDC dc = CreateDCW(nullptr, machine.printer_name().c_str(), nullptr,
                     reinterpret_cast<const DEVMODEW*>(job.devmode.data()));
  const DOCINFOW doc{sizeof(DOCINFOW), u"doc93.txt", nullptr, nullptr, 0};
  const int id = dc ? StartDocW(dc, &doc) : 0;
  bool printed = id > 0;
  const int pages = printed ? document.Paginate(dc) : 0;
  for (int page = 0; printed && page < pages; ++page)
    printed = StartPage(dc) > 0 && document.DrawPage(dc, page) && EndPage(dc) > 0;
  printed = printed && EndDoc(dc) > 0;
  if (dc) DeleteDC(dc);
  job.time += Clock::now() - start;
  if (!printed) return false;
  job.bytes = qvtest::ReadJobBytes(machine.printer_name(), DWORD(id)).value_or(std::vector<BYTE>{}).size();
  return job.bytes != 0;
}

// The job of `changes` beside the baseline job of `baseline`.
void RunBesideBaseline(benchmark::State& state, const qvhost::SettingChanges& baseline,
                       const qvhost::SettingChanges& changes) {
  qvtest::SamplePrinterMachine* machine = qvbench::StartRenderPluginRun(state);
  if (!machine) return;
  qvhost::TextDocument document(u"doc93.txt", qvbench::NumberLines(6000));
  SequenceJob base, measured;
  if (!MakeSequenceJob(*machine, baseline, base) || !MakeSequenceJob(*machine, changes, measured)) {
    state.SkipWithError("the settings cannot be made");
    qvhost::UninstallCoreDriver();
    return;
  }
  for (auto _ : state) {
    if (!PrintSequenceJob(*machine, document, base) || !PrintSequenceJob(*machine, document, measured)) {
      state.SkipWithError("the document did not print");
      break;
    }
  }
  qvhost::UninstallCoreDriver();
  state.counters["baseline_bytes"] = double(base.bytes);
  state.counters["bytes"] = double(measured.bytes);
  state.counters["bytes_ratio"] = base.bytes ? double(measured.bytes) / double(base.bytes) : 0;
  state.counters["time_ratio"] = base.time.count() ? double(measured.time.count()) / double(base.time.count()) : 0;
}

void BM_FourUpAgainstOneUp(benchmark::State& state) {
  RunBesideBaseline(state, {{"MultipleUp", "None"}}, {{"MultipleUp", "4Up"}});
}
BENCHMARK(BM_FourUpAgainstOneUp)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ThreeCollatedCopiesAgainstOne(benchmark::State& state) {
  RunBesideBaseline(state, {{"Copies", "1"}}, {{"Copies", "3"}, {"Collate", "On"}, {"DeviceCollate", "False"}});
}
BENCHMARK(BM_ThreeCollatedCopiesAgainstOne)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
