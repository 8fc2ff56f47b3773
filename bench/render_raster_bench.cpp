// Raster output of a 600 dpi A4 colour page (photo, text-like and flat
// rows): row coding through the ReadImage block writer beside memcpy of the
// same bytes (counter "ratio_vs_memcpy", goal at least 0.3), and JPEG
// compression through the raster temp file beside libjpeg-turbo compressing
// the same pixels straight into memory with the same settings (counter
// "ratio_vs_libjpeg", goal at most 1.1); a scanner profile's grid transform
// of the page beside lcms2 transforming the same pixels from the same
// profile into sRGB (counter "ratio_vs_lcms2", goal at most 2); the whole
// job of the page through the render plug-in, its time and bytes; and a
// photo page reduced to the picture resolution beside the same page
// unreduced.
#include <benchmark/benchmark.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <lcms2.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <win/testing.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"
#include "render/context/render_context.h"
#include "render/pclxl/icc_transform.h"
#include "render/pclxl/jpeg_compression.h"
#include "render/pclxl/output_state.h"
#include "render/pclxl/raster_compression.h"
#include "render/pclxl/raster_image.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"
#include "support/sample_printer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr LONG kPageWidth = 4960;
constexpr LONG kPageHeight = 7016;

enum PageContent : int { kPhoto = 0, kText = 1, kFlat = 2, kWholePage = 3 };

// Blue-green-red rows of one kind of content.
void FillRows(std::vector<BYTE>& pixels, LONG first, LONG last, PageContent content) {
  uint32_t noise = 12345;
  for (LONG y = first; y < last; ++y) {
    BYTE* row = pixels.data() + size_t(y) * kPageWidth * 3;
    for (LONG x = 0; x < kPageWidth; ++x) {
      BYTE* pixel = row + size_t(x) * 3;
      if (content == kPhoto) {
        noise = noise * 1103515245u + 12345u;
        const int grain = int(noise >> 28) - 8;
        pixel[0] = BYTE(std::abs((x / 8 + y / 5 + grain) % 256));
        pixel[1] = BYTE(std::abs((y / 9 + grain) % 256));
        pixel[2] = BYTE(std::abs((x / 11 + grain) % 256));
      } else if (content == kText) {
        // Lines of 60 rows with 20 between, glyph strokes of 3 to 6 pixels.
        const bool ink = y % 80 < 60 && (x * 7 + y / 3) % 23 < 3 + (x / 40) % 4;
        std::memset(pixel, ink ? 0 : 0xFF, 3);
      } else {
        // Bands of white and light grey, as a page's background.
        std::memset(pixel, y / 700 % 2 ? 0xE0 : 0xFF, 3);
      }
    }
  }
}

}  // namespace

// The page of the raster benchmarks: `content` all over, or for the whole
// page flat, text-like and photo rows a third each (flat first, so that the
// first block shows that coding pays).
std::vector<BYTE> RasterBenchPage(int content) {
  std::vector<BYTE> pixels(size_t(kPageWidth) * kPageHeight * 3);
  if (content != kWholePage) {
    FillRows(pixels, 0, kPageHeight, PageContent(content));
    return pixels;
  }
  const LONG third = kPageHeight / 3;
  FillRows(pixels, 0, third, kFlat);
  FillRows(pixels, third, 2 * third, kText);
  FillRows(pixels, 2 * third, kPageHeight, kPhoto);
  return pixels;
}

