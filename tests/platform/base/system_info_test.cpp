// Names of the user and the machine, version and locale queries.
#include <gtest/gtest.h>

#include <string>

#include <win/testing.h>
#include <win/windows.h>

namespace {

// Sets a user name, computer name, version or locale through qvtest and checks what the Windows
// queries answer. The name tests take the size argument from too small to large enough, and the
// version tests go from plain reads through condition masks to whole comparisons. The fixture's
// reset after each test drops the settings so that none leaks into the next.
class SystemInfo : public ::testing::Test {
 protected:
  void TearDown() override { qvtest::Reset(); }
};

TEST_F(SystemInfo, UserNameUsesTheLengthProtocol) {
  qvtest::SetUserName(u"bob");
  // Three characters hold the name but not its NUL, so the call fails and reports 4.
  DWORD size = 3;
  WCHAR buffer[8];
  EXPECT_FALSE(GetUserNameW(buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 4u);
  // A null buffer with size 0 asks for the length alone.
  size = 0;
  EXPECT_FALSE(GetUserNameW(nullptr, &size));
  EXPECT_EQ(size, 4u);
  size = 8;
  ASSERT_TRUE(GetUserNameW(buffer, &size));
  EXPECT_EQ(size, 4u);  // with the NUL
  EXPECT_EQ(std::u16string(buffer), u"bob");
}

TEST_F(SystemInfo, ComputerNameUsesItsOwnLengthProtocol) {
  qvtest::SetComputerName(u"HOST1");
  WCHAR buffer[MAX_COMPUTERNAME_LENGTH + 1];
  // HOST1 has five characters, so a size of 5 leaves no room for the NUL; the error code is not
  // the one GetUserNameW gives.
  DWORD size = 5;
  EXPECT_FALSE(GetComputerNameW(buffer, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(size, 6u);
  size = MAX_COMPUTERNAME_LENGTH + 1;
  ASSERT_TRUE(GetComputerNameW(buffer, &size));
  EXPECT_EQ(size, 5u);  // without the NUL
  EXPECT_EQ(std::u16string(buffer), u"HOST1");
}

TEST_F(SystemInfo, VersionIsTheConfiguredOne) {
  qvtest::SetOsVersion(6, 1, 7601);
  OSVERSIONINFOEXW ex{};
  // The size field tells the call which of the two structures it was given, so it must be set
  // first.
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.dwBuildNumber, 7601u);
  EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  EXPECT_EQ(ex.dwOSVersionInfoSize, sizeof ex);
  OSVERSIONINFOW plain{};
  plain.dwOSVersionInfoSize = sizeof plain;
  ASSERT_TRUE(GetVersionExW(&plain));
  EXPECT_EQ(plain.dwMajorVersion, 6u);
  // 100 is the size of neither structure.
  plain.dwOSVersionInfoSize = 100;
  EXPECT_FALSE(GetVersionExW(&plain));
  qvtest::Reset();
  plain.dwOSVersionInfoSize = sizeof plain;
  GetVersionExW(&plain);
  EXPECT_EQ(plain.dwMajorVersion, 10u);
  EXPECT_EQ(plain.dwMinorVersion, 0u);
}

TEST_F(SystemInfo, ConditionMaskHasTheWindowsLayout) {
  // A type's condition takes three bits at three times its bit index. VER_MAJORVERSION is bit 1,
  // so VER_GREATER_EQUAL (3) becomes 3 << 3 = 0x18; VER_MINORVERSION is bit 0 and stays 3;
  // VER_SERVICEPACKMAJOR is bit 5, hence 1 << 15.
  EXPECT_EQ(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), 0x18u);
  EXPECT_EQ(VerSetConditionMask(0, VER_MINORVERSION, VER_GREATER_EQUAL), 0x3u);
  EXPECT_EQ(VerSetConditionMask(0, VER_SERVICEPACKMAJOR, VER_EQUAL), 1u << 15);
  ULONGLONG mask = 0;
  // The macro updates the mask in place: 0x18 | 0x3 = 0x1B.
  VER_SET_CONDITION(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  VER_SET_CONDITION(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  EXPECT_EQ(mask, 0x1Bu);
}

TEST_F(SystemInfo, VerifyComparesMajorAndMinorAsOneVersion) {
  const struct {
    DWORD system_major, system_minor, major, minor;
    BYTE condition;
    bool holds;
  } cases[] = {
      {10, 0, 6, 1, VER_GREATER_EQUAL, true},  // 10.0 >= 6.1 although 0 < 1
      {6, 1, 6, 1, VER_GREATER_EQUAL, true},  {6, 0, 6, 1, VER_GREATER_EQUAL, false},
      {5, 9, 6, 1, VER_GREATER_EQUAL, false}, {6, 1, 6, 1, VER_EQUAL, true},
      {6, 2, 6, 1, VER_GREATER, true},        {6, 1, 6, 1, VER_LESS, false},
      {6, 0, 10, 0, VER_LESS_EQUAL, true},
  };
  for (const auto& c : cases) {
    qvtest::SetOsVersion(c.system_major, c.system_minor, 1);
    OSVERSIONINFOEXW want{};
    want.dwOSVersionInfoSize = sizeof want;
    want.dwMajorVersion = c.major;
    want.dwMinorVersion = c.minor;
    ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, c.condition);
    // The major numbers decide unless they are equal: 5.9 fails against 6.1 although 9 > 1, and
    // 6.0 fails on the minor number. The build of 1 is not in the type mask and plays no part.
    mask = VerSetConditionMask(mask, VER_MINORVERSION, c.condition);
    const BOOL holds = VerifyVersionInfoW(&want, VER_MAJORVERSION | VER_MINORVERSION, mask);
    EXPECT_EQ(holds != FALSE, c.holds) << c.system_major << "." << c.system_minor << " vs " << c.major << "." << c.minor
                                       << " condition " << int(c.condition);
    if (!holds) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OLD_WIN_VERSION));
    }
  }
}

TEST_F(SystemInfo, LocaleQueriesAnswerTheConfiguredLocale) {
  qvtest::SetLocale(0x0411);
  EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
  EXPECT_EQ(GetSystemDefaultLCID(), 0x0411u);
  EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
  EXPECT_EQ(GetUserDefaultUILanguage(), 0x0411);
  // The low ten bits hold the primary language and the rest the sublanguage: 0x0411 & 0x3FF =
  // 0x11, and (0x01 << 10) | 0x09 = 0x0409.
  EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), 0x11);
  EXPECT_EQ(MAKELANGID(0x09, 0x01), 0x0409);
}

}  // namespace
