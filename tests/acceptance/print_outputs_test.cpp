// Where `print --output` puts a job: a regular file gets it whole, a device
// or a pipe the user names gets the bytes written through and stays what it
// was, and a folder is refused without a file appearing in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using qvtest::ProgramRun;
using qvtest::RunQvhost;
using ::testing::HasSubstr;

constexpr char kJobStart[] = "\x1b%-12345X";

class PrintOutputs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunQvhost(root_.path(), {"install"}).exit_code, 0); }

  std::string Path(const std::string& name) const { return root_.path() + "/" + name; }
  ProgramRun Print(const std::string& output) { return RunQvhost(root_.path(), {"print", "--output", output}); }

  qvtest::TempMachineRoot root_;
};

// The byte count the print reports for its job.
size_t ReportedBytes(const std::string& out) {
  std::smatch m;
  return std::regex_search(out, m, std::regex(R"(, (\d+) bytes in )")) ? std::stoul(m[1].str()) : 0;
}

bool IsCharacterDevice(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Reads a pipe while a print writes into it, until the print has ended and
// the pipe holds nothing more.
class PipeReader {
 public:
  explicit PipeReader(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK)) {
    thread_ = std::thread([this] { Read(); });
  }
  ~PipeReader() { Finish(); }

  const std::string& Finish() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return bytes_;
  }
  bool opened() const { return fd_ >= 0; }

 private:
  void Read() {
    char buffer[65536];
    for (bool last = false; fd_ >= 0;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        bytes_.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (last) return;
      last = done_;
      usleep(2000);
    }
  }

  int fd_;
  std::atomic<bool> done_{false};
  std::string bytes_;
  std::thread thread_;
};

TEST_F(PrintOutputs, APipeGetsTheWholeJobAndStaysAPipe) {
  const std::string pipe = Path("job.fifo");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  PipeReader reader(pipe);
  ASSERT_TRUE(reader.opened());
  const ProgramRun print = Print(pipe);
  const std::string bytes = reader.Finish();
  ASSERT_EQ(print.exit_code, 0) << print.err;
  EXPECT_THAT(print.out, HasSubstr("written to " + pipe));
  struct stat st {};
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(bytes.size(), ReportedBytes(print.out));
  EXPECT_EQ(bytes.rfind(kJobStart, 0), 0u);
  // What came through the pipe is the job itself: it decodes to its page.
  std::ofstream(Path("piped.pxl"), std::ios::binary) << bytes;
  const ProgramRun decode = RunQvhost(root_.path(), {"decode", Path("piped.pxl")});
  EXPECT_EQ(decode.exit_code, 0) << decode.err;
  EXPECT_THAT(decode.out, HasSubstr("EndPage"));
  EXPECT_FALSE(std::filesystem::exists(pipe + ".part"));
}

TEST_F(PrintOutputs, ADeviceIsWrittenThroughAndStaysADevice) {
  // A discarding device of the test's own, in its own folder.
  const std::string device = Path("sink");
  if (mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
    GTEST_SKIP() << "this machine refuses to make a device node: " << std::strerror(errno);
  const ProgramRun print = Print(device);
  EXPECT_EQ(print.exit_code, 0) << print.err;
  EXPECT_THAT(print.out, HasSubstr("written to " + device));
  EXPECT_TRUE(IsCharacterDevice(device));
  EXPECT_FALSE(std::filesystem::exists(device + ".part"));
}

TEST_F(PrintOutputs, AFolderIsRefusedAndARegularFileReplacedWhole) {
  const std::string folder = Path("jobs");
  std::filesystem::create_directory(folder);
  const ProgramRun refused = Print(folder);
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_THAT(refused.err, HasSubstr(folder + " is a folder, not a file; the job stays with the spooler"));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_FALSE(std::filesystem::exists(folder + ".part"));

  const std::string file = Path("job.pxl");
  std::ofstream(file) << "an older job";
  const ProgramRun print = Print(file);
  ASSERT_EQ(print.exit_code, 0) << print.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_EQ(std::filesystem::file_size(file), ReportedBytes(print.out));
}

}  // namespace
