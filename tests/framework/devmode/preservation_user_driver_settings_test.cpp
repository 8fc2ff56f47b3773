// The device-option store: the newer of the printer's and the user's
// package wins, and values carry over by keyword when the description
// changes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/printer_data.h"
#include "framework/base/settings_kind.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/description/device_description_plugin_bin.h"
#include "framework/devmode/stores/printer_driver_settings.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "support/sample_printer.h"

namespace {

namespace Kind = Qvpf::SettingsKind;
// The same sub-key name is used in the printer's data and in the user's registry, and each of the
// two holds its own UpdateTime there.
constexpr char16_t kDeviceOptionsKey[] = u"DriverSettings\\DeviceOptions";

// Saves and loads the option set of a sample printer. Save and Loaded each make a new set, so a
// value can pass from one to the other only through the stores.
class DeviceOptions : public testing::Test {
 protected:
  // Needs machine_ to be built already, which its place before description_ in the member list
  // ensures.
  DeviceOptions() : description_(Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine_.printer())) {}

  std::unique_ptr<Qvpf::CPrinterDriverSettings> MakeSet() {
    return std::make_unique<Qvpf::CPrinterDriverSettings>(description_.get(), machine_.printer(), nullptr);
  }
  void Save(const char* finisher, DWORD kind) {
    const auto set = MakeSet();
    ASSERT_EQ(set->SetValueText(nullptr, 0, "Finisher", finisher), S_OK);
    set->Save(machine_.printer(), kind);
  }
  // The text pointer comes from the set, and the returned string copies it before the set is
  // destroyed.
  std::string Loaded(DWORD kind = Kind::kDevmode) {
    const auto set = MakeSet();
    set->Load(machine_.printer(), kind);
    LPCSTR text = nullptr;
    return SUCCEEDED(set->GetValueText(nullptr, 0, "Finisher", &text)) ? text : "<none>";
  }
  // The time starts zeroed, so a year of 0 means that nothing was read.
  SYSTEMTIME PrinterTime() {
    SYSTEMTIME time{};
    DWORD size = sizeof time;
    Qvpf::GetPrinterDataBytes(machine_.printer(), kDeviceOptionsKey, u"UpdateTime", &time, size);
    return time;
  }
  // Changes the user's time stamp alone; the user's package stays as Save wrote it.
  void SetUserTime(SYSTEMTIME time) {
    ASSERT_TRUE(Qvpf::SetPrinterUserBinaryBuffer(machine_.printer(), kDeviceOptionsKey, u"UpdateTime",
                                                 reinterpret_cast<const BYTE*>(&time), sizeof time));
  }

  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<Qvpf::CDeviceDescription_PlugIn_bin> description_;
};

// The two saves leave different finishers in the two copies, so the loaded value tells which copy
// won: BFinisher for the user's, CFinisher for the printer's.
TEST_F(DeviceOptions, TheUsersCopyWinsOnlyWhenStrictlyLater) {
  Save("BFinisher", Kind::kDevmode);        // both copies
  Save("CFinisher", Kind::kDeviceOptions);  // the printer's copy only
  const SYSTEMTIME printer = PrinterTime();
  // A zero time would make the comparisons below meaningless.
  ASSERT_NE(printer.wYear, 0);
  SYSTEMTIME later = printer;
  // Milliseconds run from 0 to 999. For 417 the user's time becomes 418 and BFinisher is expected;
  // for 999 the step goes down to 998, laterIsLater is false, and the row falls back to equal
  // times and CFinisher.
  later.wMilliseconds = static_cast<WORD>(printer.wMilliseconds == 999 ? 998 : printer.wMilliseconds + 1);
  const bool laterIsLater = later.wMilliseconds > printer.wMilliseconds;
  const struct {
    const char* when;
    SYSTEMTIME user;
    std::string expected;
  } cases[] = {
      {"the same time", printer, "CFinisher"},
      {"one millisecond later", laterIsLater ? later : printer, laterIsLater ? "BFinisher" : "CFinisher"},
      {"no user time", SYSTEMTIME{}, "CFinisher"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    SetUserTime(c.user);
    EXPECT_EQ(Loaded(), c.expected);
  }
}

// Covers three effects of loading for a driver upgrade: the value is carried over, the package
// under the older name is removed, and the stored identity is brought up to date.
TEST_F(DeviceOptions, ValuesCarryOverWhenTheDescriptionChanges) {
  Save("BFinisher", Kind::kDeviceOptions);
  const BYTE legacy[] = {1, 2, 3};
  ASSERT_TRUE(
      Qvpf::SetPrinterDataBytes(machine_.printer(), kDeviceOptionsKey, u"PackageData_DeviceOptions", legacy, 3));
  // A description of another identity finds the values by keyword.
  description_->SetIdentity(description_->GetIdentity() + 1);
  // Loaded builds its set from the same description_, so it meets the changed identity while the
  // stored data still belongs to the previous one.
  EXPECT_EQ(Loaded(Kind::kDriverUpgrade), "BFinisher");
  std::vector<BYTE> bytes;
  EXPECT_FALSE(Qvpf::GetPrinterDataBinary(machine_.printer(), kDeviceOptionsKey, u"PackageData_DeviceOptions", bytes));
  DWORD identity = 0;
  // The identity is kept at the top of the printer's data, not under the device-options key.
  ASSERT_TRUE(Qvpf::GetPrinterDataDword(machine_.printer(), u"", u"FeatureDataCache_ID", identity));
  EXPECT_EQ(identity, description_->GetIdentity());
}

// Three bytes replace the stored package. They must not be copied into the option set, and
// BFinisher must not reappear.
TEST_F(DeviceOptions, APackageOfAnotherSizeIsNotTaken) {
  Save("BFinisher", Kind::kDeviceOptions);
  const std::vector<BYTE> shorter(3, 0);
  ASSERT_TRUE(
      Qvpf::SetPrinterDataBinary(machine_.printer(), kDeviceOptionsKey, u"PackageData_DeviceOptions_Ex", shorter));
  // Value by value: nothing under the key, so the description's default.
  EXPECT_EQ(Loaded(Kind::kDriverUpgrade), "None");
}

}  // namespace
