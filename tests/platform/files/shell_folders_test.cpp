// The shell's special folders on the machine root's system drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <win/shlobj.h>
#include <win/testing.h>
#include <win/windows.h>

#include "support/machine_root.h"

namespace {

// Checks SHGetFolderPathW against real folders below a temporary machine root. SetUp names the
// user whose profile is looked up and TearDown resets the platform's settings, so a test may
// change user or Windows folder freely. The tests go through Folder, which returns the result code
// and hands back the path, and compare both with what exists on the host's disk.
class ShellFolders : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::SetUserName(u"alice"); }
  void TearDown() override { qvtest::Reset(); }

  HRESULT Folder(int csidl, std::u16string& path, DWORD flags = SHGFP_TYPE_CURRENT, HANDLE token = nullptr) {
    // The buffer starts as "x", so an empty path afterwards proves that the call cleared it, even
    // when it failed.
    WCHAR buffer[MAX_PATH] = {u'x'};
    const HRESULT result = SHGetFolderPathW(nullptr, csidl, token, flags, buffer);
    path = buffer;
    return result;
  }

  qvtest::TempMachineRoot root_;
};

TEST_F(ShellFolders, ExistingFoldersAreAnsweredMissingOnesOnlyWhenMade) {
  const struct {
    int csidl;
    std::u16string path;
    std::string posix;
  } cases[] = {
      {CSIDL_PERSONAL, u"C:\\Users\\alice\\Documents", "Users/alice/Documents"},
      {CSIDL_COMMON_DOCUMENTS, u"C:\\Users\\Public\\Documents", "Users/Public/Documents"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.posix);
    std::u16string path;
    // S_FALSE also passes SUCCEEDED, so a caller has to compare with S_OK to know that the folder
    // exists.
    EXPECT_EQ(Folder(c.csidl, path), S_FALSE);
    EXPECT_EQ(path, u"");
    EXPECT_FALSE(std::filesystem::exists(root_.c_drive(c.posix)));
    EXPECT_EQ(Folder(c.csidl | CSIDL_FLAG_CREATE, path), S_OK);
    EXPECT_EQ(path, c.path);
    EXPECT_TRUE(std::filesystem::is_directory(root_.c_drive(c.posix)));
    // The call before made the folder, so it is now answered without the create flag.
    EXPECT_EQ(Folder(c.csidl, path, SHGFP_TYPE_DEFAULT), S_OK);
    EXPECT_EQ(path, c.path);
  }
}

TEST_F(ShellFolders, FoldersFollowTheWindowsDriveAndTheUser) {
  std::filesystem::create_directories(root_.c_drive("Users/bob/Documents"));
  qvtest::SetUserName(u"bob");
  std::u16string path;
  EXPECT_EQ(Folder(CSIDL_PERSONAL, path), S_OK);
  EXPECT_EQ(path, u"C:\\Users\\bob\\Documents");
  // Only the drive matters here: D:\Windows moves the shared documents to D:\Users\Public.
  qvtest::SetWindowsDirectory(u"D:\\Windows");
  EXPECT_EQ(Folder(CSIDL_COMMON_DOCUMENTS | CSIDL_FLAG_CREATE, path), S_OK);
  EXPECT_EQ(path, u"D:\\Users\\Public\\Documents");
  EXPECT_TRUE(std::filesystem::is_directory(root_.path() + "/d/Users/Public/Documents"));
}

TEST_F(ShellFolders, UnknownFoldersFlagsAndTokensAreRefused) {
  std::u16string path;
  EXPECT_EQ(Folder(0x0010 /* the desktop folder */, path), E_INVALIDARG);
  EXPECT_EQ(path, u"");
  EXPECT_EQ(Folder(CSIDL_PERSONAL, path, 7), E_INVALIDARG);
  EXPECT_EQ(Folder(CSIDL_PERSONAL, path, SHGFP_TYPE_CURRENT, reinterpret_cast<HANDLE>(0x44)), E_INVALIDARG);
  // Called directly because Folder always supplies a buffer.
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, nullptr), E_INVALIDARG);
}

}  // namespace
