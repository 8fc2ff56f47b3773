// The read-back of installed options over the sample printer, through the
// host's stand-in device-configuration module that the sample printer's
// install puts into the driver folder: the module's answers come from the
// answer file of the test's machine root, and its calls are logged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../host/sample_sheet.h"
#include "framework/model/device_model_mgr.h"
#include "ui/dialogs/device_readback_escape.h"
#include "ui/host/adc_infomation_control.h"

namespace {

using Qvpf::AdcResults;
using Qvpf::CADCInfomationControl;

class AdcReadback : public qvtest::SampleSheet {
 protected:
  // The base class is built first, so machine_ already has its root when the log path is made from
  // it. The variable has to be set before a reader opens the module, or the calls would not reach
  // this log.
  AdcReadback() : log_(machine_.root().path() + "/devicecfg.log") { setenv("QV_DEVICECFG_LOG", log_.c_str(), 1); }
  // The environment belongs to the whole process, so the variable must not outlive the root its
  // path points into.
  ~AdcReadback() override { unsetenv("QV_DEVICECFG_LOG"); }

  // Replaces the whole answer file, so nothing from an earlier case remains. The stream is a
  // temporary, closed at the end of its statement, which puts the text on disk before a reader can
  // run.
  void Answers(const std::string& text) {
    const std::string folder = machine_.root().c_drive("ProgramData/QV");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/DeviceConfiguration.txt") << text;
    // Removing the log makes Calls() show only what follows these answers; it is no error if there
    // is no log yet.
    std::filesystem::remove(log_);
  }
  // One entry for each logged line, in call order. A log that was never written gives an empty
  // list, so back() may be used only after a read that reached the module.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    std::ifstream file(log_);
    for (std::string line; std::getline(file, line);) calls.push_back(line);
    return calls;
  }
  // The options one read-back finds for the installable-option list.
  AdcResults Mapped(const std::string& answers) {
    // The address and community name come first, so a case lists only the answers its rule needs,
    // each ended by a newline.
    Answers("String _QVZADC_NetworkAddress=10.0.0.7\nString _QVZADC_CommunityName=public\n" + answers);
    CADCInfomationControl reader(nullptr, &data());
    std::string address;
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
    // After a failed read the results are still returned, and the caller's comparison reports on
    // them too.
    EXPECT_EQ(reader.ReadDeviceConfiguration(3, address), 0u);
    return reader.GetResults();
  }

  const std::string log_;
};

// One answer file, one setting and the option it maps to (nullptr: the
// setting is left out of the results).
struct MappingCase {
  const char* answers;
  const char* setting;
  const char* expected;
};

// Keeps apart a setting that is left out and one mapped to an option such as "None": the first
// must have no entry at all. A missing entry is reported without touching the end iterator, and
// the remaining cases still run.
void ExpectMapped(const AdcResults& results, const MappingCase& c) {
  const auto found = results.find(c.setting);
  if (c.expected == nullptr) {
    EXPECT_EQ(found, results.end()) << c.setting << " from " << c.answers;
  } else if (found == results.end()) {
    ADD_FAILURE() << c.setting << " missing, from " << c.answers;
  } else {
    EXPECT_EQ(found->second, c.expected) << c.setting << " from " << c.answers;
  }
}

// Both answers that a mode 1 read requires. The text ends in a newline so that further answer
// lines can be appended directly.
constexpr char kAddressAnswers[] = "String _QVZADC_NetworkAddress=10.0.0.7\nString _QVZADC_CommunityName=public\n";

