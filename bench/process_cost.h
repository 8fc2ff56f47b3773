// A program run as a process of its own for the benchmarks that set our
// program beside another one: its wall time, processor time and peak memory.
#pragma once

#include <string>
#include <vector>

namespace qvbench {

struct ProcessCost {
  bool ok = false;
  double seconds = 0;
  double cpu_seconds = 0;  // user and system time
  double peak_bytes = 0;
};

// Runs the program and waits for it. The wall time follows the load of a
// shared machine; the processor time much less. `folder` holds time(1)'s
// report.
ProcessCost Measure(const std::string& folder, const std::vector<std::string>& arguments);
// The least wall and processor time of `runs` runs: the machine's other
// work only ever adds to a run. Not ok once a run fails.
ProcessCost MeasureLeast(const std::string& folder, const std::vector<std::string>& arguments, int runs);

}  // namespace qvbench
