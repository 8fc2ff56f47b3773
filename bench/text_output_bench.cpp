// Text through the render plug-in. A 93-page text document (the lines 1 to
// 6000) printed with its fonts downloaded as TrueType beside the same
// document drawn by the engine into bands (counters "bytes_ratio", goal at
// most 0.05, and "time_ratio", goal at most 1); and the time a glyph takes
// in one long run of a collection face beside a short Latin run (counter
// "ns_per_glyph" of each, the slot lookup being linear in the font's
// glyphs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <win/testing.h>

#include "framework/base/text_convert.h"
#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"
#include "host/print/gdi_guards.h"
#include "host/print/text_document.h"
#include "render_plugin_machine.h"
#include "support/sample_printer.h"

namespace {

using Clock = std::chrono::steady_clock;

// One job of the pages `draw` draws: its bytes, or 0.
size_t PrintJob(const qvtest::SamplePrinterMachine& machine, const std::function<int(HDC)>& paginate,
                const std::function<bool(HDC, int)>& draw) {
  HDC dc = CreateDCW(nullptr, machine.printer_name().c_str(), nullptr, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Text", nullptr, nullptr, 0};
  const int job = dc ? StartDocW(dc, &doc) : 0;
  bool printed = job > 0;
  const int pages = printed ? paginate(dc) : 0;
  for (int page = 0; printed && page < pages; ++page) printed = StartPage(dc) > 0 && draw(dc, page) && EndPage(dc) > 0;
  printed = printed && EndDoc(dc) > 0;
  if (dc) DeleteDC(dc);
  if (!printed) return 0;
  return qvtest::ReadJobBytes(machine.printer_name(), DWORD(job)).value_or(std::vector<BYTE>{}).size();
}

void BM_Doc93TrueTypeAgainstEngineBands(benchmark::State& state) {
  qvtest::SamplePrinterMachine* machine = qvbench::StartRenderPluginRun(state);
  if (!machine) return;
  qvhost::TextDocument document(u"doc93.txt", qvbench::NumberLines(6000));
  const auto paginate = [&](HDC dc) { return document.Paginate(dc); };
  const auto draw = [&](HDC dc, int page) { return document.DrawPage(dc, page); };
  Clock::duration textTime{}, bandTime{};
  size_t textBytes = 0, bandBytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    textBytes = PrintJob(*machine, paginate, draw);
    const auto text = Clock::now();
    qvhost::SetEngineDrawnHooksForBench(HOOK_TEXTOUT);
    bandBytes = PrintJob(*machine, paginate, draw);
    qvhost::SetEngineDrawnHooksForBench(0);
    const auto bands = Clock::now();
    textTime += text - start;
    bandTime += bands - text;
    if (!textBytes || !bandBytes) {
      state.SkipWithError("the document did not print");
      break;
    }
  }
  qvhost::UninstallCoreDriver();
  state.counters["text_bytes"] = double(textBytes);
  state.counters["band_bytes"] = double(bandBytes);
  state.counters["bytes_ratio"] = bandBytes ? double(textBytes) / double(bandBytes) : 0;
  state.counters["time_ratio"] = bandTime.count() ? double(textTime.count()) / double(bandTime.count()) : 0;
}
BENCHMARK(BM_Doc93TrueTypeAgainstEngineBands)->Unit(benchmark::kMillisecond)->Iterations(2);

struct GlyphRun {
  const char16_t* face;
  const char* file;  // the face's font file, which the run needs
  char16_t first;    // the run's characters cycle from here
  int range;
  int length;
};

constexpr GlyphRun kRuns[] = {
    {u"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0x4E00, 2000, 2000},
    {u"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", u'A', 58, 100},
};

// One page with one run of the face's glyphs, each distinct glyph
// downloaded once.
void BM_GlyphRun(benchmark::State& state) {
  const GlyphRun& run = kRuns[state.range(0)];
  std::string error;
  qvtest::SamplePrinterMachine* machine = qvbench::RenderPluginMachine(error);
  if (!std::filesystem::exists(run.file)) error = std::string(run.file) + " is missing";
  if (!machine || !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.SetLabel(Qvpf::WideToUtf8(run.face));
  std::u16string text;
  for (int i = 0; i < run.length; ++i) text.push_back(char16_t(run.first + i % run.range));
  const auto draw = [&](HDC dc, int) {
    LOGFONTW logFont{};
    logFont.lfHeight = -100;
    std::u16string(run.face).copy(logFont.lfFaceName, LF_FACESIZE - 1);
    const qvhost::GdiObject<HFONT> font(CreateFontIndirectW(&logFont));
    const qvhost::Selection selected(dc, font.get());
    return TextOutW(dc, 100, 200, text.data(), int(text.size())) != FALSE;
  };
  qvhost::InstallCoreDriver();
  Clock::duration time{};
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!PrintJob(
            *machine, [](HDC) { return 1; }, draw)) {
      state.SkipWithError("the run did not print");
      break;
    }
    time += Clock::now() - start;
  }
  qvhost::UninstallCoreDriver();
  const double glyphs = double(run.length) * double(state.iterations());
  state.counters["ns_per_glyph"] = glyphs ? double(std::chrono::nanoseconds(time).count()) / glyphs : 0;
}
BENCHMARK(BM_GlyphRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
