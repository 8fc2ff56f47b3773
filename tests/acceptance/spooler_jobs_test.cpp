// The spooler's jobs as a user lists them while other jobs print, with a
// document name longer than a job record holds, and with a spool file cut
// short after its job ended. Each through `qvhost` on a machine root of its
// own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;
using ::testing::Not;

class SpoolerJobsTest : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
  }

  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }
  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }
  std::string Text(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  std::string SpoolFolder() const { return root_.c_drive("Windows/System32/spool/PRINTERS"); }
  std::vector<std::string> SpoolFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SpoolFolder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  qvtest::TempMachineRoot root_;
};

// The list grows while it is read: each `jobs` asks again until its answer
// fits, however many jobs the loops add between its two calls.
TEST_F(SpoolerJobsTest, JobsBesideFourPrintingLoopsNeverFails) {
  const std::string document = Text("short.txt", "one line\n");
  std::atomic<bool> stop{false};
  std::atomic<int> printed{0};
  std::vector<std::thread> loops;
  for (int i = 0; i < 4; ++i)
    loops.emplace_back([&, i] {
      const std::string output = Path("loop" + std::to_string(i) + ".pxl");
      while (!stop)
        if (Run({"print", "--output", output, document}).exit_code == 0) ++printed;
    });
  std::vector<std::string> failures;
  for (int i = 0; i < 200; ++i) {
    const ProgramRun jobs = Run({"jobs"});
    if (jobs.exit_code != 0) failures.push_back(jobs.err);
  }
  stop = true;
  for (std::thread& loop : loops) loop.join();
  EXPECT_THAT(failures, testing::IsEmpty()) << failures.front();
  EXPECT_GT(printed, 0);
}

// A name of 40,000 characters is kept as long as a record holds it: the job
// prints, is listed under the first part of its name and leaves nothing but
// its own two files behind.
TEST_F(SpoolerJobsTest, AnOverlongDocumentNameIsCutAndTheJobIsListed) {
  const std::string stem(245, 'n');
  const std::string document = Text(stem + ".txt", "a page\n");
  std::vector<std::string> print = {"print", "--output", Path("long.pxl")};
  for (int i = 0; i < 160; ++i) print.push_back(document);  // 160 names of 249 characters, joined by ", "
  const ProgramRun printed = Run(print);
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const ProgramRun jobs = Run({"jobs"});
  EXPECT_EQ(jobs.exit_code, 0) << jobs.err;
  EXPECT_THAT(jobs.out, HasSubstr(": 1 job\n"));
  EXPECT_THAT(jobs.out, HasSubstr("printed"));
  EXPECT_THAT(jobs.out, HasSubstr("root, " + stem + ".txt, " + stem));
  EXPECT_EQ(SpoolFiles(), (std::vector<std::string>{"00001.SHD", "00001.SPL"}));
}

// A spool file that lost its end after the job was recorded as printed is
// listed as damaged and no longer handed out.
TEST_F(SpoolerJobsTest, ASpoolFileCutShortIsListedAsDamaged) {
  const ProgramRun printed = Run({"print", "--output", Path("whole.pxl"), Text("doc.txt", "text\n")});
  ASSERT_EQ(printed.exit_code, 0) << printed.err;
  const std::string spool = SpoolFolder() + "/00001.SPL";
  const auto size = std::filesystem::file_size(spool);
  std::filesystem::resize_file(spool, size / 2);
  const ProgramRun jobs = Run({"jobs"});
  EXPECT_EQ(jobs.exit_code, 0) << jobs.err;
  EXPECT_THAT(jobs.out, HasSubstr("damaged"));
  EXPECT_THAT(jobs.out, Not(HasSubstr("printed")));
}

// The spool folder on a disk of 64 KB: the print says that the disk is
// full, and the spooler keeps no part of the job.
TEST_F(SpoolerJobsTest, AFullSpoolFolderIsSaidToBeFull) {
  if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace for a small disk here";
  std::string text;
  for (int i = 1; i <= 6000; ++i) text += std::to_string(i) + "\n";
  const std::string document = Text("doc93.txt", text);
  std::filesystem::create_directories(SpoolFolder());
  const std::string program = std::string(QV_MODEL_BUILD_DIR) + "/../host/qvhost";
  const std::string script = "mount -t tmpfs -o size=64k tmpfs '" + SpoolFolder() + "' && timeout 60 '" + program +
                             "' --root '" + root_.path() + "' print --output '" + Path("full.pxl") + "' '" + document +
                             "' >/dev/null 2>'" + Path("full.err") + "'; echo exit=\\$?; ls -A '" + SpoolFolder() + "'";
  const std::string listing = Path("full.ls");
  ASSERT_EQ(std::system(("unshare -m sh -c \"" + script + "\" >'" + listing + "' 2>&1").c_str()), 0);
  std::ifstream in(listing);
  std::string exitLine, rest;
  std::getline(in, exitLine);
  std::getline(in, rest, '\0');
  EXPECT_EQ(exitLine, "exit=1");
  EXPECT_EQ(rest, "") << "spool files left: " << rest;
  std::ifstream err(Path("full.err"));
  const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  // Where the disk runs out (a page, a write, the job's end) depends on how
  // much each takes; what the user reads is that it is full.
  EXPECT_THAT(said, HasSubstr("the disk is full (error 112)"));
}

}  // namespace
