// The status collector against the printer recording served by snmpsimd,
// against snmpd (net-snmp's own walk as the oracle), and against small
// tables served by a scripted peer for the value maps and filters.
#include "devlink/api/device_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devlink/api/api_test_support.h"
#include "devlink/snmp/transport/transport_codes.h"

namespace devlink_test {
namespace {

constexpr int kUdp4 = IPmcNetworkAddress::kProtocolUdpIpv4;

// init is given no port, only a host and a protocol: an IP address for UDP, a hexadecimal
// network:node pair for IPX. The reserved protocol is refused, and so is a 64-character host, with
// the same code.
TEST(DeviceInfoInitTest, PortFollowsTheProtocol) {
  UsmPtr usm(create_plugin_usm());
  DeviceInfo info;
  EXPECT_EQ(info.init("127.0.0.1", kUdp4, 500, 0, 0, *usm), 0);
  EXPECT_EQ(info.init("00000001:0a0b0c0d0e0f", IPmcNetworkAddress::kProtocolIpx, 500, 0, 0, *usm), 0);
  EXPECT_EQ(info.init("127.0.0.1", IPmcNetworkAddress::kProtocolReserved, 500, 0, 0, *usm), kErrInvalidArg);
  EXPECT_EQ(info.init(std::string(64, '1').c_str(), kUdp4, 500, 0, 0, *usm), kErrInvalidArg);
}

// ---- the printer recording ------------------------------------------

using DeviceInfoRecordingTest = RecordingTest;

TEST_F(DeviceInfoRecordingTest, StorageAndDevices) {
  uint32_t count = 0;
  ASSERT_EQ(info().get_number_of_storage_info(&count), 0);
  ASSERT_EQ(count, 3u);
  NQEStorageInfo storage{};
  ASSERT_EQ(info().get_storage_info(&storage, 1), 0);
  EXPECT_EQ(storage.type, 4);
  EXPECT_EQ(storage.allocation_units, 4096);
  EXPECT_EQ(storage.size, 30000000);
  EXPECT_STREQ(storage.description, "Hard Disk");
  NQEStorageInfo untouched{};
  // Index 3 is one past the last of the three rows. The 99 set beforehand shows that a refused
  // read leaves the caller's record as it was.
  untouched.type = 99;
  EXPECT_EQ(info().get_storage_info(&untouched, 3), kErrIndexRange);
  EXPECT_EQ(untouched.type, 99);

  ASSERT_EQ(info().get_number_of_device_info(&count), 0);
  ASSERT_EQ(count, 57u);
  struct Row {
    uint32_t index;
    int32_t type;
    const char* description;
  };
  for (const Row& row :
       {Row{0, 5, "Printer"}, Row{4, 107, "Duplex Unit"}, Row{12, 201, "Fax Board"}, Row{17, 18, "Component 200"}}) {
    NQEDeviceInfo device{};
    ASSERT_EQ(info().get_device_info(&device, row.index), 0);
    EXPECT_EQ(device.type, row.type) << row.index;
    EXPECT_EQ(device.status, 2);
    EXPECT_STREQ(device.description, row.description);
  }
}

TEST_F(DeviceInfoRecordingTest, InputTraysPlainAndExtended) {
  uint32_t count = 0;
  ASSERT_EQ(info().get_number_of_input_tray_info(&count), 0);
  ASSERT_EQ(count, 25u);
  NQEInputTrayInfo tray{};
  ASSERT_EQ(info().get_input_tray_info(&tray, 0), 0);
  EXPECT_EQ(tray.type, 6);
  EXPECT_EQ(tray.max_capacity, 100);
  EXPECT_EQ(tray.current_level, -3);
  EXPECT_STREQ(tray.media_name, "iso-a4-white");
  EXPECT_STREQ(tray.name, "Tray 1");
  EXPECT_STREQ(tray.description, "Bypass Tray");
  EXPECT_STREQ(tray.media_type, "stationery");
  EXPECT_STREQ(tray.media_color, "white");

  ASSERT_EQ(info().get_number_of_input_tray_info_ex(&count), 0);
  ASSERT_EQ(count, 25u);
  NQEInputTrayInfoEx ex{};
  // The extended record wraps the plain one in its tray member and adds maker_tray_code. Position
  // 24 is Tray 25, the last row, where a code column that had slipped by a row would show.
  ASSERT_EQ(info().get_input_tray_info_ex(&ex, 24), 0);
  EXPECT_STREQ(ex.tray.name, "Tray 25");
  EXPECT_EQ(ex.maker_tray_code, 125);
}

TEST_F(DeviceInfoRecordingTest, OutputTraysTonersAlertsAndPrinter) {
  uint32_t count = 0;
  ASSERT_EQ(info().get_number_of_output_tray_info(&count), 0);
  ASSERT_EQ(count, 3u);
  NQEOutputTrayInfo output{};
  ASSERT_EQ(info().get_output_tray_info(&output, 2), 0);
  EXPECT_STREQ(output.name, "Output 13");
  EXPECT_STREQ(output.description, "Booklet Tray");

  // The waste toner box is not a toner.
  ASSERT_EQ(info().get_number_of_toner_info(&count), 0);
  ASSERT_EQ(count, 4u);
  NQETonerInfo toner{};
  ASSERT_EQ(info().get_toner_info(&toner, 3), 0);
  EXPECT_EQ(toner.supply_unit, 13);
  EXPECT_EQ(toner.max_capacity, 3000);
  EXPECT_EQ(toner.level, 60);
  EXPECT_STREQ(toner.description, "Yellow Toner");

  ASSERT_EQ(info().get_number_of_alert_info(&count), 0);
  ASSERT_EQ(count, 2u);
  NQEAlertInfo alert{};
  ASSERT_EQ(info().get_alert_info(&alert, 1), 0);
  EXPECT_EQ(alert.severity_level, 4);
  EXPECT_EQ(alert.group, 11);
  EXPECT_EQ(alert.code, 1101);
  EXPECT_STREQ(alert.description, "Yellow toner is low.");

  NQEPrinterInfo printer{};
  ASSERT_EQ(info().get_printer_info(&printer), 0);
  EXPECT_EQ(printer.status, 3);
  // The octets 00 80: the copy stops at the leading zero.
  EXPECT_EQ(printer.error_octets[0], 0);
  EXPECT_EQ(printer.error_octets[1], 0);
}

// The recording without tray 1's name, supply 1's description and alert
// 1's description: each record keeps its own row's values, the missing
// ones empty, and the maker's tray codes stay with their trays.
TEST_F(DeviceInfoRecordingTest, SparseTablesKeepEveryValueInItsRow) {
  // snmpsimd chooses the recording by community name, so this switches to the sparse one on the
  // agent that is already running. It has to precede the count calls, because they do the walking.
  info().set_read_community(kSparseRecording.community);
  const std::string peer = "udp:127.0.0.1:" + std::to_string(agent_->port());
  // Reads the expected value of a cell with Net-SNMP. For a cell the agent lacks, Net-SNMP prints
  // a text with No Such in it, which becomes an empty string here because the record's field is
  // empty in that case.
  auto text = [&](const std::string& oid) {
    const std::string value = netsnmp_get(peer, kSparseRecording.community, oid.c_str());
    return value.find("No Such") == std::string::npos ? value : std::string();
  };
  uint32_t count = 0;
  ASSERT_EQ(info().get_number_of_input_tray_info_ex(&count), 0);
  ASSERT_EQ(count, 25u);
  // Row 0 has the gap, row 1 is its neighbour and row 24 is the last. If missing cells were closed
  // up, the name of row 1 would land in row 0. Positions start at 0 and table rows at 1, so i = 24
  // is index 1.25.
  for (uint32_t i : {0u, 1u, 24u}) {
    NQEInputTrayInfoEx tray{};
    ASSERT_EQ(info().get_input_tray_info_ex(&tray, i), 0);
    const std::string index = "1." + std::to_string(i + 1);
    EXPECT_EQ(tray.tray.name, text("1.3.6.1.2.1.43.8.2.1.13." + index)) << i;
    EXPECT_EQ(tray.tray.description, text("1.3.6.1.2.1.43.8.2.1.18." + index)) << i;
    EXPECT_EQ(std::to_string(tray.maker_tray_code), text("1.3.6.1.4.1.297.2.9999.43.8.2.1.2." + index)) << i;
  }
  // The loop accepts whatever the agent holds. These literal checks make sure that the gap is
  // really there and that the description in the same row survived it.
  NQEInputTrayInfoEx first{};
  ASSERT_EQ(info().get_input_tray_info_ex(&first, 0), 0);
  EXPECT_STREQ(first.tray.name, "");
  EXPECT_STREQ(first.tray.description, "Bypass Tray");

  ASSERT_EQ(info().get_number_of_toner_info(&count), 0);
  ASSERT_EQ(count, 4u);
  for (uint32_t i = 0; i < count; ++i) {
    NQETonerInfo toner{};
    ASSERT_EQ(info().get_toner_info(&toner, i), 0);
    // The four toners are supplies 1 to 4, so position i still maps to row i + 1 although the
    // waste toner box is left out of the list.
    const std::string index = "1." + std::to_string(i + 1);
    EXPECT_EQ(toner.description, text("1.3.6.1.2.1.43.11.1.1.6." + index)) << i;
    EXPECT_EQ(std::to_string(toner.level), text("1.3.6.1.2.1.43.11.1.1.9." + index)) << i;
  }

  ASSERT_EQ(info().get_number_of_alert_info(&count), 0);
  ASSERT_EQ(count, 2u);
  for (uint32_t i = 0; i < count; ++i) {
    NQEAlertInfo alert{};
    ASSERT_EQ(info().get_alert_info(&alert, i), 0);
    const std::string index = "1." + std::to_string(i + 1);
    EXPECT_EQ(alert.description, text("1.3.6.1.2.1.43.18.1.1.8." + index)) << i;
    EXPECT_EQ(std::to_string(alert.code), text("1.3.6.1.2.1.43.18.1.1.7." + index)) << i;
  }
  NQEAlertInfo alert{};
  ASSERT_EQ(info().get_alert_info(&alert, 0), 0);
  EXPECT_STREQ(alert.description, "");
}

TEST(DeviceInfoSnmpdTest, StorageAndDevicesAsNetSnmpWalksThem) {
  if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpd)) GTEST_SKIP() << "snmpd is not installed";
  std::string error;
  std::unique_ptr<SnmpAgent> agent = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error);
  ASSERT_TRUE(agent) << error;
  BoundDevice device(agent->port());
  // Both columns are walked together, so one expected line holds the type and description of a
  // row, and line i can be compared with record i.
  std::vector<std::string> expected = netsnmp_walk(agent->port(), {"1.3.6.1.2.1.25.2.3.1.2", "1.3.6.1.2.1.25.2.3.1.3"});
  uint32_t count = 0;
  ASSERT_EQ(device.info.get_number_of_storage_info(&count), 0);
  ASSERT_EQ(count, expected.size());
  for (uint32_t i = 0; i < count; ++i) {
    NQEStorageInfo storage{};
    ASSERT_EQ(device.info.get_storage_info(&storage, i), 0);
    // The = in front ties the match to the start of a value, so a description that is only the
    // tail of a longer one does not pass.
    EXPECT_NE(expected[i].find(std::string("=") + storage.description), std::string::npos) << expected[i];
  }
  expected = netsnmp_walk(agent->port(), {"1.3.6.1.2.1.25.3.2.1.2"});
  ASSERT_EQ(device.info.get_number_of_device_info(&count), 0);
  EXPECT_EQ(count, expected.size());
}

