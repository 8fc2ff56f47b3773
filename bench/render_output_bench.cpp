// The job's output layer: OutBytes throughput beside memcpy of the same
// pieces (counter "ratio_vs_memcpy", goal at least 0.3), and PCL XL point
// packing per point.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "render/entry/render_context.h"
#include "render/job/output_state.h"
#include "render/pclxl/path_writer.h"

namespace {

// A spooler that takes every byte at once and keeps none.
BOOL NullWritePrinter(HANDLE, LPVOID, DWORD count, LPDWORD written) {
  *written = count;
  return TRUE;
}

constexpr size_t kTotalBytes = 1 << 20;

void BM_OutBytesAgainstMemcpy(benchmark::State& state) {
  const size_t piece = size_t(state.range(0));
  Qvpf::SetWritePrinterForTest(NullWritePrinter);
  Qvpf::OutputState* output = Qvpf::AllocOutputState(nullptr);
  output->printer = reinterpret_cast<HANDLE>(1);
  output->mode = Qvpf::kOutputPrinter;
  std::vector<unsigned char> source(kTotalBytes, 0x5A), target(kTotalBytes);
  using Clock = std::chrono::steady_clock;
  Clock::duration copyTime{}, outTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    for (size_t at = 0; at + piece <= kTotalBytes; at += piece) std::memcpy(target.data() + at, &source[at], piece);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    const auto copied = Clock::now();
    for (size_t at = 0; at + piece <= kTotalBytes; at += piece)
      benchmark::DoNotOptimize(Qvpf::OutBytes(output, DWORD(piece), &source[at]));
    Qvpf::FlushOutput(output);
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
    GlobalFree(data);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(points.size()));
}
BENCHMARK(BM_PackPoints)->Arg(0)->Arg(1);

}  // namespace
