// A photo page printed by `qvhost print` with the image compression set to
// JPEG, beside Ghostscript's PCL XL colour device writing JPEG for the same
// 4960 x 7016 pixels at the same place on an A4 page at 600 dpi: each a
// process of its own, timed and measured (peak resident memory) the same
// way, each reading the pixels uncompressed (a bitmap file for us, the raw
// RGB bytes for Ghostscript), so that neither pays for unpacking its input. Counters: "time_ratio" (goal at most 1.0),
// "bytes_ratio" (at most 1.1) and "memory_ratio" (at most 2.0), ours over Ghostscript's; beside the wall time's ratio,
// "cpu_ratio" of the processor time each spent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win/windows.h>

#include "host/coredriver/core_driver.h"
#include "host/machine/sample_printer.h"
#include "process_cost.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

constexpr uint32_t kPhotoWidth = 4960;
constexpr uint32_t kPhotoHeight = 7016;
constexpr double kDpi = 600;

// A photo-like picture: smooth gradients with grain, as a camera gives.
std::vector<uint8_t> PhotoPixels() {
  std::vector<uint8_t> rgb(size_t{kPhotoWidth} * kPhotoHeight * 3);
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < kPhotoHeight; ++y) {
    uint8_t* row = rgb.data() + size_t{y} * kPhotoWidth * 3;
    for (uint32_t x = 0; x < kPhotoWidth; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int grain = int(noise >> 28) - 8;
      row[x * 3] = uint8_t(int(x / 11) + grain);
      row[x * 3 + 1] = uint8_t(int(y / 9) + grain);
      row[x * 3 + 2] = uint8_t(int(x / 8 + y / 5) + grain);
    }
  }
  return rgb;
}

// The pixels as a 24-bit bottom-up bitmap file.
bool WriteBmp(const std::string& path, const std::vector<uint8_t>& rgb) {
  const uint32_t rowBytes = kPhotoWidth * 3;  // a whole number of words already
  const uint32_t bitsBytes = rowBytes * kPhotoHeight;
  BITMAPFILEHEADER file{0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + bitsBytes), 0, 0,
                        DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
  BITMAPINFOHEADER info{
      sizeof(BITMAPINFOHEADER), LONG(kPhotoWidth), LONG(kPhotoHeight), 1, 24, BI_RGB, bitsBytes, 0, 0, 0, 0};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file).write(reinterpret_cast<const char*>(&info), sizeof info);
  std::vector<uint8_t> row(rowBytes);
  for (uint32_t y = kPhotoHeight; y-- > 0;) {
    const uint8_t* in = rgb.data() + size_t{y} * rowBytes;
    for (uint32_t x = 0; x < kPhotoWidth; ++x) {
      row[x * 3] = in[x * 3 + 2];
      row[x * 3 + 1] = in[x * 3 + 1];
      row[x * 3 + 2] = in[x * 3];
    }
    out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(rowBytes));
  }
  return bool(out);
}

// Where the print command puts the picture: fitted into the printable
// area and centred there, in device pixels of the paper.
RECT PicturePlace(const std::string& root) {
  qvhost::InstallCoreDriver();
  HDC dc = CreateDCW(nullptr, qvhost::kSamplePrinterName, nullptr, nullptr);
  RECT place{};
  if (dc) {
    const double cx = GetDeviceCaps(dc, HORZRES), cy = GetDeviceCaps(dc, VERTRES);
    const double scale = std::min(cx / kPhotoWidth, cy / kPhotoHeight);
    const LONG width = LONG(std::lround(kPhotoWidth * scale)), height = LONG(std::lround(kPhotoHeight * scale));
    place.left = GetDeviceCaps(dc, PHYSICALOFFSETX) + LONG(cx - width) / 2;
    place.top = GetDeviceCaps(dc, PHYSICALOFFSETY) + LONG(cy - height) / 2;
    place.right = place.left + width;
    place.bottom = place.top + height;
    DeleteDC(dc);
  }
  qvhost::UninstallCoreDriver();
  (void)root;
  return place;
}

