// The job's output layer: OutBytes throughput beside memcpy of the same
// pieces (counter "ratio_vs_memcpy", goal at least 0.3), PCL XL point
// packing per point, and the test page's path samples printed as vectors
// beside the same samples drawn by the engine into bands (counters
// "bytes_ratio", goal at most 0.1, and "time_ratio", goal at most 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <win/testing.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"
#include "host/print/test_page.h"
#include "render/context/render_context.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/path_writer.h"
#include "support/sample_printer.h"

namespace {

// A spooler that takes every byte at once and keeps none.
BOOL NullWritePrinter(HANDLE, LPVOID, DWORD count, LPDWORD written) {
  *written = count;
  return TRUE;
}

// 1 MiB divides evenly by the piece sizes 4, 64 and 1024, so the loops below leave no tail:
// 262144, 16384 or 1024 calls a pass.
constexpr size_t kTotalBytes = 1 << 20;

// Each iteration walks the same source twice in equal pieces, first with memcpy, then through
// OutBytes, and sums the two times apart. The ratio is copy time over output time, so higher is
// better: 1 ms of copying against 2 ms of output gives 0.5.
void BM_OutBytesAgainstMemcpy(benchmark::State& state) {
  const size_t piece = size_t(state.range(0));
  Qvpf::SetWritePrinterForTest(NullWritePrinter);
  Qvpf::OutputState* output = Qvpf::AllocOutputState(nullptr);
  // NullWritePrinter ignores its handle, so this made-up value never has to name an open printer.
  output->printer = reinterpret_cast<HANDLE>(1);
  output->mode = Qvpf::kOutputPrinter;
  std::vector<unsigned char> source(kTotalBytes, 0x5A), target(kTotalBytes);
  using Clock = std::chrono::steady_clock;
  Clock::duration copyTime{}, outTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    for (size_t at = 0; at + piece <= kTotalBytes; at += piece) std::memcpy(target.data() + at, &source[at], piece);
    // Nothing reads the target afterwards; without these two barriers the compiler could drop the
    // copies and the baseline would shrink to nothing.
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    const auto copied = Clock::now();
    for (size_t at = 0; at + piece <= kTotalBytes; at += piece)
      benchmark::DoNotOptimize(Qvpf::OutBytes(output, DWORD(piece), &source[at]));
    // The flush lies inside the timed span, so bytes the output state still holds are paid for
    // too.
    benchmark::DoNotOptimize(Qvpf::FlushOutput(output));
    const auto written = Clock::now();
    copyTime += copied - start;
    outTime += written - copied;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kTotalBytes);
  state.counters["ratio_vs_memcpy"] = double(copyTime.count()) / double(outTime.count() ? outTime.count() : 1);
  Qvpf::FreeOutputState(output);
  Qvpf::SetWritePrinterForTest(nullptr);
}
BENCHMARK(BM_OutBytesAgainstMemcpy)->Arg(4)->Arg(64)->Arg(1024);

void BM_PackPoints(benchmark::State& state) {
  // Argument 0 keeps x in 0 to 99 and y in 0 to 49, so neighbours differ by at most 99. Argument 1
  // steps by 7 and 3 and wraps: x goes from 29995 at point 4285 to 2 at point 4286, a jump no
  // small delta can hold.
  const bool small = state.range(0) == 0;
  std::vector<POINTL> points(65535);
  for (size_t i = 0; i < points.size(); ++i)
    points[i] = small ? POINTL{LONG(i % 100), LONG(i % 50)} : POINTL{LONG(i * 7 % 30000), LONG(i * 3 % 20000)};
  const Qvpf::PointTransform identity = Qvpf::IdentityPointTransform();
  const POINTL reference{0, 0};
  for (auto _ : state) {
    BYTE type = 0;
    LONG packed = 0;
    BOOL relative = FALSE;
    BYTE* data =
        Qvpf::PackPoints(DWORD(points.size()), points.data(), identity, &type, &packed, &reference, &relative, false);
    benchmark::DoNotOptimize(data);
    // The caller owns the packed block. Freeing it in the loop keeps memory level, and puts the
    // release into the time per point.
    GlobalFree(data);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}
BENCHMARK(BM_PackPoints)->Arg(0)->Arg(1);

using Clock = std::chrono::steady_clock;

// One job of the path samples without captions: its bytes, or 0.
size_t PrintPathSamples(const qvtest::SamplePrinterMachine& machine, const std::vector<size_t>& samples) {
  HDC dc = CreateDCW(nullptr, machine.printer_name().c_str(), nullptr, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Path samples", nullptr, nullptr, 0};
  const int job = dc ? StartDocW(dc, &doc) : 0;
  // The chain stops at the first call that fails, and a null device context leaves job at 0, so
  // nothing is drawn without an open document.
  const bool printed = job > 0 && StartPage(dc) > 0 && qvhost::TestPage(samples, false).DrawPage(dc, 0) &&
                       EndPage(dc) > 0 && EndDoc(dc) > 0;
  if (dc) DeleteDC(dc);
  if (!printed) return 0;
  // A job whose bytes cannot be read counts as 0, the same as one that did not print, so callers
  // test a single value.
  return qvtest::ReadJobBytes(machine.printer_name(), DWORD(job)).value_or(std::vector<BYTE>{}).size();
}

void BM_PathSamplesAgainstEngineBands(benchmark::State& state) {
  static qvtest::SamplePrinterMachine machine;
  std::string error;
  std::vector<size_t> samples;
  // Both steps come before the core driver is installed, so this early return has nothing to undo.
  // The samples are selected only once the plug-in is in.
  if (!qvhost::InstallRenderPlugin(machine.printer(), qvhost::HostPathToWindows(QV_RENDPLUG_LIBRARY), error) ||
      !qvhost::SelectTestPageSamples("paths", samples, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  qvhost::InstallCoreDriver();
  constexpr FLONG kPathHooks = HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_STROKEANDFILLPATH;
  Clock::duration vectorTime{}, bandTime{};
  size_t vectorBytes = 0, bandBytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    vectorBytes = PrintPathSamples(machine, samples);
    const auto vectors = Clock::now();
    // The hook choice outlasts the call, so it is set for the second print alone and put back to 0
    // before the results are checked. Otherwise the next iteration's vector print would be drawn
    // by the engine as well.
    qvhost::SetEngineDrawnHooksForBench(kPathHooks);
    bandBytes = PrintPathSamples(machine, samples);
    qvhost::SetEngineDrawnHooksForBench(0);
    const auto bands = Clock::now();
    vectorTime += vectors - start;
    bandTime += bands - vectors;
    if (!vectorBytes || !bandBytes) {
      state.SkipWithError("the samples did not print");
      // Leaving by break rather than return still reaches UninstallCoreDriver below.
      break;
    }
  }
  qvhost::UninstallCoreDriver();
  state.counters["vector_bytes"] = double(vectorBytes);
  state.counters["band_bytes"] = double(bandBytes);
  // The sizes are those of the last iteration, while the times are sums over the iterations.
  // 50,000 vector bytes against 1,000,000 band bytes give 0.05; a missing band job gives 0 instead
  // of a division by zero.
  state.counters["bytes_ratio"] = bandBytes ? double(vectorBytes) / double(bandBytes) : 0;
  state.counters["time_ratio"] = bandTime.count() ? double(vectorTime.count()) / double(bandTime.count()) : 0;
}
BENCHMARK(BM_PathSamplesAgainstEngineBands)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
