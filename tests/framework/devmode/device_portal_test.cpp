// The accounting and job-owner settings: which keywords the portal holds and
// how they travel through "OEMJobAccountMode" and "OEMJobAccountInfo".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/base/printer_data.h"
#include "framework/devmode/stores/device_portal.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CDevicePortal;

// Exercises CDevicePortal as a keyword store that is filled by hand, saved to the sample printer's
// data and loaded back, or loaded from entries a test writes itself. The mode travels as a DWORD
// and the rest as a list of name=value strings: the two-way settings share one Flags number, while
// texts get entries under stored names, such as UserId for JobOwnerName_Admin. Loading lays what
// it finds over what the portal already holds, so several tests set values first and check which
// of them survive.
constexpr char16_t kMode[] = u"OEMJobAccountMode";
constexpr char16_t kInfo[] = u"OEMJobAccountInfo";

class DevicePortal : public testing::Test {
 protected:
  HANDLE printer() const { return machine_.printer(); }

  std::u16string Value(const CDevicePortal& portal, const std::u16string& keyword) const {
    std::u16string text = u"<none>";
    portal.GetValue(keyword, text);
    return text;
  }

  // Puts entries in the store without going through SaveAccountInfo and writes no mode value
  // beside them, so a load finds the list alone.
  void WriteInfo(const std::vector<std::u16string>& list) {
    ASSERT_TRUE(Qvpf::SetPrinterDataMultiSz(printer(), u"", kInfo, list));
  }

  qvtest::SamplePrinterMachine machine_;
};

TEST_F(DevicePortal, HoldsOnlyItsOwnKeywords) {
  CDevicePortal portal;
  std::u16string text;
  EXPECT_FALSE(portal.GetValue(u"AccountMode", text)) << "nothing held yet";
  EXPECT_TRUE(portal.SetValue(u"AccountMode", u"User"));
  EXPECT_TRUE(portal.SetValue(u"BillingIDPassword_Admin", u"c2VjcmV0"));
  EXPECT_FALSE(portal.SetValue(u"PaperSize", u"A4"));
  EXPECT_FALSE(portal.GetValue(u"PaperSize", text));
  EXPECT_FALSE(portal.SetValue(u"accountmode", u"User")) << "keywords are compared exactly";
  EXPECT_EQ(Value(portal, u"AccountMode"), u"User");
  EXPECT_EQ(Value(portal, u"BillingIDPassword_Admin"), u"c2VjcmV0");
}

TEST_F(DevicePortal, SavesModeFlagsAndHeldInformationInTableOrder) {
  CDevicePortal portal;
  portal.SetValue(u"AccountMode", u"User");
  portal.SetValue(u"AccountPopup_Admin", u"On");
  portal.SetValue(u"HideAccountID_Admin", u"True");
  portal.SetValue(u"HideJobOwnerName_Admin", u"False");
  portal.SetValue(u"BillingID_Admin", u"B-7");
  portal.SetValue(u"JobOwnerName_Admin", u"alice");
  ASSERT_TRUE(portal.SaveAccountInfo(printer()));

  // Starts at a number the save is not expected to write, so a stale 7 cannot pass for a stored
  // mode.
  DWORD mode = 7;
  ASSERT_TRUE(Qvpf::GetPrinterDataDword(printer(), u"", kMode, mode));
  EXPECT_EQ(mode, 1u);
  std::vector<std::u16string> list;
  ASSERT_TRUE(Qvpf::GetPrinterDataMultiSz(printer(), u"", kInfo, list));
  // 18 is 16 + 2: the popup and the hidden account ID are on and own those two bits, while the
  // setting held as False adds nothing. UserId comes before ChargeUserId although the billing ID
  // was set first. The outer parentheses keep the commas inside the braces from splitting the
  // macro's arguments.
  EXPECT_EQ(list, (std::vector<std::u16string>{u"Flags=18", u"UserId=alice", u"ChargeUserId=B-7"}));
}

TEST_F(DevicePortal, AnyModeButUserSavesZero) {
  // The cast gives the null entry the literals' pointer type, without which the list's type cannot
  // be deduced. Null stands for a portal that holds nothing, and "user" shows that case counts.
  // The passes share one printer, so each save has to overwrite the one before.
  for (const char16_t* held : {u"Administrator", u"user", static_cast<const char16_t*>(nullptr)}) {
    CDevicePortal portal;
    if (held) portal.SetValue(u"AccountMode", held);
    ASSERT_TRUE(portal.SaveAccountInfo(printer()));
    DWORD mode = 7;
    ASSERT_TRUE(Qvpf::GetPrinterDataDword(printer(), u"", kMode, mode));
    EXPECT_EQ(mode, 0u) << (held ? "held mode" : "no mode held");
    std::vector<std::u16string> list;
    ASSERT_TRUE(Qvpf::GetPrinterDataMultiSz(printer(), u"", kInfo, list));
    // The flag word is written even when no flag is held.
    EXPECT_EQ(list, std::vector<std::u16string>{u"Flags=0"});
  }
}

