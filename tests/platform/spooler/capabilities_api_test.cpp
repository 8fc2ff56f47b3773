// DeviceCapabilitiesW hands the call to the dispatcher the host installed
// and answers -1 with a reason when there is none or no printer is named.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <win/windows.h>

#include "platform/src/spooler/capabilities_dispatch.h"

namespace {

// Keeps its own copy of the device name, but only the addresses of the output buffer and the
// DEVMODEW. The tests compare those addresses, which shows that the caller's own pointers came
// through.
struct Call {
  std::u16string device;
  WORD capability = 0;
  LPWSTR output = nullptr;
  const DEVMODEW* devmode = nullptr;
};

class RecordingDispatcher : public qvplat::spooler::CapabilitiesDispatcher {
 public:
  explicit RecordingDispatcher(Call& last) : last_(last) {}
  // 42 cannot be mistaken for the -1 of a refused call, so seeing it proves the answer came from
  // here.
  int Answer(const std::u16string& device, WORD capability, LPWSTR output, const DEVMODEW* devmode) override {
    last_ = {device, capability, output, devmode};
    return 42;
  }

 private:
  // Refers to the test's own Call, so the record stays readable after the dispatcher has been
  // handed over as a shared_ptr.
  Call& last_;
};

class DeviceCapabilitiesApi : public testing::Test {
 protected:
  // The installed dispatcher outlives a test body, so it is removed here; otherwise the next test
  // would start with it in place.
  void TearDown() override { qvplat::spooler::InstallCapabilitiesDispatcher(nullptr); }

  static int Ask(LPCWSTR device, WORD capability = 2, LPWSTR output = nullptr, const DEVMODEW* devmode = nullptr) {
    // Clears the last error first, so a reason read afterwards can only come from this call.
    SetLastError(ERROR_SUCCESS);
    return DeviceCapabilitiesW(device, nullptr, capability, output, devmode);
  }
};

TEST_F(DeviceCapabilitiesApi, WithoutADispatcherOrAPrinterNameTheAnswerIsMinusOneWithTheReason) {
  // The second row lacks both a dispatcher and a name and expects ERROR_INVALID_PARAMETER: the
  // missing name outranks the missing dispatcher.
  const struct {
    bool installed;
    LPCWSTR device;
    DWORD error;
  } cases[] = {
      {false, u"Office", ERROR_NOT_SUPPORTED},
      {false, nullptr, ERROR_INVALID_PARAMETER},
      {true, nullptr, ERROR_INVALID_PARAMETER},
      {true, u"", ERROR_INVALID_PARAMETER},
  };
  // Shared by all rows, so the check after the loop covers both rows that had a dispatcher
  // installed.
  Call last;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.installed << " " << (c.device ? "named" : "null"));
    qvplat::spooler::InstallCapabilitiesDispatcher(c.installed ? std::make_shared<RecordingDispatcher>(last) : nullptr);
    EXPECT_EQ(Ask(c.device), -1);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_TRUE(last.device.empty()) << "the dispatcher is never asked without a printer name";
}

TEST_F(DeviceCapabilitiesApi, TheInstalledDispatcherGetsTheCallUnchangedUntilItIsRemoved) {
  Call last;
  qvplat::spooler::InstallCapabilitiesDispatcher(std::make_shared<RecordingDispatcher>(last));
  WCHAR output[64] = {};
  DEVMODEW devmode{};
  EXPECT_EQ(Ask(u"Office", 16, output, &devmode), 42);
  EXPECT_EQ(last.device, u"Office");
  EXPECT_EQ(last.capability, 16);
  EXPECT_EQ(last.output, output);
  EXPECT_EQ(last.devmode, &devmode);

  qvplat::spooler::InstallCapabilitiesDispatcher(nullptr);
  EXPECT_EQ(Ask(u"Office"), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

}  // namespace
