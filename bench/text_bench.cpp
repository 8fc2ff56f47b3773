// Text conversion and Base64 beside a plain copy of the same bytes.
//
// Reading the report: each conversion runs next to a copy of the very bytes
// it reads, in the same process and run, and every benchmark counts the
// input bytes it consumed per second (bytes_per_second). The ratio
// copy / conversion is how many times slower than moving the bytes the
// conversion is; compare ratios between runs and machines, not absolute
// figures, since the copy carries the machine's own speed.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/base/encodings.h"
#include "framework/base/text_convert.h"

namespace {

// About 4 KB of settings-like text: mostly ASCII with Latin, CJK and a few
// supplementary characters, as captions and option names are.
std::string SampleText() {
  const std::string line =
      "Paper size: A4 (210 x 297 mm) / R\xC3\xA9sum\xC3\xA9 fa\xC3\xA7"
      "ade \xE2\x80\x93 "
      "\xE7\x94\xA8\xE7\xB4\x99\xE3\x82\xB5\xE3\x82\xA4\xE3\x82\xBA \xF0\x9F\x96\xA8 Duplex=LongEdge;\n";
  std::string text;
  while (text.size() + line.size() <= 4096) text += line;
  return text;
}

std::vector<BYTE> SampleBytes() {
  std::vector<BYTE> bytes(4096);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 131 + 7);
  return bytes;
}

void BM_CopyUtf8Text(benchmark::State& state) {
  const std::string text = SampleText();
  for (auto _ : state) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CopyUtf8Text);

void BM_Utf8ToWide(benchmark::State& state) {
  const std::string text = SampleText();
  for (auto _ : state) {
    std::u16string wide = Qvpf::Utf8ToWide(text);
    benchmark::DoNotOptimize(wide.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToWide);

void BM_CopyBytes(benchmark::State& state) {
  const std::vector<BYTE> bytes = SampleBytes();
  std::vector<BYTE> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyBytes);

void BM_Base64Encode(benchmark::State& state) {
  const std::vector<BYTE> bytes = SampleBytes();
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  for (auto _ : state) {
    int written = 0;
    Qvpf::Base64Encode(bytes.data(), static_cast<int>(bytes.size()), text.data(), &written,
                       static_cast<int>(text.size()));
    benchmark::DoNotOptimize(written);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Base64Encode);

}  // namespace
