// The short form of a path: this machine keeps no 8.3 names, so an
// existing path answers itself, by the size protocol; a missing one fails.
#include <gtest/gtest.h>

#include <string>

#include <win/windows.h>

#include "support/machine_root.h"

namespace {

TEST(ShortPathName, AnExistingPathIsItsOwnShortForm) {
  qvtest::TempMachineRoot root;
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Long Folder Name", nullptr));
  const std::u16string path = u"C:\\Long Folder Name";
  WCHAR buffer[MAX_PATH] = {};
  EXPECT_EQ(GetShortPathNameW(path.c_str(), buffer, MAX_PATH), path.size());
  EXPECT_EQ(std::u16string(buffer), path);
  WCHAR small[4] = {u'k', 0, 0, 0};
  EXPECT_EQ(GetShortPathNameW(path.c_str(), small, 4), path.size() + 1) << "the size needed";
  EXPECT_EQ(small[0], u'k') << "a buffer too small is left alone";
}

TEST(ShortPathName, AMissingPathFailsWithItsError) {
  qvtest::TempMachineRoot root;
  WCHAR buffer[MAX_PATH] = {};
  EXPECT_EQ(GetShortPathNameW(u"C:\\missing.qvf", buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetShortPathNameW(u"C:\\no\\such\\file", buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetShortPathNameW(nullptr, buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
