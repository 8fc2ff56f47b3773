// Several users' `qvhost options -o` runs at the same moment on one
// machine root, each changing a setting of its own: every change is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;

// A setting and the two options a writer alternates between.
struct Toggle {
  std::string feature;
  std::string options[2];
};
const Toggle kToggles[] = {
    {"TonerSave", {"On", "Off"}},
    {"Orientation", {"Landscape", "Portrait"}},
    {"ImageReduction", {"On", "Off"}},
};

class ConcurrentOptions : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const ProgramRun install = Run(root_.path(), {"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }

  // A run whose output files lie in a folder of its own, so that runs at
  // the same moment keep theirs apart.
  ProgramRun Run(const std::string& folder, const std::vector<std::string>& arguments) const {
    std::vector<std::string> all = {"--root", root_.path()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return qvtest::RunQvhostWithoutRoot(folder, all);
  }

  std::string Folder(int writer) const {
    const std::string folder = root_.path() + "/writer" + std::to_string(writer);
    std::filesystem::create_directories(folder);
    return folder;
  }

  qvtest::TempMachineRoot root_;
};

// The listing's line of the feature marks its current option with "*".
std::string CurrentOption(const std::string& listing, const std::string& feature) {
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(feature + "/")) continue;
    const size_t star = line.find(" *");
    if (star == std::string::npos) return {};
    const size_t end = line.find(' ', star + 2);
    return line.substr(star + 2, end == std::string::npos ? std::string::npos : end - star - 2);
  }
  return {};
}

TEST_P(ConcurrentOptions, EveryWritersChangeIsKept) {
  const int writers = GetParam();
  std::vector<std::string> lost;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::thread> runs;
    std::vector<ProgramRun> results(writers);
    for (int w = 0; w < writers; ++w)
      runs.emplace_back([&, w] {
        const Toggle& toggle = kToggles[w];
        results[w] = Run(Folder(w), {"options", "-o", toggle.feature + "=" + toggle.options[round % 2]});
      });
    for (std::thread& run : runs) run.join();
    for (int w = 0; w < writers; ++w) ASSERT_EQ(results[w].exit_code, 0) << results[w].err;
    const ProgramRun listing = Run(Folder(writers), {"options"});
    ASSERT_EQ(listing.exit_code, 0) << listing.err;
    for (int w = 0; w < writers; ++w) {
      const Toggle& toggle = kToggles[w];
      if (CurrentOption(listing.out, toggle.feature) != toggle.options[round % 2])
        lost.push_back("round " + std::to_string(round) + ": " + toggle.feature + "=" + toggle.options[round % 2]);
    }
  }
  EXPECT_TRUE(lost.empty()) << lost.size() << " changes lost, the first " << lost.front();
}

INSTANTIATE_TEST_SUITE_P(Writers, ConcurrentOptions, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
