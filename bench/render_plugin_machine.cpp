/*
 * Prints one text document under two sets of settings in turn through the render plug-in, and
 * reports the second print's time and size as multiples of the first's. The printer machine is
 * made once and shared by the runs of the process, while the core driver is installed for each
 * run. Whoever gets a machine from StartRenderPluginRun must therefore uninstall the core driver
 * when done, as RunBesideBaseline does on its way out.
 */
#include "render_plugin_machine.h"

#include <chrono>
#include <sstream>
#include <vector>

#include <win/testing.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"
#include "host/print/text_document.h"

namespace qvbench {

namespace {

using Clock = std::chrono::steady_clock;

// The DEVMODE is made once and reused for each print. The time adds up over the prints, but the
// byte count is overwritten by the latest one.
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
  // Pagination needs the open device context, as the job's settings decide what fits a page; its
  // cost is part of the measured time.
  const int pages = printed ? document.Paginate(dc) : 0;
  for (int page = 0; printed && page < pages; ++page)
    printed = StartPage(dc) > 0 && document.DrawPage(dc, page) && EndPage(dc) > 0;
  printed = printed && EndDoc(dc) > 0;
  if (dc) DeleteDC(dc);
  // The clock stops before the job's bytes are read back, so that reading does not count as
  // printing.
  job.time += Clock::now() - start;
  if (!printed) return false;
  job.bytes = qvtest::ReadJobBytes(machine.printer_name(), DWORD(id)).value_or(std::vector<BYTE>{}).size();
  return job.bytes != 0;
}

}  // namespace

void RunBesideBaseline(benchmark::State& state, const qvhost::SettingChanges& baseline,
                       const qvhost::SettingChanges& changes, int lines) {
  qvtest::SamplePrinterMachine* machine = StartRenderPluginRun(state);
  if (!machine) return;
  qvhost::TextDocument document(u"doc93.txt", NumberLines(lines));
  SequenceJob base, measured;
  // Both DEVMODEs are made before the loop, outside the measured time. The core driver is already
  // installed here, so a failure has to uninstall it before returning.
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
  // Both jobs print equally often, so the ratio of sums equals that of the averages: 240 ms over
  // 200 ms gives 1.2.
  state.counters["time_ratio"] = base.time.count() ? double(measured.time.count()) / double(base.time.count()) : 0;
}

qvtest::SamplePrinterMachine* RenderPluginMachine(std::string& error) {
  static qvtest::SamplePrinterMachine machine;
  // The install is tried on the first call only and its result kept. The returned machine is
  // static, so callers must not delete it.
  static const bool installed =
      qvhost::InstallRenderPlugin(machine.printer(), qvhost::HostPathToWindows(QV_RENDPLUG_LIBRARY), error);
  return installed ? &machine : nullptr;
}

qvtest::SamplePrinterMachine* StartRenderPluginRun(benchmark::State& state) {
  std::string error;
  qvtest::SamplePrinterMachine* machine = RenderPluginMachine(error);
  if (!machine) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  qvhost::InstallCoreDriver();
  return machine;
}

// A count of 3 gives "1\n2\n3\n", and 0 gives an empty text. Digits and newlines are ASCII, so
// widening each char is exact.
std::u16string NumberLines(int count) {
  std::u16string text;
  for (int i = 1; i <= count; ++i)
    for (char c : std::to_string(i) + "\n") text.push_back(char16_t(c));
  return text;
}

}  // namespace qvbench
