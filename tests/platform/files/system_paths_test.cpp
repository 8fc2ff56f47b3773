// The temporary, Windows and system folders, temporary names and full paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <win/testing.h>
#include <win/windows.h>

#include "support/machine_root.h"

namespace {

// Checks the calls that report system folders, make temporary file names and complete paths, each
// inside a temporary machine root. Many checks rest on one size rule: a call that fits returns the
// length without the NUL, and one that does not returns the size needed with it. Results are
// UTF-16, so the tests narrow them character by character, which suits only ASCII text, before
// matching patterns or looking for the file on the host.
std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// <folder>\<prefix><1 to 4 upper-case hex digits>.tmp
bool IsTempName(const std::string& name, const std::string& folder_and_prefix) {
  // The 5 stands for at least one digit plus ".tmp". This check must come first, since a shorter
  // name would make the length computed for hex wrap around.
  if (name.rfind(folder_and_prefix, 0) != 0 || name.size() < folder_and_prefix.size() + 5) return false;
  if (name.substr(name.size() - 4) != ".tmp") return false;
  const std::string hex = name.substr(folder_and_prefix.size(), name.size() - 4 - folder_and_prefix.size());
  return hex.size() <= 4 && hex.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

class SystemPaths : public ::testing::Test {
 protected:
  qvtest::TempMachineRoot root_;
};

TEST_F(SystemPaths, TempPathEndsInABackslashAndUsesTheSizeProtocol) {
  WCHAR buffer[MAX_PATH];
  ASSERT_EQ(GetTempPathW(MAX_PATH, buffer), 16u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\Temp\\");
  EXPECT_EQ(GetTempPathW(16, buffer), 17u) << "too small: the size with the NUL";
  EXPECT_EQ(GetTempPathW(17, buffer), 16u);
  SetEnvironmentVariableW(u"TMP", u"C:\\Users\\me\\AppData\\Local\\Temp");
  GetTempPathW(MAX_PATH, buffer);
  EXPECT_EQ(std::u16string(buffer), u"C:\\Users\\me\\AppData\\Local\\Temp\\");
  // TMP has to be removed before TEMP is tried.
  SetEnvironmentVariableW(u"TMP", nullptr);
  // The value is normalised as well: the slashes turn, the single dot vanishes, and x is cancelled
  // by the double dot.
  SetEnvironmentVariableW(u"TEMP", u"D:/tmp/./x/..");
  GetTempPathW(MAX_PATH, buffer);
  EXPECT_EQ(std::u16string(buffer), u"D:\\tmp\\");
}

TEST_F(SystemPaths, WindowsAndSystemFoldersFollowTheSetting) {
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryW(buffer, MAX_PATH), 10u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\Windows");
  EXPECT_EQ(GetSystemDirectoryW(buffer, MAX_PATH), 19u);
  EXPECT_EQ(std::u16string(buffer), u"C:\\Windows\\System32");
  // C:\Windows has 10 characters, so a buffer of 10 is one short.
  EXPECT_EQ(GetWindowsDirectoryW(buffer, 10), 11u);
  qvtest::SetWindowsDirectory(u"D:\\WINNT");
  GetWindowsDirectoryW(buffer, MAX_PATH);
  EXPECT_EQ(std::u16string(buffer), u"D:\\WINNT");
  GetSystemDirectoryW(buffer, MAX_PATH);
  EXPECT_EQ(std::u16string(buffer), u"D:\\WINNT\\System32");
  GetTempPathW(MAX_PATH, buffer);
  EXPECT_EQ(std::u16string(buffer), u"D:\\WINNT\\Temp\\");
}

TEST_F(SystemPaths, TempFileNameWithNumberZeroCreatesAUniqueFile) {
  WCHAR first[MAX_PATH], second[MAX_PATH];
  // Only three letters of the prefix are used, so DXDX and DXD give the same pattern, and the
  // folder works with or without its last backslash. The two calls therefore compete for the same
  // names.
  const UINT a = GetTempFileNameW(u"C:\\Windows\\Temp\\", u"DXDX", 0, first);
  const UINT b = GetTempFileNameW(u"C:\\Windows\\Temp", u"DXD", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(std::u16string(first), std::u16string(second));
  EXPECT_TRUE(IsTempName(Narrow(first), "C:\\Windows\\Temp\\DXD")) << Narrow(first);
  EXPECT_TRUE(IsTempName(Narrow(second), "C:\\Windows\\Temp\\DXD")) << Narrow(second);
  const std::string name = Narrow(first).substr(std::string("C:\\Windows\\Temp\\").size());
  EXPECT_TRUE(std::filesystem::is_regular_file(root_.c_drive("Windows/Temp/" + name)));
  EXPECT_EQ(std::filesystem::file_size(root_.c_drive("Windows/Temp/" + name)), 0u);
}

TEST_F(SystemPaths, TempFileNameWithANumberOnlyNamesTheFile) {
  WCHAR name[MAX_PATH];
  // Only the low 16 bits of the number count: 0x12ABC becomes 0x2ABC. A number other than zero
  // creates no file.
  EXPECT_EQ(GetTempFileNameW(u"C:\\Windows\\Temp", u"qv", 0x12ABC, name), 0x2ABCu);
  EXPECT_EQ(std::u16string(name), u"C:\\Windows\\Temp\\qv2ABC.tmp");
  EXPECT_FALSE(std::filesystem::exists(root_.c_drive("Windows/Temp/qv2ABC.tmp")));
  EXPECT_EQ(GetTempFileNameW(u"C:\\nowhere", u"qv", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  // The folder has 253 characters, and \qv1.tmp adds 8, which makes 261 and exceeds MAX_PATH of
  // 260.
  const std::u16string long_folder = u"C:\\" + std::u16string(250, u'x');
  EXPECT_EQ(GetTempFileNameW(long_folder.c_str(), u"qv", 1, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
}

TEST_F(SystemPaths, FullPathNameNormalises) {
  // The letter case of the drive is kept, repeated separators collapse, and a path that ends in a
  // separator has no file part.
  const struct {
    const char16_t* name;
    const char16_t* full;
    const char16_t* file_part;
  } cases[] = {
      {u"C:\\Windows\\..\\Temp\\.\\a.txt", u"C:\\Temp\\a.txt", u"a.txt"},
      {u"c:/x//y/", u"c:\\x\\y\\", nullptr},
      {u"C:", u"C:\\", nullptr},
      {u"C:\\..\\..", u"C:\\", nullptr},
      {u"C:rel\\f", u"C:\\rel\\f", u"f"},
  };
  for (const auto& c : cases) {
    WCHAR buffer[MAX_PATH];
    // Starts out non-null, so a null afterwards shows that the call stored it.
    LPWSTR part = buffer;
    const DWORD n = GetFullPathNameW(c.name, MAX_PATH, buffer, &part);
    EXPECT_EQ(std::u16string(buffer, n), c.full);
    if (c.file_part) {
      EXPECT_EQ(std::u16string(part ? part : u"<null>"), c.file_part);
    } else {
      EXPECT_EQ(part, nullptr);
    }
  }
  WCHAR small[4];
  // C:\abc needs 6 characters and the NUL.
  EXPECT_EQ(GetFullPathNameW(u"C:\\abc", 4, small, nullptr), 7u);
  // A relative name is completed from the working folder, in its Z: form.
  WCHAR buffer[MAX_PATH * 4];
  const DWORD n = GetFullPathNameW(u"rel.txt", MAX_PATH * 4, buffer, nullptr);
  const std::string expected = "Z:" + (std::filesystem::current_path() / "rel.txt").string();
  std::string got = Narrow(std::u16string_view(buffer, n));
  // The host path uses forward slashes, so the result is turned to match.
  for (auto& ch : got)
    if (ch == '\\') ch = '/';
  EXPECT_EQ(got, expected);
}

}  // namespace
