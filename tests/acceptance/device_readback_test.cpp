// Reading the installed options back from the printer as a person does it
// in the printer properties: Configuration, Device Information, Get
// Information from Printer. The driver's device-configuration module (the
// host's stand-in in the driver folder) reads the printer recording that
// snmpsimd serves on loopback, or the answer file of the machine root when
// the printer has no address; what the read found is read back from the
// printer's stores after OK.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "devlink/support/snmp_agents.h"
#include "support/qvhost_run.h"
#include "support/sheet_fixture.h"

namespace {

using devlink_test::SnmpAgent;
using qvtest::ProgramRun;

constexpr char kReadText[] = "stored ADCResult=The printer information was read.\n";
constexpr char kNotReadText[] = "stored ADCResult=The printer information could not be read.\n";

class DeviceReadback : public qvtest::SheetFixture {
 protected:
  // Listing the settings makes the user's stores of the printer, which the
  // printer's sheet on a new printer does not make yet.
  DeviceReadback() { EXPECT_EQ(Run({"options"}).exit_code, 0); }
  // The printer properties' Device Information dialog, read from the
  // printer and both windows closed with OK.
  std::string ReadFromPrinter() const {
    return Sheet({"--device", "--page", "Configuration", "--click", "BTN_T001_DeviceInformation", "--click",
                  "BTN_D038_GetPrinterInfomation", "--ok", "--ok"});
  }
  void SetAddress(const std::string& address) const {
    const ProgramRun run = Run({"options", "-o", "NetworkAddress=" + address});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  }
  // What the printer's applications are told about its paper sources.
  std::string Bins() const {
    const ProgramRun run = Run({"caps", "DC_BINS", "DC_BINNAMES"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return run.out;
  }
  // The installed description's last file, which later lines extend.
  void ExtendDescription(const std::string& text) const {
    std::ofstream(root_.c_drive("Windows/System32/spool/drivers/x64/3/qvcm5500.dxds"), std::ios::app) << text;
  }
  void WriteAnswerFile(const std::string& text) const {
    const std::string folder = root_.c_drive("ProgramData/QV");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/DeviceConfiguration.txt") << text;
  }
};

TEST_F(DeviceReadback, TheRecordedPrinterFillsTheOptionsAndTraysAndTheAddressIsKept) {
  if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpsim)) GTEST_SKIP() << "snmpsimd is not installed";
  std::string error;
  const std::unique_ptr<SnmpAgent> agent = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error);
  ASSERT_TRUE(agent) << error;
  const std::string address = "127.0.0.1:" + std::to_string(agent->port());
  SetAddress(address);

  const std::string out = ReadFromPrinter();
  // The recording's finisher is a C finisher, its first tray holds A4 fed
  // short edge first, and it reports four trays with a large-capacity one.
  for (const char* expected :
       {"stored Finisher=CFinisher\n", "stored TrayComposition=4TrayHC\n", "stored PaperSize_Tray1=A4\n",
        "stored PaperDirection_Tray1=SEF\n", "stored BiDirectionalCommunication=On\n", kReadText})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " in\n" << out;
  // Applications now see the large-capacity tray among the paper sources.
  const std::string after = Bins();
  EXPECT_NE(after.find("DC_BINS             6  7 | 1 | 2 | 3 | 4 | 11\n"), std::string::npos) << after;
  EXPECT_NE(after.find("| Large-Capacity Tray\n"), std::string::npos) << after;
  EXPECT_EQ(out.find("stored NetworkAddress="), std::string::npos) << "the device answers at its own address\n" << out;

  // The next sheet opens over what was read.
  const std::string again = Sheet({"--device", "--page", "Configuration", "--ok"});
  EXPECT_EQ(again.find("stored "), std::string::npos) << again;
}

