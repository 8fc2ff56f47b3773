// The 93-page text document (the lines 1 to 6000) with a tiled text
// watermark, or a 60 x 40 picture of four bytes a pixel, on every page
// beside the same document without one, both through the user-interface
// plug-in's document events and the render plug-in in the same run
// (counter "time_ratio", goal at most 1.5 for the text, under 2 for the
// picture; the bytes a page of each).
#include <benchmark/benchmark.h>

#include <string>

#include "host/coreui/core_ui.h"
#include "host/coreui/core_ui_document_event.h"
#include "render_plugin_machine.h"
#include "support/bmp_files.h"

namespace {

constexpr double kPages = 93;

void BM_TiledTextWatermarkAgainstNone(benchmark::State& state) {
  std::string error;
  qvtest::SamplePrinterMachine* machine = qvbench::RenderPluginMachine(error);
  if (!machine || !qvhost::InstallBuiltUiPlugin(machine->printer_name(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The watermark is drawn by the document events of the UI plug-in.
  qvhost::InstallCoreUiDocumentEvents();
  qvbench::RunBesideBaseline(
      state, {},
      {{"wmName", "Draft"}, {"wmText", "DRAFT"}, {"wmType", "Text"}, {"wmAngle", "30"}, {"wmRepeatOnWholePage", "On"}});
  qvhost::UninstallCoreUiDocumentEvents();
  state.counters["baseline_bytes_per_page"] = state.counters["baseline_bytes"] / kPages;
  state.counters["bytes_per_page"] = state.counters["bytes"] / kPages;
}
BENCHMARK(BM_TiledTextWatermarkAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BitmapWatermarkAgainstNone(benchmark::State& state) {
  std::string error;
  qvtest::SamplePrinterMachine* machine = qvbench::RenderPluginMachine(error);
  if (!machine || !qvhost::InstallBuiltUiPlugin(machine->printer_name(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  qvtest::WriteBmp(machine->root().c_drive("mark32.bmp"), qvtest::SolidBmp(32, 60, 40, 0, 0, 255));
  qvhost::InstallCoreUiDocumentEvents();
  qvbench::RunBesideBaseline(
      state, {}, {{"wmName", "Picture"}, {"wmType", "Bitmap"}, {"wmBitmap", "C:\\mark32.bmp"}, {"wmDensity", "50"}});
  qvhost::UninstallCoreUiDocumentEvents();
  state.counters["baseline_bytes_per_page"] = state.counters["baseline_bytes"] / kPages;
  state.counters["bytes_per_page"] = state.counters["bytes"] / kPages;
}
BENCHMARK(BM_BitmapWatermarkAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
