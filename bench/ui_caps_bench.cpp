// DC_PAPERS as an application asks it (count, then the list), through a
// UI plug-in object made for each call: computed from the device model, from
// the user's short-term entry and from the user's long-term entry. The
// counters give each level's time per call and the cold call's time as a
// multiple of each cached one, all from one run, by the wall clock and by the
// thread's CPU time. And DeviceCapabilitiesW as an application asks it on a
// printer just added as the spooler adds one: each capability asked twice,
// the second answer from the driver's cache (counter "<DC_ name>", the second
// call's CPU time over the first's, goal at most 0.2; "worst_ratio" the
// largest of them; "<DC_ name>_first_us" and "_second_us" the two times).
// The collate, TrueType, orientation and N-up answers are constants the
// driver never caches, and the three paper answers share the entries the
// first of them stores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <win/prcomoem.h>
#include <win/testing.h>
#include <win/windows.h>

#include "bench_sample_printer.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "host/coreui/core_ui.h"
#include "host/coreui/core_ui_capabilities.h"
#include "host/machine/sample_printer.h"
#include "support/sample_printer.h"
#include "ui/host/device_capabilities.h"
#include "ui/host/oem_ui.h"

namespace {

constexpr int kCallsPerLevel = 20;
constexpr INT kPrinterEventInitialize = 3;

// A plug-in object as the core driver starts it, with its default part.
struct Caller : qvbench::StartedUiPlugin {
  using StartedUiPlugin::StartedUiPlugin;

  DWORD Papers(HANDLE printer) {
    DWORD count = 0;
    plugin->DeviceCapabilities(nullptr, printer, nullptr, Qvpf::kDcPapers, nullptr, &public_dm, part.data(), 0, &count);
    std::vector<WORD> papers(count);
    plugin->DeviceCapabilities(nullptr, printer, nullptr, Qvpf::kDcPapers, papers.data(), &public_dm, part.data(), 0,
                               &count);
    return count;
  }
};

// The calling thread's CPU time: on a shared machine the wall clock also
// counts the time other processes hold the cores.
double ThreadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

struct PerCall {
  double wall = 0;  // microseconds
  double cpu = 0;
};

// Time per call over fresh plug-in objects, made before the clocks run.
PerCall TimePerCall(HANDLE printer, IUnknown* helper) {
  std::vector<std::unique_ptr<Caller>> callers;
  for (int i = 0; i < kCallsPerLevel; ++i) callers.push_back(std::make_unique<Caller>(printer, helper));
  const double cpuStart = ThreadCpuMicroseconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto& caller : callers) benchmark::DoNotOptimize(caller->Papers(printer));
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return {spent.count() / kCallsPerLevel, (ThreadCpuMicroseconds() - cpuStart) / kCallsPerLevel};
}

double Ratio(double cold, double cached) { return cached > 0 ? cold / cached : 0; }

void AddForm(HANDLE printer, std::u16string name) {
  FORM_INFO_1W form{};
  form.pName = reinterpret_cast<LPWSTR>(name.data());
  form.Size = {100000, 150000};
  form.ImageableArea = {0, 0, 100000, 150000};
  AddFormW(printer, 1, reinterpret_cast<LPBYTE>(&form));
}

void RefreshPrinter(IUnknown* helper) {
  Caller refresher(nullptr, helper);
  std::u16string name = qvhost::kSamplePrinterName;
  refresher.plugin->PrinterEvent(name.data(), 3, 0, 0);
}

