// A machine whose registry lies on a full disk: what only reads the
// settings and jobs works, and what would store settings says that the disk
// is full rather than an error number or a sheet that "cannot be shown".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class FullRegistryDisk : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = RunQvhost(root_.path(), {"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }

  // Each command run on a machine root whose registry was moved to a small
  // disk filled to the last byte (drive C: stays where it is), in a mount
  // namespace of its own; its exit code, output and messages.
  std::vector<ProgramRun> RunOnAFullDisk(const std::vector<std::string>& commands) {
    const std::string full = root_.path() + "/full", out = root_.path() + "/out";
    std::filesystem::create_directories(full);
    std::filesystem::create_directories(out);
    const std::string program = std::string(QV_MODEL_BUILD_DIR) + "/../host/qvhost";
    std::string script = "set -e; mount -t tmpfs -o size=4m tmpfs " + Quoted(full) + "; cp -a " + Quoted(root_.path()) +
                         "/registry.db* " + Quoted(full) + "; mkdir " + Quoted(full + "/c") + "; mount --bind " +
                         Quoted(root_.c_drive()) + " " + Quoted(full + "/c") +
                         "; dd if=/dev/zero of=" + Quoted(full + "/filler") + " bs=4k 2>/dev/null || true; set +e";
    for (size_t i = 0; i < commands.size(); ++i) {
      const std::string stem = out + "/" + std::to_string(i);
      script += "; " + Quoted(program) + " --root " + Quoted(full) + " " + commands[i] + " >" + Quoted(stem + ".out") +
                " 2>" + Quoted(stem + ".err") + "; echo $? >" + Quoted(stem + ".exit");
    }
    const std::string shell = out + "/run.sh";
    std::ofstream(shell) << script << "\n";
    EXPECT_EQ(std::system(("unshare -m sh " + Quoted(shell)).c_str()), 0);
    std::vector<ProgramRun> runs(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
      const std::string stem = out + "/" + std::to_string(i);
      runs[i].exit_code = std::atoi(Text(stem + ".exit").c_str());
      runs[i].out = Text(stem + ".out");
      runs[i].err = Text(stem + ".err");
    }
    return runs;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(FullRegistryDisk, ReadsWorkAndStoresSayTheDiskIsFull) {
  if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace for a small disk here";
  const std::vector<ProgramRun> runs =
      RunOnAFullDisk({"options", "jobs", "options -o TonerSave=On", "sheets -o TonerSave=On"});
  ASSERT_EQ(runs.size(), 4u);
  const ProgramRun &listing = runs[0], &jobs = runs[1], &options = runs[2], &sheets = runs[3];
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_THAT(listing.out, HasSubstr("TonerSave/Toner Save: *Off On"));
  EXPECT_EQ(jobs.exit_code, 0) << jobs.err;
  EXPECT_THAT(jobs.out, HasSubstr(": 0 jobs"));
  EXPECT_EQ(options.exit_code, 1);
  EXPECT_THAT(options.err, HasSubstr("the settings cannot be stored: the disk is full (error 112)"));
  EXPECT_THAT(options.out, Not(HasSubstr("set TonerSave"))) << "nothing was kept";
  EXPECT_EQ(sheets.exit_code, 1);
  EXPECT_THAT(sheets.err, HasSubstr("its settings cannot be stored: the disk is full (error 112)"));
  EXPECT_THAT(sheets.err, Not(HasSubstr("cannot be shown")));
  // Nothing of the attempts reached the registry.
  const ProgramRun after = RunQvhost(root_.path(), {"options"});
  EXPECT_THAT(after.out, HasSubstr("TonerSave/Toner Save: *Off On"));
}

}  // namespace