// ---- scripted tables --------------------------------------------------

TEST(DeviceInfoScriptedTest, TypeCodesComeFromExactTexts) {
  struct Case {
    const char* type;
    int32_t code;
  };
  const Case cases[] = {
      {"1.3.6.1.2.1.25.3.1.6", 6},       {"1.3.6.1.2.1.25.3.1.7", 0},   {"1.3.6.1.2.1.25.3.1.9", 0},
      {"1.3.6.1.2.1.25.3.1.21", 21},     {"1.3.6.1.2.1.25.3.1.22", 0},  {"1.3.6.1.4.1.253.8.52.2.154", 154},
      {"1.3.6.1.4.1.253.8.52.2.155", 0}, {"1.3.6.1.2.1.25.3.1.6.1", 0}, {"1.3.6.1.4.1.253.8.52.2.207", 207},
      {"1.3.6.1.4.1.253.8.52.2.100", 0}, {"1.3.6.1.2.1.25.2.1.4", 0},
  };
  std::vector<Cell> cells;
  // Rows are numbered 1 to 11 and record i is checked against cases[i], so they must come back in
  // numeric order. Sorted as text, 10 and 11 would come before 2.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string row = std::to_string(i + 1);
    cells.push_back({"1.3.6.1.2.1.25.3.2.1.2." + row, kPmsObjectId, cases[i].type});
    cells.push_back({"1.3.6.1.2.1.25.3.2.1.3." + row, kPmsOctetString, i == 0 ? "" : "device"});
    // A status that is no integer does not fail the walk; the record gets -1 in its place.
    cells.push_back({"1.3.6.1.2.1.25.3.2.1.5." + row, kPmsOctetString, "not a number"});
  }
  ScriptedAgent peer(false, serve_table(cells));
  ASSERT_TRUE(peer.ok());
  BoundDevice device(peer.port());
  uint32_t count = 0;
  ASSERT_EQ(device.info.get_number_of_device_info(&count), 0);
  ASSERT_EQ(count, std::size(cases));
  for (uint32_t i = 0; i < count; ++i) {
    NQEDeviceInfo record{};
    ASSERT_EQ(device.info.get_device_info(&record, i), 0);
    EXPECT_EQ(record.type, cases[i].code) << cases[i].type;
    EXPECT_EQ(record.status, -1);
  }
  NQEDeviceInfo first{};
  ASSERT_EQ(device.info.get_device_info(&first, 0), 0);
  // Built with an explicit length, the string covers the 256 bytes and does not stop at the first
  // zero, so stray bytes behind the empty text would be found.
  EXPECT_EQ(std::string(first.description, sizeof first.description), std::string(256, '\0'));
}

