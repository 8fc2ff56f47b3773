// Text documents printed by `qvhost print`, each run a process of its own as
// a user runs it, beside Ghostscript's PCL XL monochrome device printing the
// same lines in the same size at 600 dpi, side by side in one run: 1, 10
// and 50 pages (counters "time_ratio", goal at most 1.0, over the wall
// time, and "cpu_ratio" over the processor time; "ms_a_page" and
// "gs_ms_a_page" should stay flat from 10 to 50 pages). And one line of
// 10,000, 100,000 and 200,000 characters wrapped across the pages:
// "seconds_200k" (goal under 1) and "per_character_ratio", the cost of a
// character from 100,000 to 200,000 over one from 10,000 to 100,000 (goal
// about 1: linear).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process_cost.h"
#include "support/machine_root.h"
#include "support/photo_page.h"
#include "support/qvhost_run.h"

namespace {

constexpr int kLinesAPage = 60;
// Each figure is the least of this many runs: the machine's other work
// only ever adds to a run.
constexpr int kRunsEach = 3;

// Prints the file's lines in 10-point Courier, 60 to a page, each line 12
// points below the last, as our page lays them out.
constexpr char kLinesProgram[] = R"(%!PS
/Courier findfont 10 scalefont setfont
/f TextFile (r) file def
/buf 65535 string def
/y 760 def /n 0 def
{ f buf readline exch
  n 60 eq { showpage /y 760 def /n 0 def } if
  exch { 28 y moveto show /y y 12 sub def /n n 1 add def } { pop exit } ifelse
} loop
n 0 gt { showpage } if
)";

std::string TextOfPages(int pages) {
  std::string text;
  for (int line = 1; line <= pages * kLinesAPage; ++line)
    text += "Line " + std::to_string(line) + " of the report: the quick brown fox jumps over the lazy dog.\n";
  return text;
}

const std::string& Machine() {
  static qvtest::TempMachineRoot machine;
  static const bool installed = qvtest::RunQvhost(machine.path(), {"install"}).exit_code == 0;
  static const std::string none;
  return installed ? machine.path() : none;
}

std::string Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

qvbench::ProcessCost Least(const std::string& folder, const std::vector<std::string>& arguments) {
  return qvbench::MeasureLeast(folder, arguments, kRunsEach);
}

qvbench::ProcessCost PrintOurs(const std::string& root, const std::string& document) {
  return Least(root, {QVHOST_PATH, "--root", root, "print", "--output", root + "/ours.pxl", document});
}

void BM_TextPagesAgainstGhostscript(benchmark::State& state) {
  const std::string gs = qvtest::Ghostscript();
  const std::string& root = Machine();
  if (gs.empty() || root.empty()) {
    state.SkipWithError(gs.empty() ? "Ghostscript (gs) is not installed" : "the sample printer cannot be installed");
    return;
  }
  const int pages = static_cast<int>(state.range(0));
  const std::string document = Write(root + "/pages" + std::to_string(pages) + ".txt", TextOfPages(pages));
  const std::string program = Write(root + "/lines.ps", kLinesProgram);
  qvbench::ProcessCost ours, theirs;
  for (auto _ : state) {
    ours = PrintOurs(root, document);
    theirs = Least(root,
                   {gs, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "--permit-file-read=" + root + "/", "-sDEVICE=pxlmono",
                    "-r600", "-sTextFile=" + document, "-sOutputFile=" + root + "/gs.pxl", program});
    if (!ours.ok || !theirs.ok) {
      state.SkipWithError(ours.ok ? "Ghostscript failed" : "qvhost print failed");
      return;
    }
  }
  state.counters["seconds"] = ours.seconds;
  state.counters["gs_seconds"] = theirs.seconds;
  state.counters["time_ratio"] = ours.seconds / theirs.seconds;
  state.counters["cpu_ratio"] = theirs.cpu_seconds > 0 ? ours.cpu_seconds / theirs.cpu_seconds : 0;
  state.counters["ms_a_page"] = ours.seconds * 1000 / pages;
  state.counters["gs_ms_a_page"] = theirs.seconds * 1000 / pages;
}
BENCHMARK(BM_TextPagesAgainstGhostscript)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LongLineTimeGrowsWithItsLength(benchmark::State& state) {
  const std::string& root = Machine();
  if (root.empty()) {
    state.SkipWithError("the sample printer cannot be installed");
    return;
  }
  const auto line = [&](size_t length) {
    std::string text;
    while (text.size() < length) text += "lorem ipsum dolor sit amet ";
    text.resize(length);
    return Write(root + "/line" + std::to_string(length) + ".txt", text + "\n");
  };
  const std::string lines[] = {line(10000), line(100000), line(200000)};
  qvbench::ProcessCost costs[3];
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      costs[i] = PrintOurs(root, lines[i]);
      if (!costs[i].ok) {
        state.SkipWithError("qvhost print failed");
        return;
      }
    }
  }
  // A character's cost from 100,000 to 200,000 over its cost from 10,000 to
  // 100,000: about 1 when linear, about 3 when it grows with the square.
  const double early = (costs[1].seconds - costs[0].seconds) / 90000,
               late = (costs[2].seconds - costs[1].seconds) / 100000;
  state.counters["seconds_10k"] = costs[0].seconds;
  state.counters["seconds_200k"] = costs[2].seconds;
  state.counters["per_character_ratio"] = early > 0 ? late / early : 0;
}
BENCHMARK(BM_LongLineTimeGrowsWithItsLength)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
