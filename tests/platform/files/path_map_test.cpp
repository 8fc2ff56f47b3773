// Windows paths onto the machine root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <win/testing.h>
#include <win/windows.h>

#include "platform/src/files/path_map.h"
#include "support/machine_root.h"

namespace {

using qvplat::DosDeviceName;
using qvplat::ToPosixPath;
using qvplat::ToWindowsPath;

// The Z: form of an ASCII machine path.
std::u16string OnZ(const std::string& posix) {
  // The whole machine path follows the drive letter, so "/a/b" becomes "Z:\a\b".
  std::u16string out = u"Z:";
  for (char c : posix) out.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  return out;
}

// Gives each test its own machine root with a folder and a file in mixed case. The tests turn
// Windows paths into POSIX paths and back through the mapping functions, and in places call
// CreateFileW to see that the same rules reach the file API.
class PathMap : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.c_drive("Program Files/Qv Driver"));
    // The mixed case of Model.CFG lets a lookup show whether it returns the spelling on disk or
    // the one it was given.
    std::ofstream(root_.c_drive("Program Files/Qv Driver/Model.CFG")) << "x";
  }
  qvtest::TempMachineRoot root_;
};

TEST_F(PathMap, MapsDrivesAndNormalisesComponents) {
  const std::string c = root_.c_drive();
  // C: and D: lie in the folders "c" and "d" of the machine root, while Z: is the root of the real
  // file system. "." and ".." are resolved in the text before mapping: \Windows\.\Temp\..\System32
  // becomes /Windows/System32. Repeated and trailing separators vanish.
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
  // From here two names differ only in case, so the lookup has to choose between them.
  std::ofstream(root_.c_drive("Program Files/Qv Driver/model.cfg")) << "y";
  EXPECT_EQ(ToPosixPath(u"C:\\Program Files\\Qv Driver\\model.cfg"), c + "/Program Files/Qv Driver/model.cfg")
      << "an exact name wins";
  // MODEL.cfg matches neither name exactly. Model.CFG wins because "M" (0x4D) sorts before "m"
  // (0x6D), which keeps the choice independent of the order in which the directory is read.
  EXPECT_EQ(ToPosixPath(u"C:\\Program Files\\Qv Driver\\MODEL.cfg"), c + "/Program Files/Qv Driver/Model.CFG")
      << "of several matches the first in byte order";
}

TEST_F(PathMap, RefusesWhatNamesNoDriveOrAnInvalidName) {
  // Two kinds of refusal: a path that is not absolute on a drive gives "path not found", while a
  // forbidden character, a stream name, a wildcard or a control character gives "invalid name".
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
    // Cleared for each row, so a code left by the previous row cannot pass for this one.
    DWORD error = 0;
    EXPECT_FALSE(ToPosixPath(k.windows, &error).has_value()) << std::u16string_view(k.windows).size();
    EXPECT_EQ(error, k.error);
  }
  // Comes last because it drops the machine root that the rows above depend on.
  qvtest::Reset();  // no machine root: only Z: exists
  EXPECT_FALSE(ToPosixPath(u"C:\\Windows").has_value());
  EXPECT_EQ(ToPosixPath(u"Z:\\tmp"), "/tmp");
}

TEST_F(PathMap, MachineRootIsKeptAbsoluteAndNormalised) {
  const std::filesystem::path here = std::filesystem::current_path();
  // Computed from the current folder, so it is only correct until that folder changes.
  const std::string relative = std::filesystem::relative(root_.path(), here).string();
  // The added "/c/../" leads back to the same folder, but text that kept it would not match a
  // normalised path when mapping back to Windows form.
  qvtest::SetMachineRoot(relative + "/c/../");
  // If the root were stored as a relative path, it would now resolve from "/" and miss the
  // temporary folder.
  std::filesystem::current_path("/");
  const auto mapped = ToPosixPath(u"C:\\Windows");
  const std::u16string back = ToWindowsPath(root_.c_drive("Windows"));
  // The results are already stored, so the working folder is restored before they are checked and
  // later tests start where they expect.
  std::filesystem::current_path(here);
  EXPECT_EQ(mapped, root_.c_drive("Windows"));
  EXPECT_EQ(back, u"C:\\Windows");
}

TEST_F(PathMap, TrailingDotsAndSpacesGoAsWin32DropsThem) {
  const std::string c = root_.c_drive();
  // A middle component loses one single trailing dot: "dir." becomes "dir", but "a.." and "..."
  // stay. The last component loses all its trailing dots and spaces, so "file.txt. . " ends as
  // "file.txt" and "..." disappears completely.
  const struct {
    const char16_t* windows;
    std::string posix;
  } cases[] = {
      {u"C:\\dir.\\file.txt. . ", c + "/dir/file.txt"},
      {u"C:\\dir\\name  ", c + "/dir/name"},
      {u"C:\\dir \\x", c + "/dir /x"},  // only the last component loses its spaces
      {u"C:\\a..\\b", c + "/a../b"},
      {u"C:\\...\\b", c + "/.../b"},
      {u"C:\\dir\\...", c + "/dir"},
      {u"C:\\dir\\.. ", c + "/dir"},                     // no name of dots and spaces only is left to mean ".."
      {u"\\\\?\\C:\\dir.\\name. ", c + "/dir./name. "},  // the literal form keeps every name
  };
  for (const auto& k : cases) EXPECT_EQ(ToPosixPath(k.windows).value_or("<none>"), k.posix) << k.posix;
}

