// The device-configuration binding over a fake module whose device handles
// live inside it: a handle stays valid from open to close because the
// module stays loaded that long, and a missing module or entry gives the
// fixed answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_module_support.h"
#include "framework/jobcontrol/adc_module.h"
#include "support/machine_root.h"

namespace {

using namespace Qvpf;

// The same text in every test: the binding keeps the first path for the
// life of the process, and each test's machine root decides what it names.
constexpr char kModulePath[] = "C:\\Drv\\QVADC.dll";

// The module path is process-wide state, while the machine root and the call log are new for each
// test. A test therefore starts with the path set but no file behind it, and gets the module by
// calling InstallModule.
class AdcModule : public ::testing::Test {
 protected:
  // Holds in later tests too, because setting the path already kept succeeds again; a different
  // text here would fail every test after the first.
  void SetUp() override { ASSERT_TRUE(SetAdcModulePath(kModulePath)); }
  void InstallModule() { ASSERT_TRUE(jobcontrol_test::InstallFakeModule(QV_FAKE_ADC_MODULE, u"C:\\Drv\\QVADC.dll")); }

  // Declared before the log, so it is built first and destroyed last.
  qvtest::TempMachineRoot root_;
  jobcontrol_test::FakeModuleLog log_;
};

TEST_F(AdcModule, DeviceHandleStaysValidFromOpenToClose) {
  InstallModule();
  const AdcDevice device = AdcOpenDevice("10.0.0.9", "QV C5500", 0);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(AdcSetAttribute(device, "_QVZADC_LangId", "1041"), 0u);
  // The window handle needs more than 32 bits, so the logged 0x123456789a shows that it arrives
  // uncut. The answer 8 differs from the fixed 1 of a missing entry, so it has to come from the
  // module.
  EXPECT_EQ(AdcSelectDevice(device, reinterpret_cast<HWND>(0x123456789a), "FILE:", "QV C5500", "1.3.6"), 8u);
  LONG memory = 0;
  EXPECT_EQ(AdcGetValueInteger(device, "Memory", 2, &memory), 0u);
  EXPECT_EQ(memory, 514);
  char text[16] = {};
  EXPECT_EQ(AdcGetValueString(device, "Option", 3, text, sizeof text), 0u);
  EXPECT_STREQ(text, "Finisher 3");
  EXPECT_EQ(AdcCloseDevice(device), 0u);

  // One load and one unload surround all the calls. A binding that loaded the module for each call
  // would log more loads, and the handle, which lives inside the module, would not outlast the
  // open.
  const std::vector<std::string> expected = {"load",
                                             "OpenDevice 10.0.0.9 QV C5500 0",
                                             "SetAttribute _QVZADC_LangId 1041",
                                             "SelectDevice 0x123456789a FILE: QV C5500 1.3.6",
                                             "GetValueInteger Memory 2",
                                             "GetValueString Option 3 16",
                                             "CloseDevice 1",
                                             "unload"};
  EXPECT_EQ(log_.Calls(), expected) << "loaded once for the device's whole life";
}

TEST_F(AdcModule, MissingModuleOrEntryGivesFixedAnswers) {
  WORD flag = 0;
  SHORT count = 0;
  BYTE record[8] = {};
  LONG value = 0;
  char text[8] = {};
  // Passes one handle to the eight entry points other than open. Braced initializers run left to
  // right, so the close comes last.
  const auto others = [&](AdcDevice device) {
    return std::vector<DWORD>{AdcSelectDevice(device, nullptr, "", "", ""),
                              AdcSetAttribute(device, "_QVZADC_Mode", "1"),
                              AdcGetValueBoolean(device, "Duplex", 0, &flag),
                              AdcGetValueInteger(device, "Memory", 0, &value),
                              AdcGetValueString(device, "Option", 0, text, sizeof text),
                              AdcGetNumberOfInputTrayInfo(device, &count),
                              AdcGetInputTrayInfo(device, 0, record, sizeof record),
                              AdcCloseDevice(device)};
  };
  EXPECT_EQ(AdcOpenDevice("10.0.0.9", "QV C5500", 0), nullptr) << "no module in the folder";
  // The handle 1 is made up: with no module to receive it, each of the eight calls must answer 1.
  EXPECT_EQ(others(reinterpret_cast<AdcDevice>(1)), std::vector<DWORD>(8, 1u));

  InstallModule();
  // A device that the loaded module cannot open also gives null, and the next open must still
  // succeed.
  EXPECT_EQ(AdcOpenDevice("unreachable", "QV C5500", 0), nullptr);
  const AdcDevice device = AdcOpenDevice("10.0.0.9", "QV C5500", 0);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(AdcGetValueBoolean(device, "Duplex", 0, &flag), 1u) << "the module has no such entry";
  EXPECT_EQ(AdcGetNumberOfInputTrayInfo(device, &count), 1u);
  EXPECT_EQ(AdcGetInputTrayInfo(device, 0, record, sizeof record), 1u);
  EXPECT_EQ(AdcCloseDevice(device), 0u);
}

TEST(AdcModulePath, OnlyAnAbsolutePathWithoutParentStepsIsKept) {
  // These are refused whether or not an earlier test has already set the path: none of them equals
  // the kept text.
  for (const char* refused : {"QVADC.dll", "Drv\\QVADC.dll", "C:\\Drv\\..\\QVADC.dll", "C:\\Drv\\..", "C:\\Drv\\",
                              "C:/Drv/QVADC.dll", "\\\\server\\share\\QVADC.dll"})
    EXPECT_FALSE(SetAdcModulePath(refused)) << refused;
  EXPECT_FALSE(SetAdcModulePath(nullptr));
  // In a fresh process this sets the path; after the fixture's tests it repeats it. Both give
  // true, so the test does not depend on order.
  EXPECT_TRUE(SetAdcModulePath(kModulePath));
  EXPECT_TRUE(SetAdcModulePath(kModulePath)) << "the same path again";
  EXPECT_FALSE(SetAdcModulePath("C:\\Other\\QVADC.dll")) << "the first path stays";
  EXPECT_FALSE(SetAdcModulePath("c:\\drv\\qvadc.dll")) << "compared exactly";
}

}  // namespace
