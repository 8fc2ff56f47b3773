// A photo page printed by `qvhost print` (its images as JPEG, row-coded, or
// in grey) beside Ghostscript's PCL XL colour or mono device writing the same
// 4960 x 7016 pixels at the same place on an A4 page at 600 dpi: each a
// process of its own, timed and measured (peak resident memory) the same
// way, each reading the pixels uncompressed (a bitmap file for us, the raw
// RGB bytes for Ghostscript), so that neither pays for unpacking its input.
// Counters, ours over Ghostscript's: "time_ratio" of the wall time,
// "cpu_ratio" of the processor time, "memory_ratio" and "bytes_ratio".
// Goals: the JPEG job at most 1.0 wall, 1.5 processor time and 1.5 memory;
// the row-coded job at most 1.0 wall and processor time; the grey job at
// most 1.0 wall and 1.05 bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "support/machine_root.h"
#include "support/photo_page.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::kPhotoHeight;
using qvtest::kPhotoWidth;

struct ProcessCost {
  bool ok = false;
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time
  double peak_bytes = 0;
};

// Runs the program and waits for it: its wall time, its processor time
// and its peak resident memory. The wall time follows the load of a shared
// machine; the processor time much less. The memory and processor time
// are what time(1) reads from the kernel for its own
// child, so that neither process starts from a copy of this one (whose
// pictures a child's account would otherwise carry from before its exec).
ProcessCost Measure(const std::string& folder, const std::vector<std::string>& arguments) {
  const std::string report = folder + "/time.out";
  std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M %U %S", "-o", report};
  timed.insert(timed.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (const std::string& argument : timed) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  ProcessCost cost;
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return cost;
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double kilobytes = 0, user = 0, system = 0;
  std::ifstream(report) >> kilobytes >> user >> system;
  cost.peak_bytes = kilobytes * 1024;
  cost.cpu_seconds = user + system;
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && kilobytes > 0;
  return cost;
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

// The printer and the picture as a bitmap for us and as raw pixels with
// its PostScript page for Ghostscript.
bool SetUpPhotoJob(const std::string& root) {
  if (qvtest::RunQvhost(root, {"install"}).exit_code != 0) return false;
  const std::vector<uint8_t> rgb = qvtest::PhotoPixels();
  return qvtest::WritePhotoBmp(root + "/photo.bmp", rgb) && qvtest::WritePhotoPostScript(root, rgb, PicturePlace(root));
}

// One photo job: our settings for it, and Ghostscript's device and its
// compression for the same job.
struct PhotoJob {
  std::vector<std::string> options;
  std::vector<std::string> ghostscript;
};

void BM_PhotoJobAgainstGhostscript(benchmark::State& state, const PhotoJob& job) {
  const std::string gs = qvtest::Ghostscript();
  if (gs.empty()) {
    state.SkipWithError("Ghostscript (gs) is not installed");
    return;
  }
  // One machine and one picture for every job and repetition: the sample
  // printer is installed once.
  static qvtest::TempMachineRoot machine;
  const std::string root = machine.path();
  static const bool ready = SetUpPhotoJob(root);
  if (!ready) {
    state.SkipWithError("the photo job cannot be set up");
    return;
  }
  std::vector<std::string> print = {QVHOST_PATH, "--root", root, "print", "--output", root + "/ours.pxl"};
  for (const std::string& option : job.options) print.insert(print.end(), {"-o", option});
  print.push_back(root + "/photo.bmp");
  std::vector<std::string> render = {gs, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "--permit-file-read=" + root + "/"};
  render.insert(render.end(), job.ghostscript.begin(), job.ghostscript.end());
  render.insert(render.end(), {"-r600", "-sOutputFile=" + root + "/gs.pxl", root + "/photo.ps"});
  ProcessCost ours, theirs;
  for (auto _ : state) {
    ours = Measure(root, print);
    theirs = Measure(root, render);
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
// The colour photo with JPEG images and with row-coded ones (the printer's
// standard), and the photo in grey beside Ghostscript's mono device.
BENCHMARK_CAPTURE(BM_PhotoJobAgainstGhostscript, jpeg,
                  PhotoJob{{"ImageCompression=JPEG"}, {"-sDEVICE=pxlcolor", "-dCompressMode=2"}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PhotoJobAgainstGhostscript, raw, PhotoJob{{}, {"-sDEVICE=pxlcolor"}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_PhotoJobAgainstGhostscript, grey, PhotoJob{{"OutputColor=Gray"}, {"-sDEVICE=pxlmono"}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
