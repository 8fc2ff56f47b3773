// Windows paths onto the machine root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <win/testing.h>
#include <win/windows.h>

#include "platform/src/files/path_map.h"
#include "support/machine_root.h"

namespace {

using qvplat::ToPosixPath;
using qvplat::ToWindowsPath;

// The Z: form of an ASCII machine path.
std::u16string OnZ(const std::string& posix) {
  std::u16string out = u"Z:";
  for (char c : posix) out.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  return out;
}

class PathMap : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.c_drive("Program Files/Qv Driver"));
    std::ofstream(root_.c_drive("Program Files/Qv Driver/Model.CFG")) << "x";
  }
  qvtest::TempMachineRoot root_;
};

TEST_F(PathMap, MapsDrivesAndNormalisesComponents) {
  const std::string c = root_.c_drive();
  const struct {
    const char16_t* windows;
    std::string posix;
  } cases[] = {
      {u"C:\\Windows\\Temp", c + "/Windows/Temp"},
      {u"c:/Windows/Temp/", c + "/Windows/Temp"},
      {u"C:\\", c},
      {u"C:", c},
      {u"C:\\Windows\\.\\Temp\\..\\System32\\x.dll", c + "/Windows/System32/x.dll"},
      {u"C:\\..\\..\\etc\\passwd", c + "/etc/passwd"},  // ".." stops at the drive root
      {u"C:\\\\Windows\\\\\\Temp", c + "/Windows/Temp"},
      {u"D:\\data", root_.path() + "/d/data"},
      {u"Z:\\srv\\models\\a.dxd", "/srv/models/a.dxd"},
      {u"z:\\", "/"},
  };
  for (const auto& k : cases) EXPECT_EQ(ToPosixPath(k.windows).value_or("<none>"), k.posix);
}

TEST_F(PathMap, MatchesMissingNamesWithoutRegardToCase) {
  const std::string c = root_.c_drive();
  EXPECT_EQ(ToPosixPath(u"C:\\PROGRAM FILES\\qv driver\\model.cfg"), c + "/Program Files/Qv Driver/Model.CFG");
  // A missing component keeps the case given, and so does everything below it.
  EXPECT_EQ(ToPosixPath(u"C:\\program files\\New\\Sub"), c + "/Program Files/New/Sub");
  std::ofstream(root_.c_drive("Program Files/Qv Driver/model.cfg")) << "y";
  EXPECT_EQ(ToPosixPath(u"C:\\Program Files\\Qv Driver\\model.cfg"), c + "/Program Files/Qv Driver/model.cfg")
      << "an exact name wins";
  EXPECT_EQ(ToPosixPath(u"C:\\Program Files\\Qv Driver\\MODEL.cfg"), c + "/Program Files/Qv Driver/Model.CFG")
      << "of several matches the first in byte order";
}

TEST_F(PathMap, RefusesWhatNamesNoDriveOrAnInvalidName) {
  const struct {
    const char16_t* windows;
    DWORD error;
  } cases[] = {
      {u"relative\\x", ERROR_PATH_NOT_FOUND},
      {u"\\rooted", ERROR_PATH_NOT_FOUND},
      {u"C:drive-relative", ERROR_PATH_NOT_FOUND},
      {u"\\\\server\\share\\x", ERROR_PATH_NOT_FOUND},
      {u"", ERROR_PATH_NOT_FOUND},
      {u"C:\\a<b", ERROR_INVALID_NAME},
      {u"C:\\a\\b:stream", ERROR_INVALID_NAME},
      {u"C:\\*.dxd", ERROR_INVALID_NAME},
      {u"C:\\a\x01", ERROR_INVALID_NAME},
  };
  for (const auto& k : cases) {
    DWORD error = 0;
    EXPECT_FALSE(ToPosixPath(k.windows, &error).has_value()) << std::u16string_view(k.windows).size();
    EXPECT_EQ(error, k.error);
  }
  qvtest::Reset();  // no machine root: only Z: exists
  EXPECT_FALSE(ToPosixPath(u"C:\\Windows").has_value());
  EXPECT_EQ(ToPosixPath(u"Z:\\tmp"), "/tmp");
}

TEST_F(PathMap, WindowsFormOfMachinePaths) {
  EXPECT_EQ(ToWindowsPath(root_.c_drive("Windows/Temp")), u"C:\\Windows\\Temp");
  EXPECT_EQ(ToWindowsPath(root_.path() + "/d"), u"D:\\");
  EXPECT_EQ(ToWindowsPath(root_.path() + "/registry.db"), OnZ(root_.path() + "/registry.db"));
  EXPECT_EQ(ToWindowsPath("/srv/models/"), u"Z:\\srv\\models");
  EXPECT_EQ(ToWindowsPath("/"), u"Z:\\");
  const std::u16string back = ToWindowsPath(root_.c_drive("Program Files/Qv Driver/Model.CFG"));
  EXPECT_EQ(ToPosixPath(back), root_.c_drive("Program Files/Qv Driver/Model.CFG"));
}

}  // namespace
