/*
 * Tests how a job's information file is saved, read once and deleted, and what is refused when
 * found at its path. The fixture makes a name from a fixed job record and works out where its
 * Windows path lies under a temporary root, so the tests can put links, folders and files with
 * other modes there through POSIX calls. A refused read has to leave what it found in place.
 */
#include "framework/jobcontrol/job_info_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <win/testing.h>

#include "framework/jobcontrol/job_info_file_name.h"
#include "support/machine_root.h"

namespace {

using namespace Qvpf;
using FileBytes = std::vector<BYTE>;

class JobInfoFile : public testing::Test {
 protected:
  void SetUp() override {
    JOB_INFO_1W job{};
    job.pUserName = const_cast<LPWSTR>(u"alice");
    job.pMachineName = const_cast<LPWSTR>(u"\\\\PC");
    job.Submitted = {2026, 12, 2, 15, 20, 5, 9, 123};
    name_.Set(job);
    ASSERT_TRUE(CJobInfoFile::GetPath(name_, path_));
    posix_ = Posix(path_);
  }

  // The machine path of a Windows path on drive C:.
  std::string Posix(const std::u16string& path) const {
    // Skips the three characters of the drive prefix and narrows the rest one by one, which suits
    // ASCII paths only.
    std::string relative;
    for (char16_t c : path.substr(3)) relative += c == u'\\' ? '/' : static_cast<char>(c);
    return root_.c_drive(relative);
  }

  static void WriteRaw(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
  static std::string ReadRaw(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& path) {
    struct stat st;
    // lstat looks at the entry itself, so a link counts as existing whatever its target.
    return lstat(path.c_str(), &st) == 0;
  }

  qvtest::TempMachineRoot root_;
  CJobInfoFileName name_;
  std::u16string path_;
  std::string posix_;
  // The zero byte and 0xFF would expose any handling of the data as text.
  const FileBytes data_{'K', 'P', 0, 1, 2, 0xFF};
};

TEST_F(JobInfoFile, IsMadeForTheUserAloneAndReadOnce) {
  ASSERT_TRUE(CJobInfoFile::Save(name_, data_.data(), static_cast<DWORD>(data_.size())));
  struct stat st;
  ASSERT_EQ(lstat(posix_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, getuid());
  // The second name, .new, must not be left behind by Save.
  EXPECT_FALSE(Exists(posix_ + ".new"));

  FileBytes read;
  ASSERT_TRUE(CJobInfoFile::ReadAndDelete(name_, read));
  EXPECT_EQ(read, data_);
  EXPECT_FALSE(Exists(posix_));
  EXPECT_FALSE(CJobInfoFile::ReadAndDelete(name_, read));
}

TEST_F(JobInfoFile, ReplacesAFileLeftAtItsName) {
  ASSERT_TRUE(CJobInfoFile::Save(name_, data_.data(), 2));
  ASSERT_TRUE(CJobInfoFile::Save(name_, data_.data(), static_cast<DWORD>(data_.size())));
  FileBytes read;
  ASSERT_TRUE(CJobInfoFile::ReadAndDelete(name_, read));
  EXPECT_EQ(read, data_);
}

TEST_F(JobInfoFile, NeverWritesOrReadsThroughALink) {
  const std::string target = root_.c_drive("elsewhere.bin");
  WriteRaw(target, "outside");
  ASSERT_EQ(symlink(target.c_str(), posix_.c_str()), 0);
  FileBytes read;
  EXPECT_FALSE(CJobInfoFile::ReadAndDelete(name_, read));
  EXPECT_TRUE(Exists(posix_));

  // A link at the second name is not written through either.
  ASSERT_EQ(symlink(target.c_str(), (posix_ + ".new").c_str()), 0);
  ASSERT_TRUE(CJobInfoFile::Save(name_, data_.data(), static_cast<DWORD>(data_.size())));
  // Had Save written through either link, this text would have changed.
  EXPECT_EQ(ReadRaw(target), "outside");
  ASSERT_TRUE(CJobInfoFile::ReadAndDelete(name_, read));
  EXPECT_EQ(read, data_);
}

TEST_F(JobInfoFile, LeavesAFileOthersMayReadOrChange) {
  for (mode_t mode : {0644, 0620, 0604, 0660}) {
    SCOPED_TRACE(mode);
    WriteRaw(posix_, "planted");
    // Set explicitly because the umask influences the mode of a newly created file. Each of the
    // modes gives the group or others at least one right.
    ASSERT_EQ(chmod(posix_.c_str(), mode), 0);
    FileBytes read;
    EXPECT_FALSE(CJobInfoFile::ReadAndDelete(name_, read));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(ReadRaw(posix_), "planted");
  }
}

TEST_F(JobInfoFile, LeavesAFolderAtItsName) {
  // Mode 0700 gives the group and others nothing, so the rule on open modes is not what refuses
  // the folder.
  ASSERT_EQ(mkdir(posix_.c_str(), 0700), 0);
  FileBytes read;
  EXPECT_FALSE(CJobInfoFile::ReadAndDelete(name_, read));
  EXPECT_TRUE(Exists(posix_));
}

TEST_F(JobInfoFile, NeedsANameThatWasSet) {
  const CJobInfoFileName unset;
  std::u16string path;
  EXPECT_FALSE(CJobInfoFile::GetPath(unset, path));
  EXPECT_FALSE(CJobInfoFile::Save(unset, data_.data(), 1));
  FileBytes read;
  EXPECT_FALSE(CJobInfoFile::ReadAndDelete(unset, read));
}

}  // namespace
