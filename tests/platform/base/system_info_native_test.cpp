// The processor facts of GetNativeSystemInfo and GetSystemInfo.
#include <gtest/gtest.h>

#include <cstddef>

#include <win/testing.h>
#include <win/windows.h>

namespace {

// Checks that the system info calls report an x64 machine by default and whichever architecture a
// test sets. The assertion here pins three field offsets at compile time, and the fixture resets
// the platform after each test so that a set architecture does not reach the next one.
static_assert(offsetof(SYSTEM_INFO, dwPageSize) == 4 && offsetof(SYSTEM_INFO, dwNumberOfProcessors) == 32 &&
              offsetof(SYSTEM_INFO, wProcessorLevel) == 44);

class NativeSystemInfo : public ::testing::Test {
 protected:
  void TearDown() override { qvtest::Reset(); }
};

TEST_F(NativeSystemInfo, ArchitectureIsAmd64UnlessATestSetsIt) {
  SYSTEM_INFO info{};
  GetNativeSystemInfo(&info);
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
  EXPECT_EQ(info.dwProcessorType, 8664u);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
  EXPECT_GT(info.dwPageSize, 0u);
  EXPECT_NE(info.dwActiveProcessorMask, 0u);
  for (WORD architecture : {WORD{PROCESSOR_ARCHITECTURE_INTEL}, WORD{PROCESSOR_ARCHITECTURE_ARM64}}) {
    qvtest::SetProcessorArchitecture(architecture);
    // GetSystemInfo is expected to name the same architecture as the native call, with no separate
    // answer for emulation.
    SYSTEM_INFO native{}, emulated{};
    GetNativeSystemInfo(&native);
    GetSystemInfo(&emulated);
    EXPECT_EQ(native.wProcessorArchitecture, architecture);
    EXPECT_EQ(emulated.wProcessorArchitecture, architecture);
  }
  GetNativeSystemInfo(nullptr);  // no crash
}

}  // namespace