TEST_F(DeviceReadback, AStoppedPrinterSwitchesBidirectionalCommunicationOffAndKeepsTheAddress) {
  if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpsim)) GTEST_SKIP() << "snmpsimd is not installed";
  // A free port where no agent answers any more.
  const std::string address = "127.0.0.1:" + std::to_string(devlink_test::free_loopback_port());
  SetAddress(address);
  ASSERT_EQ(Run({"options", "-o", "BiDirectionalCommunication=On"}).exit_code, 0);

  const std::string out = ReadFromPrinter();
  EXPECT_NE(out.find(kNotReadText), std::string::npos) << out;
  EXPECT_NE(out.find("stored BiDirectionalCommunication=Off\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("stored NetworkAddress="), std::string::npos) << "the stored address stays\n" << out;
  EXPECT_EQ(out.find("stored Finisher="), std::string::npos) << "no option changes without an answer\n" << out;
  // Two trays until the printer says otherwise: no large-capacity tray.
  const std::string bins = Bins();
  EXPECT_NE(bins.find("DC_BINS             5  7 | 1 | 2 | 3 | 4\n"), std::string::npos) << bins;
}

TEST_F(DeviceReadback, TrayNamesThatFillTheirFieldsAreReadInsideThem) {
  // Both names run past their 64-byte fields, which the module fills
  // without a terminator; the colour field is followed by the end of the
  // record. An address the device gives with a path is refused.
  const std::string long_type = "customPaper3(" + std::string(70, 'N');
  WriteAnswerFile(
      "String _QVZADC_NetworkAddress=10.0.0.7\nString _QVZADC_CommunityName=public\n"
      "Integer FinisherType=2\nTray=215900,279400," +
      long_type + "," + std::string(80, 'c') + "\n");
  const std::string out = ReadFromPrinter();
  EXPECT_NE(out.find(kReadText), std::string::npos) << out;
  EXPECT_NE(out.find("stored PaperSize_Tray1=Letter\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored PaperType_Tray1=Custom_PaperType03\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored PaperColor_Tray1=*Undefined\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored Finisher=BFinisher\n"), std::string::npos) << out;
  EXPECT_NE(out.find("stored NetworkAddress=10.0.0.7\n"), std::string::npos) << out;
}

TEST_F(DeviceReadback, WithBidirectionalCommunicationOnOpeningTheSheetReadsTheOptions) {
  WriteAnswerFile(
      "String _QVZADC_NetworkAddress=10.0.0.7\nString _QVZADC_CommunityName=public\nInteger FinisherType=2\n");
  const std::string off = Sheet({"--device", "--ok"});
  EXPECT_EQ(off.find("stored Finisher="), std::string::npos) << off;
  ASSERT_EQ(Run({"options", "-o", "BiDirectionalCommunication=On"}).exit_code, 0);
  const std::string on = Sheet({"--device", "--ok"});
  EXPECT_NE(on.find("stored Finisher=BFinisher\n"), std::string::npos) << on;
  EXPECT_EQ(on.find("stored NetworkAddress="), std::string::npos) << "the opening's read stores no address\n" << on;
}

TEST_F(DeviceReadback, AnOptionTheAdministratorLockedRefusesTheWholeRead) {
  // The administrator fixed the finisher at its default, None; the printer
  // reports a B finisher and its first tray.
  ExtendDescription("\n*CustomizedDriver: True\n*Feature: Finisher\n{\n    *CustomizeFlag: NotChange\n}\n");
  WriteAnswerFile(
      "String _QVZADC_NetworkAddress=10.0.0.7\nString _QVZADC_CommunityName=public\n"
      "Integer FinisherType=2\nTray=210000,297000,plain,white\n");
  const std::string out = ReadFromPrinter();
  EXPECT_NE(out.find("message: The administrator's settings do not allow this combination.\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find(kNotReadText), std::string::npos) << out;
  for (const char* unchanged : {"stored Finisher=", "stored PaperSize_Tray1=", "stored BiDirectionalCommunication=On"})
    EXPECT_EQ(out.find(unchanged), std::string::npos) << unchanged << " in\n" << out;
}

TEST_F(DeviceReadback, AnswersThatCannotBeTrustedChangeNothing) {
  const struct {
    const char* why;
    std::string answers;
  } cases[] = {
      {"an address that is no host", "String _QVZADC_NetworkAddress=10.0.0.7/../admin\n"},
      {"an address without its end", "String _QVZADC_NetworkAddress=" + std::string(300, '1') + "\n"},
      {"no community name", "String _QVZADC_NetworkAddress=10.0.0.7\n"},
  };
  for (const auto& c : cases) {
    WriteAnswerFile(c.answers + "Integer FinisherType=2\n");
    const std::string out = ReadFromPrinter();
    EXPECT_EQ(out.find(kReadText), std::string::npos) << c.why << "\n" << out;
    EXPECT_EQ(out.find("stored Finisher="), std::string::npos) << c.why << "\n" << out;
    EXPECT_EQ(out.find("stored NetworkAddress="), std::string::npos) << c.why << "\n" << out;
  }
}

}  // namespace