// Compares the whole log, so an extra call, a missing one or a changed order fails. The modes
// share the opening, the attributes and the selection; after that mode 1 asks for address and
// community name, mode 2 for the address only, and mode 3 for neither.
TEST_F(AdcReadback, EachModeSendsItsAttributesAndClosesTheDeviceOnce) {
  const struct {
    unsigned short mode;
    const char* stored;
    std::vector<std::string> calls;
  } cases[] = {
      {1,
       "",
       {"OpenDevice", "SetAttribute _QVZADC_LangId 1033", "SetAttribute _QVZADC_Mode 1",
        "SetAttribute _QVZADC_CommunityName", "SelectDevice FILE: QV Color MFP 5500",
        "GetValueString _QVZADC_NetworkAddress", "GetValueString _QVZADC_CommunityName", "CloseDevice"}},
      {2,
       "",
       {"OpenDevice", "SetAttribute _QVZADC_LangId 1033", "SetAttribute _QVZADC_Mode 2",
        "SetAttribute _QVZADC_CommunityName", "SelectDevice FILE: QV Color MFP 5500",
        "GetValueString _QVZADC_NetworkAddress", "CloseDevice"}},
      {3,
       "",
       {"OpenDevice", "SetAttribute _QVZADC_LangId 1033", "SetAttribute _QVZADC_Mode 3",
        "SetAttribute _QVZADC_CommunityName", "SelectDevice FILE: QV Color MFP 5500", "CloseDevice"}},
  };
  for (const auto& c : cases) {
    Answers(kAddressAnswers);
    // Written anew for each mode, so a round does not depend on what the one before left in the
    // setting.
    Set("NetworkAddress", c.stored);
    CADCInfomationControl reader(nullptr, &data());
    // A value that neither outcome produces: it shows that mode 3 really writes the empty stored
    // address instead of leaving the caller's string alone.
    std::string address = "untouched";
    const DWORD result = reader.ReadDeviceConfiguration(c.mode, address);
    EXPECT_EQ(result, 0u) << "mode " << c.mode;
    EXPECT_EQ(Calls(), c.calls) << "mode " << c.mode;
    EXPECT_EQ(address, c.mode == 3 ? "" : "10.0.0.7") << "mode 3 answers the stored address";
  }
}

TEST_F(AdcReadback, TheStoredAddressIsSentToTryOnlyInModesTwoAndThree) {
  for (const unsigned short mode : {1, 2}) {
    Answers(kAddressAnswers);
    // An address no device answers at: only the attributes matter here.
    Set("NetworkAddress", "192.0.2.1:1");
    CADCInfomationControl reader(nullptr, &data());
    std::string address;
    reader.ReadDeviceConfiguration(mode, address);
    const std::vector<std::string> calls = Calls();
    // Looks for the exact attribute line anywhere in the log; the other calls are covered by the
    // test of the whole sequence.
    const bool sent =
        std::find(calls.begin(), calls.end(), "SetAttribute _QVZADC_EWSTryAddress 192.0.2.1:1") != calls.end();
    EXPECT_EQ(sent, mode == 2) << "mode " << mode << ": " << ::testing::PrintToString(calls);
  }
}

// Every case answers FinisherType=2, which maps to BFinisher, so the outcome code alone decides
// whether the option changes. Code 8 still turns bidirectional communication on, while code 5
// turns it off, and neither touches the finisher.
TEST_F(AdcReadback, TheOutcomeOfAReadIsRecordedByItsCode) {
  const struct {
    const char* select;
    DWORD result;
    const char* bidi;
    const char* caps;
    const char* finisher;
  } cases[] = {
      {"0", 0, "On", "On", "BFinisher"},
      {"8", 8, "On", "Off", "None"},  // a reservation of the module: read, but no option changes
      {"5", 5, "Off", "Off", "None"},
  };
  for (const auto& c : cases) {
    Answers(std::string(kAddressAnswers) + "Select=" + c.select + "\nInteger FinisherType=2\n");
    // The first case leaves BFinisher and "On" behind. Without these resets the failing cases
    // would see those values and could not show that they change nothing.
    Set("Finisher", "None");
    Set("CapsPapersChanged", "Off");
    Set("NetworkAddress", "");
    CADCInfomationControl reader(nullptr, &data());
    std::string address;
    EXPECT_EQ(reader.RefreshFromDevice(address), c.result) << c.select;
    EXPECT_EQ(Current("BiDirectionalCommunication"), c.bidi) << c.select;
    EXPECT_EQ(Current("CapsPapersChanged"), c.caps) << c.select;
    EXPECT_EQ(Current("Finisher"), c.finisher) << c.select;
    std::u16string text;
    // The text divides the codes differently from the communication setting: only 0 gives the
    // success text, so code 8 pairs "On" with the text for a failed read.
    data().GetCurrentOptionW("ADCResult", text);
    EXPECT_EQ(text,
              c.result == 0 ? u"The printer information was read." : u"The printer information could not be read.");
  }
}