TEST_F(DevicePortal, SaveAndLoadRoundTrip) {
  CDevicePortal saved;
  saved.SetValue(u"AccountMode", u"User");
  saved.SetValue(u"SpecifyJobOwnerName_Admin", u"EnterName");
  saved.SetValue(u"DisplayPreviousAccountSettings_Admin", u"True");
  saved.SetValue(u"JobOwnerNamePassword_Admin", u"cHcx");
  saved.SetValue(u"AccountID_Admin", u"a=b");
  ASSERT_TRUE(saved.SaveAccountInfo(printer()));

  CDevicePortal loaded;
  ASSERT_TRUE(loaded.LoadAccountInfo(printer()));
  EXPECT_EQ(Value(loaded, u"AccountMode"), u"User");
  EXPECT_EQ(Value(loaded, u"SpecifyJobOwnerName_Admin"), u"EnterName");
  // Not set before the save, yet held after the load, because the flag word carries a clear bit
  // for it. The billing ID, also unset, has no entry and stays unheld.
  EXPECT_EQ(Value(loaded, u"AccountPopup_Admin"), u"Off");
  EXPECT_EQ(Value(loaded, u"DisplayPreviousAccountSettings_Admin"), u"True");
  EXPECT_EQ(Value(loaded, u"JobOwnerNamePassword_Admin"), u"cHcx") << "passed on as the store handed it";
  EXPECT_EQ(Value(loaded, u"AccountID_Admin"), u"a=b") << "split at the first '=' only";
  EXPECT_EQ(Value(loaded, u"BillingID_Admin"), u"<none>");
}

TEST_F(DevicePortal, LoadSetsEveryFlagFromTheFlagWord) {
  // 5 is 4 + 1, the bits of the two settings expected on below. The other three have clear bits
  // and are still set, to Off or False.
  WriteInfo({u"Flags=5"});
  CDevicePortal portal;
  portal.LoadAccountInfo(printer());
  EXPECT_EQ(Value(portal, u"SpecifyJobOwnerName_Admin"), u"EnterName");
  EXPECT_EQ(Value(portal, u"AccountPopup_Admin"), u"Off");
  EXPECT_EQ(Value(portal, u"DisplayPreviousAccountSettings_Admin"), u"True");
  EXPECT_EQ(Value(portal, u"HideJobOwnerName_Admin"), u"False");
  EXPECT_EQ(Value(portal, u"HideAccountID_Admin"), u"False");
}

TEST_F(DevicePortal, LoadSkipsMalformedAndUnknownEntries) {
  WriteInfo({u"UserId=", u"no equals sign", u"Colour=red", u"Flags=x9", u"ChargePassword=cA=="});
  CDevicePortal portal;
  portal.SetValue(u"AccountMode", u"User");
  portal.SetValue(u"AccountPopup_Admin", u"On");
  portal.LoadAccountInfo(printer());
  EXPECT_EQ(Value(portal, u"JobOwnerName_Admin"), u"") << "an empty value is a value";
  EXPECT_EQ(Value(portal, u"BillingIDPassword_Admin"), u"cA==");
  EXPECT_EQ(Value(portal, u"AccountPopup_Admin"), u"Off") << "a flag word without digits reads as 0";
  EXPECT_EQ(Value(portal, u"AccountMode"), u"User") << "no mode value: the held mode stays";
}

TEST_F(DevicePortal, MissingValuesLeaveHeldSettings) {
  CDevicePortal portal;
  portal.SetValue(u"AccountMode", u"User");
  portal.SetValue(u"HideAccountID_Admin", u"True");
  EXPECT_TRUE(portal.LoadAccountInfo(printer()));
  EXPECT_EQ(Value(portal, u"AccountMode"), u"User");
  EXPECT_EQ(Value(portal, u"HideAccountID_Admin"), u"True");

  // A held Administrator is saved as 0, so the 2 is written directly to see how it loads.
  ASSERT_TRUE(Qvpf::SetPrinterDataDword(printer(), u"", kMode, 2));
  portal.LoadAccountInfo(printer());
  EXPECT_EQ(Value(portal, u"AccountMode"), u"Administrator");
  EXPECT_EQ(Value(portal, u"HideAccountID_Admin"), u"True") << "no flags entry: flags stay";
}

}  // namespace