namespace {

// A spooler that takes every byte at once and keeps none.
BOOL DiscardingWritePrinter(HANDLE, LPVOID, DWORD count, LPDWORD written) {
  *written = count;
  return TRUE;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void BM_RowCodingAgainstMemcpy(benchmark::State& state) {
  const WORD mode = WORD(state.range(0));
  const std::vector<BYTE> page = RasterBenchPage(int(state.range(1)));
  std::vector<BYTE> copy(page.size());
  Qvpf::SetWritePrinterForTest(DiscardingWritePrinter);
  Qvpf::RenderContext context{};
  context.outputState = Qvpf::AllocOutputState(nullptr);
  auto* output = static_cast<Qvpf::OutputState*>(context.outputState);
  output->printer = reinterpret_cast<HANDLE>(1);
  output->mode = Qvpf::kOutputPrinter;
  Clock::duration copyTime{}, codeTime{};
  WORD sentMode = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::memcpy(copy.data(), page.data(), page.size());
    benchmark::ClobberMemory();
    const auto copied = Clock::now();
    Qvpf::ImageBlockState block{};
    block.compressMode = mode;
    benchmark::DoNotOptimize(Qvpf::PrepareImageBlocks(&context, kPageWidth * 3, kPageHeight, block, page.data()));
    benchmark::DoNotOptimize(Qvpf::FlushOutput(output));
    copyTime += copied - start;
    codeTime += Clock::now() - copied;
    sentMode = block.compressMode;
  }
  const double bytes = double(page.size()) * double(state.iterations());
  state.SetBytesProcessed(int64_t(bytes));
  state.counters["MB_per_s"] = bytes / Seconds(codeTime) / 1e6;
  state.counters["ratio_vs_memcpy"] = Seconds(copyTime) / Seconds(codeTime);
  state.counters["coded"] = sentMode == mode ? 1 : 0;
  Qvpf::FreeOutputState(output);
  Qvpf::SetWritePrinterForTest(nullptr);
}
// Modes: 1 delta row, 2 run-length; contents: photo, text, flat, whole page.
BENCHMARK(BM_RowCodingAgainstMemcpy)
    ->ArgsProduct({{Qvpf::kBlockDeltaRow, Qvpf::kBlockRunLength}, {kPhoto, kText, kFlat, kWholePage}})
    ->Unit(benchmark::kMillisecond);

// libjpeg-turbo straight into memory with the settings of the renderer.
size_t CompressDirectly(const std::vector<BYTE>& pixels) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = kPageWidth;
  info.image_height = kPageHeight;
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&info);
  info.optimize_coding = TRUE;
  jpeg_set_quality(&info, Qvpf::kJpegQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<BYTE*>(pixels.data()) + size_t(info.next_scanline) * kPageWidth * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::free(out);
  return size;
}