TEST_F(AdcReadback, AFailedSelectionKeepsTheStoredAddress) {
  Answers(std::string(kAddressAnswers) + "Select=5\n");
  // The module finds its device through the answer file only while no
  // address is stored; the failure must not empty the address either way.
  Set("NetworkAddress", "");
  // One reader serves both reads, first with no stored address and then with one.
  CADCInfomationControl reader(nullptr, &data());
  std::string address;
  EXPECT_EQ(reader.ReadDeviceConfiguration(1, address), 5u);
  EXPECT_EQ(Current("NetworkAddress"), "");
  Set("NetworkAddress", "192.0.2.1:1");
  // Only failure is asked for here: with an address stored, the outcome no longer comes from the
  // answer file's Select line, so its 5 cannot be expected.
  EXPECT_NE(reader.ReadDeviceConfiguration(1, address), 0u);
  EXPECT_EQ(Current("NetworkAddress"), "192.0.2.1:1");
}

// Uses mode 1, the mode that asks for both strings. The two long cases hold 256 and 32 characters,
// which leave no room for a terminator in buffers of those sizes, and the last one is readable but
// not a valid device address.
TEST_F(AdcReadback, UnreadableOrUnboundedAddressAnswersFailTheReadBack) {
  const struct {
    const char* why;
    std::string answers;
  } cases[] = {
      {"no address", "String _QVZADC_CommunityName=public\n"},
      {"no community name", "String _QVZADC_NetworkAddress=10.0.0.7\n"},
      {"an address that fills its buffer",
       "String _QVZADC_NetworkAddress=" + std::string(256, 'a') + "\nString _QVZADC_CommunityName=public\n"},
      {"a community name that fills its buffer",
       "String _QVZADC_NetworkAddress=10.0.0.7\nString _QVZADC_CommunityName=" + std::string(32, 'c') + "\n"},
      {"an address with a path", "String _QVZADC_NetworkAddress=10.0.0.7/x\nString _QVZADC_CommunityName=public\n"},
  };
  for (const auto& c : cases) {
    // A usable finisher answer goes with every bad one, so a finisher that stays "None" shows that
    // a failed read applies nothing.
    Answers(c.answers + "Integer FinisherType=2\n");
    Set("NetworkAddress", "");
    Set("Finisher", "None");
    CADCInfomationControl reader(nullptr, &data());
    std::string address = "kept";
    EXPECT_EQ(reader.ReadDeviceConfiguration(1, address), 1u) << c.why;
    // The caller's string is written only on success; on failure it keeps what it held before the
    // call.
    EXPECT_EQ(address, "kept") << c.why;
    EXPECT_EQ(Current("NetworkAddress"), "") << c.why;
    EXPECT_EQ(Current("Finisher"), "None") << c.why;
    // The device is open by the time the strings are read, so the failing path must close it as
    // well, and as its last call.
    EXPECT_EQ(Calls().back(), "CloseDevice") << c.why;
  }
}

// The refused texts are an empty one, a path, a space, an unclosed bracket and a port above 65535.
// Each gives 1, and the community name passed along must not replace the stored one even though it
// is well formed itself.
TEST_F(AdcReadback, TheEscapeReadKeepsTheCommunityNameAndRefusesBadAddresses) {
  Set("CommunityName", "mine");
  Set("NetworkAddress", "");
  CADCInfomationControl reader(nullptr, &data());
  for (const char* refused : {"", "10.0.0.7/admin", "host name", "[::1", "10.0.0.7:99999"})
    EXPECT_EQ(reader.ReadDeviceConfigurationAt(refused, "other"), 1u) << refused;
  EXPECT_EQ(Current("CommunityName"), "mine");
  EXPECT_EQ(Current("NetworkAddress"), "");
}

TEST_F(AdcReadback, TheEscapesReadBackRunsOverTheEscapesOwnSettings) {
  // The escape takes the concrete manager, while data() may hand out another type of it; the
  // assertion stops the test before a null pointer is dereferenced.
  auto* manager = dynamic_cast<Qvpf::CDeviceModelMgr*>(data().GetDeviceModelMgr());
  ASSERT_NE(manager, nullptr);
  Set("CommunityName", "mine");
  Set("NetworkAddress", "10.0.0.1");
  // A device that does not answer: the module's code, the settings kept.
  EXPECT_EQ(Qvpf::ReadDeviceConfigurationForEscape(*manager, "192.0.2.1:1", "other"), 2u);
  // 1 marks an address refused as text, as opposed to the 2 for a well-formed address where
  // nothing answers.
  EXPECT_EQ(Qvpf::ReadDeviceConfigurationForEscape(*manager, "no host", "other"), 1u);
  EXPECT_EQ(Current("CommunityName"), "mine");
  EXPECT_EQ(Current("NetworkAddress"), "10.0.0.1");
}