TEST(DeviceInfoScriptedTest, LongTextsAreCutAndTerminated) {
  const std::string long_name(300, 'n');
  ScriptedAgent peer(false, serve_table({{"1.3.6.1.2.1.43.9.2.1.2.1.1", kPmsInteger, "3"},
                                         {"1.3.6.1.2.1.43.9.2.1.6.1.1", kPmsInteger, "0"},
                                         {"1.3.6.1.2.1.43.9.2.1.7.1.1", kPmsOctetString, long_name},
                                         {"1.3.6.1.2.1.43.9.2.1.12.1.1", kPmsOctetString, long_name}}));
  ASSERT_TRUE(peer.ok());
  BoundDevice device(peer.port());
  uint32_t count = 0;
  ASSERT_EQ(device.info.get_number_of_output_tray_info(&count), 0);
  ASSERT_EQ(count, 1u);
  NQEOutputTrayInfo record{};
  ASSERT_EQ(device.info.get_output_tray_info(&record, 0), 0);
  // Of 300 characters the name keeps 63 and the description 255, which leaves each one place for
  // the terminating zero.
  EXPECT_EQ(std::string(record.name), std::string(63, 'n'));
  EXPECT_EQ(std::string(record.description), std::string(255, 'n'));
}

TEST(DeviceInfoScriptedTest, PrinterErrorOctetsStopAtTheFirstZero) {
  struct Case {
    const char* octets;
    std::vector<uint8_t> expected;
  };
  // Copying ends at the first zero octet or after four octets: 00 80 copies nothing, 40 00 copies
  // one, and of 01 02 03 04 05 the fifth is dropped. Places that are not reached read 0.
  const Case cases[] = {{"x:00 80", {0, 0, 0, 0}}, {"x:40 00", {0x40, 0, 0, 0}}, {"x:01 02 03 04 05", {1, 2, 3, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.octets);
    ScriptedAgent peer(false, serve_table({{"1.3.6.1.2.1.25.3.5.1.1.1", kPmsInteger, "5"},
                                           {"1.3.6.1.2.1.25.3.5.1.2.1", kPmsOctetString, c.octets}}));
    ASSERT_TRUE(peer.ok());
    BoundDevice device(peer.port());
    NQEPrinterInfo printer{};
    ASSERT_EQ(device.info.get_printer_info(&printer), 0);
    EXPECT_EQ(printer.status, 5);
    EXPECT_EQ(std::vector<uint8_t>(printer.error_octets, printer.error_octets + 4), c.expected);
  }
}

TEST(DeviceInfoScriptedTest, ExtendedTraysWithoutMakerColumnOrWithoutTrays) {
  std::vector<Cell> cells;
  // One complete tray row with index 1.1. Columns from 12 on are texts and the lower ones hold the
  // integer 4, which is the type expected below. The maker's own column is left out, so
  // maker_tray_code has to become -1.
  for (int column : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 21, 22}) {
    const std::string name = "1.3.6.1.2.1.43.8.2.1." + std::to_string(column) + ".1.1";
    cells.push_back({name, column >= 12 ? kPmsOctetString : kPmsInteger, column >= 12 ? "text" : "4"});
  }
  ScriptedAgent trays(false, serve_table(cells));
  ASSERT_TRUE(trays.ok());
  BoundDevice device(trays.port());
  uint32_t count = 0;
  ASSERT_EQ(device.info.get_number_of_input_tray_info_ex(&count), 0);
  ASSERT_EQ(count, 1u);
  NQEInputTrayInfoEx record{};
  ASSERT_EQ(device.info.get_input_tray_info_ex(&record, 0), 0);
  EXPECT_EQ(record.maker_tray_code, -1);
  EXPECT_EQ(record.tray.type, 4);

  ScriptedAgent empty(false, serve_table({{"1.3.6.1.2.1.1.5.0", kPmsOctetString, "no trays"}}));
  ASSERT_TRUE(empty.ok());
  BoundDevice bare(empty.port());
  count = 7;
  // This agent answers but has no trays. The extended call then returns -1 and leaves count at 7,
  // while the plain call succeeds and writes 0, so a caller has to treat the two differently.
  EXPECT_EQ(bare.info.get_number_of_input_tray_info_ex(&count), -1);
  EXPECT_EQ(count, 7u);
  ASSERT_EQ(bare.info.get_number_of_input_tray_info(&count), 0);
  EXPECT_EQ(count, 0u);
}

TEST(DeviceInfoScriptedTest, FailedWalkLeavesTheTableEmptyAndLogsTheStep) {
  ScriptedAgent silent(false, [](const Datagram&) { return std::vector<ScriptedReply>{}; });
  ASSERT_TRUE(silent.ok());
  // The peer takes requests and sends nothing back, so the exchange runs into its timeout. 100 ms
  // and no retry keep the test short.
  BoundDevice device(silent.port(), 100, 0);
  DeviceInfo& info = device.info;
  LogCapture log;
  uint32_t count = 5;
  EXPECT_EQ(info.get_number_of_alert_info(&count), kErrSocketTimeout);
  EXPECT_EQ(count, 5u);
  NQEAlertInfo alert{};
  // Even position 0 is out of range, so after a failed walk a caller finds no rows to read by
  // mistake.
  EXPECT_EQ(info.get_alert_info(&alert, 0), kErrIndexRange);
  EXPECT_TRUE(log.has_message("pGetData->get_data()"));
}

}  // namespace
}  // namespace devlink_test