TEST_F(PathMap, LongPathsNeedTheLiteralForm) {
  const std::u16string folder = u"C:\\" + std::u16string(200, u'd') + u"\\";
  // MAX_PATH is 260 and includes the terminating zero, so 259 characters are the most allowed. The
  // folder takes 3 + 200 + 1 = 204, which leaves 55 for the name.
  const std::u16string longest = folder + std::u16string(MAX_PATH - 1 - folder.size(), u'f');
  EXPECT_EQ(ToPosixPath(longest), root_.c_drive(std::string(200, 'd') + "/" + std::string(55, 'f')));
  DWORD error = 0;
  EXPECT_FALSE(ToPosixPath(longest + u"f", &error).has_value());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  // The file call must report the same reason, not a general "not found".
  EXPECT_EQ(CreateFileW((longest + u"f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));

  const std::u16string literal = u"\\\\?\\" + folder + std::u16string(100, u'f');
  EXPECT_EQ(ToPosixPath(literal), root_.c_drive(std::string(200, 'd') + "/" + std::string(100, 'f')));
  // The literal form is taken as written: ".", ".." and "/" are not resolved or converted, so they
  // count as invalid names instead.
  for (const char16_t* refused : {u"\\\\?\\C:\\a\\..\\b", u"\\\\?\\C:\\a\\.\\b", u"\\\\?\\C:\\a/b"}) {
    EXPECT_FALSE(ToPosixPath(refused, &error).has_value());
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_NAME));
  }
}

TEST_F(PathMap, DeviceNamesNameDevicesNotFiles) {
  const struct {
    const char16_t* windows;
    std::optional<std::u16string> device;
  } cases[] = {
      {u"C:\\x\\CON", u"CON"},
      {u"nul.txt", u"NUL"},
      {u"C:\\x\\Nul .txt", u"NUL"},
      {u"C:\\x\\aux.", u"AUX"},
      {u"C:\\x\\com1", u"COM1"},
      {u"LPT9.log", u"LPT9"},
      {u"C:\\x\\COM\u00B9", u"COM\u00B9"},
      {u"C:\\x\\conout$", u"CONOUT$"},
      {u"C:\\x\\COM0", std::nullopt},
      {u"C:\\x\\CONSOLE", std::nullopt},
      {u"C:\\con\\x.txt", std::nullopt},
      {u"C:\\x\\nul\\", std::nullopt},
      {u"\\\\?\\C:\\x\\nul", std::nullopt},
  };
  for (const auto& k : cases) EXPECT_EQ(DosDeviceName(k.windows), k.device);

  // Even with a real con.txt on disk the Windows name must not reach it, because the name means
  // the device.
  std::ofstream(root_.c_drive("con.txt")) << "a file of that name";
  DWORD error = 0;
  EXPECT_FALSE(ToPosixPath(u"C:\\con.txt", &error).has_value());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(CreateFileW(u"C:\\COM1", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // NUL takes every write and reads as empty, under any disposition.
  HANDLE nul = CreateFileW(u"C:\\out\\nul.prn", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(nul, INVALID_HANDLE_VALUE);
  // The odd starting value proves that WriteFile stores the count itself.
  DWORD done = 99;
  EXPECT_TRUE(WriteFile(nul, "data", 4, &done, nullptr));
  EXPECT_EQ(done, 4u);
  char buffer[4];
  // Reading succeeds with zero bytes, which is how the end of a file is reported; the four bytes
  // just written do not come back.
  EXPECT_TRUE(ReadFile(nul, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u);
  // The first handle is still open and shares nothing, so for an ordinary file this second open
  // would be a sharing violation.
  HANDLE again = CreateFileW(u"NUL", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_NE(again, INVALID_HANDLE_VALUE) << "a device keeps no share modes";
  CloseHandle(again);
  CloseHandle(nul);
  // The device was opened through C:\out, a folder that does not exist, and opening it must not
  // create one.
  EXPECT_FALSE(std::filesystem::exists(root_.c_drive("out")));
}

TEST_F(PathMap, WindowsFormOfMachinePaths) {
  EXPECT_EQ(ToWindowsPath(root_.c_drive("Windows/Temp")), u"C:\\Windows\\Temp");
  // A drive's own folder becomes the drive root and keeps its backslash, since "D:" alone would
  // not be a rooted path.
  EXPECT_EQ(ToWindowsPath(root_.path() + "/d"), u"D:\\");
  // This file lies beside the drive folders and belongs to none of them, so only the Z: form can
  // name it.
  EXPECT_EQ(ToWindowsPath(root_.path() + "/registry.db"), OnZ(root_.path() + "/registry.db"));
  // The trailing slash is dropped, except for "/" itself, which becomes the root of Z:.
  EXPECT_EQ(ToWindowsPath("/srv/models/"), u"Z:\\srv\\models");
  EXPECT_EQ(ToWindowsPath("/"), u"Z:\\");
  const std::u16string back = ToWindowsPath(root_.c_drive("Program Files/Qv Driver/Model.CFG"));
  // Mapping to Windows form and back must return the same path, spaces and case included.
  EXPECT_EQ(ToPosixPath(back), root_.c_drive("Program Files/Qv Driver/Model.CFG"));
}

}  // namespace