// An IPv6 literal needs its brackets, because a bare "::1" could not be told from a host followed
// by a port. Ports run from 1 to 65535, so 0 and 65536 are the nearest values refused, and an
// empty label as in "a..b" spoils a host name.
TEST(DeviceAddress, OnlyHostsAndLiteralsWithAnOptionalPortAreValid) {
  for (const char* valid : {"10.0.0.7", "10.0.0.7:161", "[fe80::1]", "[::1]:1161", "printer.example.com", "p-1:80"})
    EXPECT_TRUE(Qvpf::IsValidDeviceAddress(valid)) << valid;
  for (const char* invalid : {"", "10.0.0.7/x", "a b", "[::1", "::1", "host:0", "host:65536", "..", "a..b",
                              "10.0.0.7\\share", "http://10.0.0.7"})
    EXPECT_FALSE(Qvpf::IsValidDeviceAddress(invalid)) << invalid;
  EXPECT_FALSE(Qvpf::IsValidDeviceAddress(std::string(256, 'a')));
}

// Some rules combine answers: holes 2 and 3 give "2_3_Holes", but with FinisherType=4 the same two
// give "3_Holes". An answer without an option of its own may map to "None", as type 3 does, or be
// left out, as 512 MB is.
TEST_F(AdcReadback, TheOptionRulesMapTheDevicesAnswers) {
  const MappingCase cases[] = {
      {"", "HolePunchingSettings", "None"},
      {"Boolean FinisherPunchHole2=1\nBoolean FinisherPunchHole3=1\n", "HolePunchingSettings", "2_3_Holes"},
      {"Boolean FinisherPunchHole2=1\nBoolean FinisherPunchHole3=1\nInteger FinisherType=4\n", "HolePunchingSettings",
       "3_Holes"},
      {"Boolean FinisherPunchHole2=1\nBoolean FinisherPunchHole4=1\n", "HolePunchingSettings", "2_4_Holes"},
      {"Integer FinisherType=4\n", "Finisher", "CFinisher"},
      {"Integer FinisherType=3\n", "Finisher", "None"},
      {"", "Finisher", nullptr},
      {"Boolean InTrayEx2HCF=1\n", "TrayComposition", "4TrayHC"},
      {"Boolean InTrayEx2=1\n", "TrayComposition", "3Tray"},
      {"Boolean InTrayEx1=1\n", "TrayComposition", "2Tray"},
      {"", "TrayComposition", "2Tray"},  // the description's default
      {"Integer MemorySizeInMByte=2048\n", "InstalledMemory", "2048MB"},
      {"Integer MemorySizeInMByte=512\n", "InstalledMemory", nullptr},
      {"Boolean HardDisk=0\n", "HardDisk", "False"},
      {"", "HardDisk", nullptr},
  };
  for (const MappingCase& c : cases) ExpectMapped(Mapped(c.answers), c);
}

// The cases sit on both sides of the tolerance. 297989 by 210994 is A4 turned, with each side 1000
// micrometres over, and still matches; 210995 is 1001 over 209994 and becomes a custom size. A
// zero dimension gives "*Undefined".
TEST_F(AdcReadback, TraysAreMatchedToSizesWithinToleranceAndTheSixthIsTraySeven) {
  const struct {
    const char* first;  // the first tray's two dimensions
    const char* size;
    const char* direction;
  } cases[] = {
      // The sample's A4 is 209994 by 296989 micrometres.
      {"209994,296989", "A4", "LEF"},
      {"297989,210994", "A4", "SEF"},
      {"210995,296989", "*Size:210995,296989", "LEF"},
      {"0,297000", "*Undefined", "LEF"},
  };
  for (const char* composition : {"2Tray", "4TrayHC"}) {
    for (const auto& c : cases) {
      // The fifth record is never asked for; the sixth is tray 7 in both
      // layouts.
      Answers(std::string(kAddressAnswers) + "Tray=" + c.first + ",stationery,white\n" +
              "Tray=1,1,x,x\nTray=1,1,x,x\nTray=1,1,x,x\nTray=1,1,x,x\nTray=279400,215900,recycled,blue\n");
      Set("TrayComposition", composition);
      Set("NetworkAddress", "");
      CADCInfomationControl reader(nullptr, &data());
      std::string address;
      // Fatal, since after a failed read the settings below would still be those of the previous
      // round.
      ASSERT_EQ(reader.ReadDeviceConfiguration(3, address), 0u);
      EXPECT_EQ(Current("PaperSize_Tray1"), c.size) << c.first;
      EXPECT_EQ(Current("PaperDirection_Tray1"), c.direction) << c.first;
      EXPECT_EQ(Current("PaperType_Tray1"), "Plain") << c.first;
      // The sixth record's 279400 by 215900 micrometres is Letter, which none of the other records
      // holds, so this value can only have come from there.
      EXPECT_EQ(Current("PaperSize_Tray7"), "Letter") << composition;
    }
  }
}