void BM_JpegAgainstLibjpeg(benchmark::State& state) {
  static qvtest::TempMachineRoot machine;
  const std::vector<BYTE> page = RasterBenchPage(kWholePage);
  std::vector<BYTE> data(page.size());
  Qvpf::RasterState raster{};
  Qvpf::ResetTempFileState(&raster.tempFile, false, nullptr);
  raster.imageMethod = Qvpf::kImagesJpeg;
  Clock::duration ownTime{}, directTime{};
  DWORD jpegBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(data.data(), page.data(), page.size());
    state.ResumeTiming();
    const auto start = Clock::now();
    BYTE format = Qvpf::kPixelRgb24;
    BYTE jpegState = Qvpf::kJpegNone;
    DWORD length = DWORD(page.size());
    benchmark::DoNotOptimize(
        Qvpf::JpegCompressBand(&raster, &format, 8, kPageWidth, kPageHeight, &jpegState, &length, data.data()));
    const auto own = Clock::now();
    benchmark::DoNotOptimize(CompressDirectly(page));
    ownTime += own - start;
    directTime += Clock::now() - own;
    jpegBytes = length;
  }
  Qvpf::DeleteTempFile(&raster.tempFile);
  state.counters["jpeg_bytes"] = jpegBytes;
  state.counters["ratio_vs_libjpeg"] = Seconds(ownTime) / Seconds(directTime);
}
BENCHMARK(BM_JpegAgainstLibjpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<BYTE> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_IccGridAgainstLcms2(benchmark::State& state) {
  const std::vector<BYTE> profile = FileBytes(QV_SOURCE_DIR "/tests/fixtures/icc/mft2_scanner.icc");
  Qvpf::ColorTransform transform;
  if (Qvpf::LoadIccProfileBytes(&transform, profile.data(), profile.size()) != 0 ||
      transform.mode != Qvpf::kTransformGrid) {
    state.SkipWithError("the scanner profile builds no grid");
    return;
  }
  cmsHPROFILE in = cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size()));
  cmsHPROFILE out = cmsCreate_sRGBProfile();
  cmsHTRANSFORM lcms = cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  const std::vector<BYTE> page = RasterBenchPage(kWholePage);
  std::vector<BYTE> ours(page.size()), theirs(page.size());
  const size_t pixels = page.size() / 3;
  Clock::duration ownTime{}, lcmsTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    Qvpf::ApplyIccTransform(&transform, page.data(), ours.data(), pixels);
    benchmark::ClobberMemory();
    const auto own = Clock::now();
    cmsDoTransform(lcms, page.data(), theirs.data(), cmsUInt32Number(pixels));
    benchmark::ClobberMemory();
    ownTime += own - start;
    lcmsTime += Clock::now() - own;
  }
  state.counters["ratio_vs_lcms2"] = Seconds(ownTime) / Seconds(lcmsTime);
  cmsDeleteTransform(lcms);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
}
BENCHMARK(BM_IccGridAgainstLcms2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The whole job of the same page: drawn as one picture on a printer DC of
// the sample printer, through the core driver and the render plug-in into
// the spooler (counters "job_seconds" and "job_bytes").
namespace {

struct PrintedPage {
  bool printed = false;
  double seconds = 0;
  double cpuSeconds = 0;  // of the whole process, which prints in its own threads
  size_t bytes = 0;
};

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// One job of the page drawn at its own size from the paper's corner, with
// the printer's stored settings.
PrintedPage PrintPage(const qvtest::SamplePrinterMachine& machine, const std::vector<BYTE>& page) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kPageWidth, -kPageHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  PrintedPage result;
  const double cpuStart = ProcessCpuSeconds();
  const auto start = Clock::now();
  HDC dc = CreateDCW(nullptr, machine.printer_name().c_str(), nullptr, nullptr);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Raster page", nullptr, nullptr, 0};
  const int job = dc ? StartDocW(dc, &doc) : 0;
  result.printed = job > 0 && StartPage(dc) > 0 &&
                   StretchDIBits(dc, 0, 0, kPageWidth, kPageHeight, 0, 0, kPageWidth, kPageHeight, page.data(), &info,
                                 DIB_RGB_COLORS, SRCCOPY) != 0 &&
                   EndPage(dc) > 0 && EndDoc(dc) > 0;
  if (dc) DeleteDC(dc);
  result.seconds = Seconds(Clock::now() - start);
  result.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  if (result.printed)
    result.bytes = qvtest::ReadJobBytes(machine.printer_name(), DWORD(job)).value_or(std::vector<BYTE>{}).size();
  return result;
}

bool InstallThisBuildsPlugin(const qvtest::SamplePrinterMachine& machine, benchmark::State& state) {
  std::string error;
  if (qvhost::InstallRenderPlugin(machine.printer(), qvhost::HostPathToWindows(QV_RENDPLUG_LIBRARY), error))
    return true;
  state.SkipWithError(error.c_str());
  return false;
}

void BM_WholeJobOfThePage(benchmark::State& state) {
  static qvtest::SamplePrinterMachine machine;
  if (!InstallThisBuildsPlugin(machine, state)) return;
  qvhost::InstallCoreDriver();
  const std::vector<BYTE> page = RasterBenchPage(kWholePage);
  double jobTime = 0;
  size_t jobBytes = 0;
  for (auto _ : state) {
    const PrintedPage printed = PrintPage(machine, page);
    if (!printed.printed) {
      state.SkipWithError("the page did not print");
      break;
    }
    jobTime += printed.seconds;
    jobBytes = printed.bytes;
  }
  qvhost::UninstallCoreDriver();
  state.counters["job_seconds"] = state.iterations() ? jobTime / double(state.iterations()) : 0;
  state.counters["job_bytes"] = double(jobBytes);
}
BENCHMARK(BM_WholeJobOfThePage)->Unit(benchmark::kMillisecond)->Iterations(2);

// A 600 dpi photo page sent reduced to a picture resolution of 300 dpi
// beside the same page sent as it is, each job in turn in this process:
// "bytes_ratio" (about 0.25), "time_ratio" of the wall clock and
// "cpu_ratio" of the process's CPU time, which a shared machine disturbs
// less (goal at most 1.0 each), reduced over unreduced.
void BM_ReducedPhotoAgainstUnreduced(benchmark::State& state) {
  static qvtest::SamplePrinterMachine machine;
  if (!InstallThisBuildsPlugin(machine, state)) return;
  const std::vector<BYTE> page = RasterBenchPage(kPhoto);
  const auto reduction = [](const char* option) {
    return qvtest::RunQvhost(machine.root().path(), {"options", "-o", std::string("ImageReduction=") + option})
               .exit_code == 0;
  };
  PrintedPage reduced, unreduced;
  double reducedTime = 0, unreducedTime = 0, reducedCpu = 0, unreducedCpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool off = reduction("Off");
    qvhost::InstallCoreDriver();
    state.ResumeTiming();
    unreduced = off ? PrintPage(machine, page) : PrintedPage{};
    state.PauseTiming();
    qvhost::UninstallCoreDriver();
    const bool on = reduction("On");
    qvhost::InstallCoreDriver();
    state.ResumeTiming();
    reduced = on ? PrintPage(machine, page) : PrintedPage{};
    state.PauseTiming();
    qvhost::UninstallCoreDriver();
    state.ResumeTiming();
    if (!reduced.printed || !unreduced.printed) {
      state.SkipWithError("the photo page did not print");
      return;
    }
    reducedTime += reduced.seconds;
    unreducedTime += unreduced.seconds;
    reducedCpu += reduced.cpuSeconds;
    unreducedCpu += unreduced.cpuSeconds;
  }
  state.counters["bytes"] = double(reduced.bytes);
  state.counters["unreduced_bytes"] = double(unreduced.bytes);
  state.counters["bytes_ratio"] = double(reduced.bytes) / double(unreduced.bytes);
  state.counters["time_ratio"] = reducedTime / unreducedTime;
  state.counters["cpu_ratio"] = reducedCpu / unreducedCpu;
}
BENCHMARK(BM_ReducedPhotoAgainstUnreduced)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