// The same pixels for Ghostscript: raw RGB and a PostScript page that
// draws them into the same rectangle of an A4 page.
bool WritePostScript(const std::string& folder, const std::vector<uint8_t>& rgb, const RECT& place) {
  std::ofstream(folder + "/photo.rgb", std::ios::binary)
      .write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
  const double points = 72 / kDpi;
  const double pageHeight = 841.89;
  std::ofstream ps(folder + "/photo.ps");
  ps << "%!PS\n<< /PageSize [595.28 841.89] >> setpagedevice\n"
     << place.left * points << " " << pageHeight - place.bottom * points << " translate\n"
     << (place.right - place.left) * points << " " << (place.bottom - place.top) * points << " scale\n"
     << kPhotoWidth << " " << kPhotoHeight << " 8 [" << kPhotoWidth << " 0 0 -" << kPhotoHeight << " 0 " << kPhotoHeight
     << "]\n"
     << "(" << folder << "/photo.rgb) (r) file false 3 colorimage\nshowpage\n";
  return bool(ps);
}

// The printer with JPEG image compression, the picture as a bitmap for us
// and as raw pixels with its PostScript page for Ghostscript.
bool SetUpPhotoJob(const std::string& root) {
  if (qvtest::RunQvhost(root, {"install"}).exit_code != 0 ||
      qvtest::RunQvhost(root, {"options", "-o", "ImageCompression=JPEG"}).exit_code != 0)
    return false;
  const std::vector<uint8_t> rgb = PhotoPixels();
  return WriteBmp(root + "/photo.bmp", rgb) && WritePostScript(root, rgb, PicturePlace(root));
}

void BM_PhotoJobAgainstGhostscript(benchmark::State& state) {
  const std::string gs = qvbench::Ghostscript();
  if (gs.empty()) {
    state.SkipWithError("Ghostscript (gs) is not installed");
    return;
  }
  // One machine and one picture for every repetition: the sample printer
  // is installed once.
  static qvtest::TempMachineRoot machine;
  const std::string root = machine.path();
  static const bool ready = SetUpPhotoJob(root);
  if (!ready) {
    state.SkipWithError("the photo job cannot be set up");
    return;
  }
  qvbench::ProcessCost ours, theirs;
  for (auto _ : state) {
    ours = qvbench::Measure(
        root, {QVHOST_PATH, "--root", root, "print", "--output", root + "/ours.pxl", root + "/photo.bmp"});
    theirs = qvbench::Measure(
        root, {gs, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "--permit-file-read=" + root + "/", "-sDEVICE=pxlcolor",
               "-dCompressMode=2", "-r600", "-sOutputFile=" + root + "/gs.pxl", root + "/photo.ps"});
    if (!ours.ok || !theirs.ok) {
      state.SkipWithError(ours.ok ? "Ghostscript failed" : "qvhost print failed");
      return;
    }
  }
  const double ourBytes = double(std::filesystem::file_size(root + "/ours.pxl"));
  const double theirBytes = double(std::filesystem::file_size(root + "/gs.pxl"));
  state.counters["seconds"] = ours.seconds;
  state.counters["gs_seconds"] = theirs.seconds;
  state.counters["time_ratio"] = ours.seconds / theirs.seconds;
  state.counters["cpu_seconds"] = ours.cpu_seconds;
  state.counters["gs_cpu_seconds"] = theirs.cpu_seconds;
  state.counters["cpu_ratio"] = theirs.cpu_seconds > 0 ? ours.cpu_seconds / theirs.cpu_seconds : 0;
  state.counters["bytes"] = ourBytes;
  state.counters["gs_bytes"] = theirBytes;
  state.counters["bytes_ratio"] = ourBytes / theirBytes;
  state.counters["peak_MB"] = ours.peak_bytes / 1e6;
  state.counters["gs_peak_MB"] = theirs.peak_bytes / 1e6;
  state.counters["memory_ratio"] = ours.peak_bytes / theirs.peak_bytes;
}
BENCHMARK(BM_PhotoJobAgainstGhostscript)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
