/*
 * Checks the version functions on the built string module and on damaged copies of it. The good
 * path asks for the size, fetches the block and queries values inside it; the other tests compare
 * the error codes left by files that have no usable version. The damaged copies are made by
 * overwriting one length word in the file's bytes, so their offsets depend on the layout of the
 * version header.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <win/windows.h>

#include "platform/modules/resource_test_util.h"

namespace {

std::vector<BYTE> VersionBlock(const std::u16string& file) {
  // Starts at a nonzero value so that the check below proves the call clears it.
  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> block(size);
  // An empty result stands for failure; the error code is left for the caller's message.
  if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return {};
  return block;
}

TEST(VersionInfo, ReadsTheStringModulesVersion) {
  const std::vector<BYTE> block = VersionBlock(qvtest::OnZ(qvtest::BuiltModule("qvstr.res")));
  ASSERT_FALSE(block.empty()) << GetLastError();
  // Queries answer with pointers into the block, so it has to outlive each use of value.
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed.dwStrucVersion, VS_FFI_STRUCVERSION);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0u);
  EXPECT_EQ(fixed.dwFileType, 2u);  // a library

  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  WORD translation[2];
  std::memcpy(translation, value, sizeof translation);
  EXPECT_EQ(translation[0], 0x0409);
  // 1200 is 0x04B0, so language and code page together spell the key 040904B0 used next.
  EXPECT_EQ(translation[1], 1200);

  // Keys are found without regard to case; a text's length counts its NUL.
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904B0\\fileversion", &value, &length));
  // Seven characters and the NUL.
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"1.0.0.0");

  for (const char16_t* missing : {u"\\StringFileInfo\\04090000\\FileVersion", u"\\Nothing", u"\\VarFileInfo\\Other"})
    EXPECT_FALSE(VerQueryValueW(block.data(), missing, &value, &length));
}

TEST(VersionInfo, ReportsWhyThereIsNone) {
  const std::u16string strings = qvtest::OnZ(qvtest::BuiltModule("qvstr.res"));
  const DWORD size = GetFileVersionInfoSizeW(strings.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> small(size - 1);
  EXPECT_FALSE(GetFileVersionInfoW(strings.c_str(), 0, size - 1, small.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  const qvtest::ResourceFolder folder;
  const struct {
    std::u16string file;
    DWORD error;
  } cases[] = {
      {qvtest::OnZ(qvtest::FixtureModule("sample.res")), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {folder.PathOf("missing.res"), ERROR_FILE_NOT_FOUND},
      {folder.Write("text.txt", {'t', 'e', 'x', 't'}), ERROR_RESOURCE_DATA_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // Cleared so that a code left by the previous case cannot satisfy the check.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetFileVersionInfoSizeW(c.file.c_str(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST(VersionInfo, RefusesBlocksThatRunPastThemselves) {
  // The compiler's block with one child made longer than its parent, then
  // with the root made longer than the resource.
  const std::vector<BYTE> file = qvtest::ReadBytes(qvtest::BuiltModule("qvstr.res"));
  const std::u16string key = u"VS_VERSION_INFO";
  const auto at = std::search(file.begin(), file.end(), reinterpret_cast<const BYTE*>(key.data()),
                              reinterpret_cast<const BYTE*>(key.data() + key.size()));
  ASSERT_NE(at, file.end());
  // Steps back over the three words before the key, to the root's length word.
  const size_t root = static_cast<size_t>(at - file.begin()) - 6;
  // The header takes 6 bytes and the key 32 with its NUL; 38 is padded to 40. The fixed
  // information adds 52, so the child starts 92 bytes after the root.
  const size_t first_child = root + 40 + 52;  // header, key and padding, fixed information
  const qvtest::ResourceFolder folder;
  // 0xFFF0 reaches far past the data, while 5 is less than the 6-byte header itself.
  for (const auto& [offset, value] : {std::pair<size_t, WORD>{first_child, 0xFFF0}, {root, 0xFFF0}, {root, 5}}) {
    // A fresh copy each time, so that one length is wrong per file.
    std::vector<BYTE> bad = file;
    std::memcpy(bad.data() + offset, &value, 2);
    const std::u16string path = folder.Write("bad.res", bad);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetFileVersionInfoSizeW(path.c_str(), nullptr), 0u) << offset << " " << value;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT));
  }
}

}  // namespace