void BM_PapersByCacheLevel(benchmark::State& state) {
  qvbench::SamplePrinter& sample = qvbench::Sample();
  if (!sample.Error().empty()) {
    state.SkipWithError(sample.Error().c_str());
    return;
  }
  const HANDLE printer = sample.Printer();
  qvbench::UniHelper helper(sample.MakeHelper());
  // The clock stands still, so that a short-term entry stays fresh for the run.
  qvtest::SetClock({2026, 12, 3, 16, 10, 0, 0, 0});
  std::u16string key;
  Qvpf::GetPrinterUserKeyPath(printer, key);
  Qvpf::EnsurePrinterUserKey(printer, key);

  // No printer stamp yet: every call computes.
  PerCall cold;
  for (auto _ : state) cold = TimePerCall(printer, helper.get());

  // A refresh stamps the printer's entries; with the forms key written at
  // this very moment the papers skip long-term entries and keep short-term ones.
  AddForm(printer, u"Bench Form");
  RefreshPrinter(helper.get());
  for (int prime = 0; prime < 2; ++prime) Caller(printer, helper.get()).Papers(printer);
  const PerCall shortTerm = TimePerCall(printer, helper.get());

  // A minute on: the short-term entry is stale, the forms key's time lies in
  // the past, and once the user's entries carry both times they answer.
  qvtest::AdvanceClock(60000);
  for (int prime = 0; prime < 3; ++prime) Caller(printer, helper.get()).Papers(printer);
  const PerCall longTerm = TimePerCall(printer, helper.get());

  state.counters["cold_us"] = cold.wall;
  state.counters["short_term_us"] = shortTerm.wall;
  state.counters["long_term_us"] = longTerm.wall;
  state.counters["cold_per_short_term"] = Ratio(cold.wall, shortTerm.wall);
  state.counters["cold_per_long_term"] = Ratio(cold.wall, longTerm.wall);
  state.counters["cold_per_short_term_cpu"] = Ratio(cold.cpu, shortTerm.cpu);
  state.counters["cold_per_long_term_cpu"] = Ratio(cold.cpu, longTerm.cpu);
}
BENCHMARK(BM_PapersByCacheLevel)->Iterations(3)->Unit(benchmark::kMillisecond);

// A printer as the spooler adds one: the built UI plug-in installed, then
// the plug-in's printer-initialize event, which stamps the printer's
// long-term entries. False with `error` set.
bool AddAsTheSpoolerDoes(const std::u16string& printer, std::string& error) {
  if (!qvhost::InstallBuiltUiPlugin(printer, error)) return false;
  const std::unique_ptr<qvhost::CoreUi> ui = qvhost::CoreUi::Load(printer, error);
  if (!ui) return false;
  std::u16string name = printer;
  if (SUCCEEDED(ui->plugin().PrinterEvent(name.data(), kPrinterEventInitialize, 0, 0))) return true;
  error = "the printer-initialize event failed";
  return false;
}

// The CPU time of one answer; a question the driver did not answer ends the
// benchmark, which would otherwise time a failure.
double TimedAnswer(const std::u16string& printer, const qvhost::CapabilityName& capability, std::string& error) {
  const double start = ThreadCpuMicroseconds();
  const qvhost::CapabilityAnswer answer = qvhost::AskCapability(printer, capability);
  const double spent = ThreadCpuMicroseconds() - start;
  if (FAILED(answer.hr)) error = std::string(capability.name) + " has no answer";
  return spent;
}

void BM_SecondDeviceCapabilitiesOnANewPrinter(benchmark::State& state) {
  const qvtest::SamplePrinterMachine machine;
  std::string error;
  if (!AddAsTheSpoolerDoes(machine.printer_name(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  qvhost::InstallCoreUiCapabilities();
  double worst = 0;
  for (auto _ : state) {
    for (const qvhost::CapabilityName& capability : qvhost::CapabilityNames()) {
      const double first = TimedAnswer(machine.printer_name(), capability, error);
      const double second = TimedAnswer(machine.printer_name(), capability, error);
      const double ratio = first > 0 ? second / first : 0;
      state.counters[capability.name] = ratio;
      state.counters[std::string(capability.name) + "_first_us"] = first;
      state.counters[std::string(capability.name) + "_second_us"] = second;
      worst = std::max(worst, ratio);
    }
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
  state.counters["worst_ratio"] = worst;
}
BENCHMARK(BM_SecondDeviceCapabilitiesOnANewPrinter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
