// Version facts, the protected-mode check and the device capabilities the
// plug-in answers itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <win/testing.h>

#include "framework/base/system_queries.h"
#include "support/machine_root.h"

namespace {

// The version facts outlive a single test, so they are forgotten on both sides of each one.
class SystemQueries : public ::testing::Test {
 protected:
  void SetUp() override { Qvpf::ForgetSystemQueriesForTest(); }
  void TearDown() override { Qvpf::ForgetSystemQueriesForTest(); }
  qvtest::TempMachineRoot root_;
};

TEST_F(SystemQueries, VersionKinds) {
  struct Case {
    DWORD major, minor, kind;
  };
  // Kind 0 stands for an unknown version, such as 5.3 or 7.0. From 6 on the minor number makes no
  // difference in these rows: 6.3 has the kind of 6.0, and 11.2 that of 10.0.
  const std::vector<Case> cases = {{4, 0, 0}, {5, 0, 1}, {5, 1, 2},  {5, 2, 3},  {5, 3, 0},
                                   {6, 0, 4}, {6, 3, 4}, {10, 0, 5}, {11, 2, 5}, {7, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
    // Without this each row would be judged by answers kept from the rows before.
    Qvpf::ForgetSystemQueriesForTest();
    qvtest::SetOsVersion(c.major, c.minor, 1000);
    EXPECT_EQ(Qvpf::GetWindowsVersionKind(), c.kind);
  }
}

TEST_F(SystemQueries, VersionComparisons) {
  qvtest::SetOsVersion(6, 1, 7601);
  EXPECT_TRUE(Qvpf::IsOsVersionAtLeast(6, 1));
  EXPECT_TRUE(Qvpf::IsOsVersionAtLeast(6, 0));
  // The minor number counts only when the major ones are equal: 5.2 is below 6.1 although 2 > 1,
  // and 10.0 is above it although 0 < 1.
  EXPECT_TRUE(Qvpf::IsOsVersionAtLeast(5, 2));
  EXPECT_FALSE(Qvpf::IsOsVersionAtLeast(6, 2));
  EXPECT_FALSE(Qvpf::IsOsVersionAtLeast(10, 0));
}

TEST_F(SystemQueries, VersionFactsAreKeptAfterTheFirstAnswer) {
  qvtest::SetOsVersion(5, 1, 2600);
  EXPECT_FALSE(Qvpf::IsVistaOrLater());
  EXPECT_TRUE(Qvpf::IsXpOrLater());
  qvtest::SetOsVersion(10, 0, 19045);
  EXPECT_FALSE(Qvpf::IsVistaOrLater());
  // This question was not asked under 5.1, so it is answered from the new version, while the Vista
  // answer above stays as first given.
  EXPECT_EQ(Qvpf::GetWindowsVersionKind(), 5u);
  qvtest::SetOsVersion(12, 0, 1);  // the 10.0 test was kept true
  EXPECT_EQ(Qvpf::GetWindowsVersionKind(), 5u);
  Qvpf::ForgetSystemQueriesForTest();
  EXPECT_TRUE(Qvpf::IsVistaOrLater());
}

TEST_F(SystemQueries, ProtectedModeIsAbsentWithoutTheBrowserModule) {
  EXPECT_FALSE(Qvpf::IsProtectedModeProcess());
  // A file of that name that is no code module is absent too.
  std::filesystem::create_directories(root_.c_drive("Windows/System32"));
  std::ofstream(root_.c_drive("Windows/System32/ieframe.dll")) << "not a module";
  EXPECT_FALSE(Qvpf::IsProtectedModeProcess());
}

TEST_F(SystemQueries, DeviceCapabilitiesAnsweredByThePlugIn) {
  struct Case {
    WORD index;
    bool unidrv, postscript;
  };
  // Each row gives the index, then the answers with the second argument false and true. No index
  // is answered for PostScript alone; 0 and 0xFFFF stand for indexes outside the known range.
  const std::vector<Case> cases = {
      {1, false, false},  {2, true, true},        {3, true, true},   {4, true, false},  {5, true, false},
      {6, true, false},   {7, true, true},        {8, false, false}, {12, true, false}, {13, true, false},
      {14, false, false}, {15, true, false},      {16, true, true},  {17, true, false}, {22, true, true},
      {30, true, true},   {31, false, false},     {32, true, false}, {33, true, false}, {34, false, false},
      {0, false, false},  {0xFFFF, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Qvpf::ClassifyDeviceCapability(c.index, false), c.unidrv);
    EXPECT_EQ(Qvpf::ClassifyDeviceCapability(c.index, true), c.postscript);
  }
}

}  // namespace