// A reader that maps a list of its own while the device is open, so that
// the rules of settings the sample model lacks are seen too.
class MappingProbe : public CADCInfomationControl {
 public:
  MappingProbe(Qvpf::CDataMgr* dataMgr, std::vector<std::string> keywords)
      : CADCInfomationControl(nullptr, dataMgr), keywords_(std::move(keywords)) {}
  // Replaces only the choice of settings: the list goes to the base class's own
  // ApplyInstallableOptions(), so the rules under test are the real ones. It runs within
  // ReadDeviceConfiguration(), and GetResults() then holds what was mapped.
  bool UpdateInstallableOptions() override {
    ApplyInstallableOptions(keywords_);
    return true;
  }

 private:
  std::vector<std::string> keywords_;
};

// Numbers too long for their option are left out, not shortened: a booklet limit of 50 gives
// "MaxBookletNum_50", but 1000 gives no entry, where a cut to three digits would have stored 100.
// Negative values, unlisted codes, a mailbox number with a leading zero and unknown settings are
// left out too.
TEST_F(AdcReadback, TheRulesOfEverySettingGiveTheirOptionsAndStoreNoCutNumbers) {
  const MappingCase cases[] = {
      {"", "HCFTray", "None"},
      {"Boolean InTrayHCF2=1\nBoolean InTrayHCFA3=1\n", "HCFTray", "HCF2"},
      {"Boolean OffsetCatch=1\n", "OffsetCatchTray", "False"},  // the finisher unreadable
      {"Boolean OffsetCatch=1\nBoolean Finisher=0\n", "OffsetCatchTray", "True"},
      {"Integer MonopolyMailboxBin=5\n", "PermissionMailbox1", "False"},
      {"Integer MonopolyMailboxBin=5\n", "PermissionMailbox2", "True"},
      {"Integer MonopolyMailboxBin=5\n", "PermissionMailbox3", "False"},
      {"Integer MonopolyMailboxBin=5\n", "PermissionMailbox10", "True"},
      {"Integer MonopolyMailboxBin=5\n", "PermissionMailbox01", nullptr},
      {"Integer FinisherBookletImpression=50\n", "MaxBookletNumber", "MaxBookletNum_50"},
      {"Integer FinisherBookletImpression=1000\n", "MaxBookletNumber", nullptr},
      {"Integer FinisherBookletImpression=-1\n", "MaxBookletNumber", nullptr},
      {"Integer MinPasswordLength=12\n", "MinDigitPasscode", "12"},
      {"Integer MinPasswordLength=100\n", "MinDigitPasscode", nullptr},
      {"Integer PaperSizeGroupSetting=2\n", "RegionalPaperSetting", "Inch"},
      {"Integer PaperSizeGroupSetting=6\n", "RegionalPaperSetting", nullptr},
      {"Integer UserPromptSetting=7\n", "SelectAccountingID", "Both"},
      {"Integer PaperSize8KSetting=1\n", "SwitchPaperSize", "Taiwan"},
      {"Integer FAXMaxSpeedDial=999\n", "PhonebookExpansion", "True"},
      {"Integer FAXType=1\n", "FaxKit2", "False"},
      {"Integer UseEnvelopeAsPaperType=1\n", "EnvelopeFuser", "True"},
      {"Integer FinisherType=5\nBoolean FinisherFolder=1\n", "TriFoldOutputTray", "True"},
      {"Integer FinisherType=5\n", "Finisher", "DFinisher"},
      {"", "UnknownSetting", nullptr},
  };
  for (const auto& c : cases) {
    Answers(std::string(kAddressAnswers) + c.answers);
    Set("NetworkAddress", "");
    // A new probe for each case, mapping just the one setting, so no result of an earlier case can
    // answer for it.
    MappingProbe probe(&data(), {c.setting});
    std::string address;
    ASSERT_EQ(probe.ReadDeviceConfiguration(3, address), 0u) << c.setting;
    ExpectMapped(probe.GetResults(), c);
  }
}

}  // namespace
