// A print given settings that hold for its job alone carries them in a
// document-property file of its own: the file is written once for each
// store that keeps values in it, not once for each value, and it goes with
// the job instead of staying in the temp folder for days.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;

class OneJobSettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    const ProgramRun install = Run({"install"});
    ASSERT_EQ(install.exit_code, 0) << install.err;
    std::ofstream(Document()) << "one line\n";
    // A first print makes the driver's private temp folder.
    const ProgramRun first = Run({"print", "--output", root_.path() + "/first.pxl", Document()});
    ASSERT_EQ(first.exit_code, 0) << first.err;
  }

  ProgramRun Run(const std::vector<std::string>& arguments) const { return RunQvhost(root_.path(), arguments); }
  std::string Document() const { return root_.path() + "/doc.txt"; }
  std::string PrivateFolder() const { return root_.c_drive("Windows/Temp/QvDxd-root"); }

  std::vector<std::string> FilesLeft() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PrivateFolder()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  qvtest::TempMachineRoot root_;
};

// Each whole rewrite of a file ends in a close after writing or in a
// replacement moved over it.
int Rewrites(int watch) {
  int rewrites = 0;
  alignas(inotify_event) char buffer[64 * 1024];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = event->len ? event->name : "";
      if ((event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) && name.starts_with("qv") && name.ends_with(".tmp"))
        ++rewrites;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  return rewrites;
}

TEST_F(OneJobSettingsFile, IsWrittenOnceAStoreAndLeavesWithTheJob) {
  ASSERT_TRUE(std::filesystem::is_directory(PrivateFolder()));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, PrivateFolder().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0);
  const ProgramRun print = Run({"print", "-o", "ShowSettingsSummary=On", "-o", "DeviceCollate=False", "--output",
                                root_.path() + "/job.pxl", Document()});
  const int rewrites = Rewrites(watch);
  close(watch);
  ASSERT_EQ(print.exit_code, 0) << print.err;
  // The empty file made for the job, then one section written by each of
  // the two stores that keep values there.
  EXPECT_GE(rewrites, 1) << "the job's settings never reached a file";
  EXPECT_LE(rewrites, 3);
  EXPECT_THAT(FilesLeft(), testing::IsEmpty());
}

}  // namespace
