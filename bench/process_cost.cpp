// A program run as a process of its own, measured as time(1) measures it.
#include "process_cost.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace qvbench {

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

ProcessCost MeasureLeast(const std::string& folder, const std::vector<std::string>& arguments, int runs) {
  ProcessCost least;
  for (int run = 0; run < runs; ++run) {
    const ProcessCost cost = Measure(folder, arguments);
    if (!cost.ok) return cost;
    least.seconds = run == 0 ? cost.seconds : std::min(least.seconds, cost.seconds);
    least.cpu_seconds = run == 0 ? cost.cpu_seconds : std::min(least.cpu_seconds, cost.cpu_seconds);
    least.ok = true;
  }
  return least;
}

}  // namespace qvbench
