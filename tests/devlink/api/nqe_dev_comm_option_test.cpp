// The device option reader against the printer recording (snmpsimd), against
// snmpd with net-snmp as the oracle of what it holds, and against scripted
// devices for the option units, the controller text, the model check and a
// device that falls silent.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "devlink/api/api_test_support.h"
#include "devlink/api/host_network_helpers.h"
#include "devlink/api/nqe_kisyu_qrnwt_option.h"
#include "devlink/snmp/transport/transport_codes.h"

namespace devlink_test {
namespace {

// Drives the option reader through Init, refresh_options and then get_option, and compares the
// answers with device contents known beforehand. BoundReader takes care of the first step: it sets
// a port override shared by all readers, binds, and puts the override back to 0. The recording and
// snmpd supply full tables, while scripted agents serve small ones, mostly built by device_cells,
// which a test extends to single out one rule. The last tests call the binding and the conversion
// functions directly and need no device.
constexpr auto kIpv4 = IPmcNetworkAddress::kProtocolUdpIpv4;
// The object behind NetWareSAPUnitName. snmpd does not hold it, and the silent-device test uses
// the request for it as the moment to stop answering.
constexpr char kUnitNameOid[] = "1.3.6.1.4.1.253.8.64.4.2.1.7.10.19159104";

// The reader with its protected parts in reach.
class Reader : public CNQEKisyuQRNWTOption {
 public:
  using CNQEDevCommOption::ConvertMediumLevel;
  using CNQEDevCommOption::has_device_index;
  using CNQEDevCommOption::MediaDimensionToMediumSize;
  uint16_t port() const { return port_; }
  // The text stays owned by the reader, so the pointer must not outlive it.
  const char* user_name() const { return user_name_.get(); }
  const char* auth_pass_phrase() const { return auth_pass_phrase_.get(); }
};

// A failed read is recorded under the key's name but does not end the test; the caller then gets
// false unless the reader wrote something else.
bool flag_of(const CNQEDevCommOption& reader, const char* key) {
  bool value = false;
  EXPECT_EQ(reader.get_option(key, &value, 0), 0) << key;
  return value;
}

int32_t number_of(const CNQEDevCommOption& reader, const char* key, int index = 0) {
  // No test expects -99, so a read that reports success without writing a value shows up in the
  // caller's comparison.
  int32_t value = -99;
  EXPECT_EQ(reader.get_option(key, &value, index), 0) << key << " " << index;
  return value;
}

// The integer overload's answer for a key, its value left aside.
int32_t status_of(const CNQEDevCommOption& reader, const char* key) {
  // Serves the tests that expect an error status, which number_of would record as a failure.
  int32_t value = 0;
  return reader.get_option(key, &value, 0);
}

std::string text_of_key(const CNQEDevCommOption& reader, const char* key, int index = 0) {
  const char* value = nullptr;
  EXPECT_EQ(reader.get_option(key, &value, index), 0) << key << " " << index;
  // A std::string must not be built from a null pointer. The marker also keeps a null text
  // distinct from an empty one, which some tests expect.
  return value ? value : "(null)";
}

// A reader bound to a loopback agent with the credentials of an all-zero
// block.
class BoundReader {
 public:
  BoundReader(const char* host, uint16_t port, int timeout_ms = 1000, int retries = 1) : usm_(create_plugin_usm()) {
    // Credentials go in before Init, because binding copies them out of the object and later
    // changes to it do not reach the reader.
    usm_->set_credentials(0, nullptr);
    // The override is static and so reaches every reader bound while it is set. It is put back to
    // 0 right after Init; left in place, it would upset the binding test, which expects the
    // standard port 161.
    CNQEDevCommOption::set_udp_port_for_test(port);
    init_status = reader.Init(kIpv4, host, usm_.get(), timeout_ms, retries, 0);
    CNQEDevCommOption::set_udp_port_for_test(0);
  }
  Reader reader;
  // Starts non-zero so that it counts as a failure until the result of Init replaces it.
  int32_t init_status = 1;

 private:
  UsmPtr usm_;
};

// ---- the printer recording --------------------------------------------

class OptionRecordingTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so machines without the tool report
    // skipped tests, not failed ones.
    if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpsim)) GTEST_SKIP() << "snmpsimd is not installed";
    std::string error;
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error);
    // A fatal failure in SetUp leaves it at once and gtest then does not run the body. The tests
    // can therefore use reader() without checking bound_ themselves.
    ASSERT_TRUE(agent_) << error;
    bound_ = std::make_unique<BoundReader>("127.0.0.1", agent_->port());
    ASSERT_EQ(bound_->init_status, 0);
    // Refreshing here means that each test of this fixture starts with a filled cache and only has
    // to read keys.
    ASSERT_EQ(reader().refresh_options(), 0);
  }
  Reader& reader() { return bound_->reader; }

  std::unique_ptr<SnmpAgent> agent_;
  // Declared after agent_ and so destroyed before it: the reader goes away while the agent it is
  // bound to still exists.
  std::unique_ptr<BoundReader> bound_;
};

TEST_F(OptionRecordingTest, OptionUnitsAndSettings) {
  // Every unit of the recording is fitted; a finisher (134) hides the
  // second centre tray.
  for (const char* key :
       {"HardDisk", "RamDisk", "DuplexModule", "OffsetCatch", "InTrayMSI", "OutTraySide", "InTrayHCF",
        "OutTrayOffsetCatch", "Finisher", "FinisherStaple", "FinisherPunch", "FinisherPunchHole2", "FinisherPunchHole3",
        "FinisherPunchHole4", "FinisherBooklet", "InTrayEx1", "InTrayEx3", "InTrayEx3HCF"}) {
    EXPECT_TRUE(flag_of(reader(), key)) << key;
  }
  EXPECT_FALSE(flag_of(reader(), "OutTrayCenter2"));
  // Some rows must agree with each other: 524288 KByte / 1024 = 512 MByte, and the text "v2.4.1"
  // checked below gives major 2, minor 4 and revision 1.
  const struct {
    const char* key;
    int32_t value;
  } numbers[] = {
      {"MemorySizeInKByte", 524288},   {"MemorySizeInMByte", 512},        {"PrinterRomVersionMajor", 2},
      {"PrinterRomVersionMinor", 4},   {"PrinterRomVersionRevision", 1},  {"PaperSizeGroupSetting", 1},
      {"PaperSize8KSetting", 0},       {"FinisherBookletImpression", 15}, {"FinisherType", 4},
      {"PrintLimitedColorSetting", 2}, {"UserPromptSetting", 3},          {"MinPasswordLength", 1},
      {"EnvelopeTraySetting", 0},
  };
  for (const auto& n : numbers) EXPECT_EQ(number_of(reader(), n.key), n.value) << n.key;
  EXPECT_EQ(text_of_key(reader(), "PrinterRomVersion"), "Printer Controller v2.4.1 - Processor");
  EXPECT_EQ(text_of_key(reader(), "SysName"), "office-printer");
  EXPECT_EQ(text_of_key(reader(), "NetWareSAPUnitName"), "PRINTER-0001");
}

// 25 trays: 20 are kept, the manual feed of tray 22 still counts, and the
// device table of 57 rows keeps its first 50.
TEST_F(OptionRecordingTest, TablesKeepTheirCapsAndReadEveryRow) {
  EXPECT_EQ(number_of(reader(), "NumberOfInputTray"), 20);
  EXPECT_TRUE(flag_of(reader(), "InTrayMSI"));
  // The pair marks the edge of the 50-row cap: index 232 is still kept, 233 is not. A null second
  // argument is accepted when only the presence matters.
  EXPECT_TRUE(reader().has_device_index(232, nullptr));
  EXPECT_FALSE(reader().has_device_index(233, nullptr));
  int status = 0;
  EXPECT_TRUE(reader().has_device_index(11, &status));
  // The device's own status comes back through the pointer; in the Host Resources MIB 2 means
  // running.
  EXPECT_EQ(status, 2);

  // Rows count from 0 while the tray indexes count from 1, so row 2 is "Tray 3". Row 19 is the
  // last one that the cap of 20 keeps. A level of -1 means that no percentage could be worked out.
  const struct {
    int row;
    int32_t index, type, max_capacity, level;
    const char* name;
    const char* description;
  } trays[] = {
      {0, 1, 6, 100, -1, "Tray 1", "Bypass Tray"},
      {2, 3, 4, 500, 50, "Tray 3", "Cassette 2"},
      {19, 20, 4, 500, -1, "Tray 20", "Cassette 19"},
  };
  for (const auto& t : trays) {
    EXPECT_EQ(number_of(reader(), "InputTrayIndex", t.row), t.index);
    EXPECT_EQ(number_of(reader(), "InputTrayType", t.row), t.type);
    EXPECT_EQ(number_of(reader(), "InputTrayMaxCapacityInSheets", t.row), t.max_capacity);
    EXPECT_EQ(number_of(reader(), "InputTrayCurrentLevelInPercent", t.row), t.level);
    // Size and direction follow from the two dimensions below: 297000 along the feed and 210000
    // across it give size 25 with direction 3. Swapped, they would give the same size with
    // direction 2, as the conversion test shows.
    EXPECT_EQ(number_of(reader(), "InputTrayMediaSize", t.row), 25);
    EXPECT_EQ(number_of(reader(), "InputTrayMediaDirection", t.row), 3);
    EXPECT_EQ(number_of(reader(), "InputTrayMediaDimFeedDirChosen", t.row), 297000);
    EXPECT_EQ(number_of(reader(), "InputTrayMediaDimXFeedDirChosen", t.row), 210000);
    EXPECT_EQ(text_of_key(reader(), "InputTrayName", t.row), t.name);
    EXPECT_EQ(text_of_key(reader(), "InputTrayDescription", t.row), t.description);
    EXPECT_EQ(text_of_key(reader(), "InputTrayMediaType", t.row), "stationery");
  }
}

TEST_F(OptionRecordingTest, KeysAndRowPositionsOutsideTheTablesAreRefused) {
  // The nearest positions outside the valid rows 0 to 19. The recording has 25 trays, so 20 is
  // refused because of the cap and not because the device lacks a tray there.
  for (int index : {-1, 20}) {
    for (const char* key : {"InputTrayIndex", "InputTrayType", "InputTrayMaxCapacityInSheets",
                            "InputTrayCurrentLevelInPercent", "InputTrayMediaSize", "InputTrayMediaDirection",
                            "InputTrayMediaDimFeedDirChosen", "InputTrayMediaDimXFeedDirChosen"}) {
      int32_t number = 7;
      EXPECT_EQ(reader().get_option(key, &number, index), kErrIndexRange) << key << " " << index;
      // A refused read leaves the caller's variable as it was.
      EXPECT_EQ(number, 7);
    }
    for (const char* key : {"InputTrayName", "InputTrayDescription", "InputTrayMediaType"}) {
      const char* text = nullptr;
      EXPECT_EQ(reader().get_option(key, &text, index), kErrIndexRange) << key << " " << index;
    }
  }
  // Scalar keys ignore the index.
  EXPECT_EQ(number_of(reader(), "NumberOfInputTray", 99), 20);
  bool on = false;
  int32_t number = 0;
  uint32_t unsigned_number = 0;
  const char* text = nullptr;
  // Keys are case-sensitive, and each overload answers only the keys of its own type. "HardDisk"
  // is a flag, so asking for it as a number or a text is not supported, and no conversion is
  // tried.
  EXPECT_EQ(reader().get_option("hardDisk", &on, 0), kErrNotSupported);
  EXPECT_EQ(reader().get_option("HardDisk", &number, 0), kErrNotSupported);
  EXPECT_EQ(reader().get_option("HardDisk", &text, 0), kErrNotSupported);
  EXPECT_EQ(reader().get_option("MemorySizeInKByte", &unsigned_number, 0), kErrNotSupported);
  EXPECT_EQ(reader().get_option(nullptr, &on, 0), kErrInvalidArg);
  EXPECT_EQ(reader().get_option("HardDisk", static_cast<bool*>(nullptr), 0), kErrInvalidArg);
  EXPECT_EQ(reader().get_option(nullptr, &number, 0), kErrInvalidArg);
  EXPECT_EQ(reader().get_option("SysName", static_cast<const char**>(nullptr), 0), kErrInvalidArg);
  const CNQEDevCommOption& base = reader();
  // The qualified name calls the base class's own version without virtual dispatch, so its null
  // check is tested apart from that of the derived reader.
  EXPECT_EQ(base.CNQEDevCommOption::get_option(nullptr, &text, 0), kErrInvalidArg);
  EXPECT_EQ(base.CNQEDevCommOption::get_option(nullptr, &unsigned_number, 0), kErrInvalidArg);
}

TEST_F(OptionRecordingTest, ModelCheckAndCopies) {
  // The argument is matched as a prefix of the object identifier that the reader kept from Init. A
  // null or empty prefix therefore matches whatever is kept.
  EXPECT_TRUE(reader().is_supported_OID("1.3.6.1.4.1.297"));
  EXPECT_FALSE(reader().is_supported_OID("1.3.6.1.4.1.253"));
  EXPECT_TRUE(reader().is_supported_OID(nullptr));
  EXPECT_TRUE(reader().is_supported_OID(""));
  // A copy answers from its own fields; the reader's texts stay its own.
  CNQEKisyuQRNWTOption copy(reader());
  const char* mine = nullptr;
  const char* theirs = nullptr;
  ASSERT_EQ(reader().get_option("SysName", &mine, 0), 0);
  ASSERT_EQ(copy.get_option("SysName", &theirs, 0), 0);
  // Different pointers with equal text prove that the copy has its own buffer and does not share
  // the reader's.
  EXPECT_NE(mine, theirs);
  EXPECT_STREQ(theirs, "office-printer");
  EXPECT_TRUE(copy.is_supported_OID("1.3.6.1.4.1.297.1"));
  // A second refresh starts from a cleared cache and reads the same.
  ASSERT_EQ(copy.refresh_options(), 0);
  EXPECT_EQ(number_of(copy, "NumberOfInputTray"), 20);
  EXPECT_EQ(number_of(copy, "FinisherBookletImpression"), 15);
}

// ---- snmpd ------------------------------------------------------------

std::vector<std::string> column_values(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  // Keeps what follows the first '=', so "oid=5" gives "5". A row without '=' comes back whole,
  // because npos + 1 wraps to 0.
  for (const std::string& row : rows) out.push_back(row.substr(row.find('=') + 1));
  return out;
}

TEST(OptionSnmpdTest, RefreshReadsWhatNetSnmpReads) {
  if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpd)) GTEST_SKIP() << "snmpd is not installed";
  std::string error;
  std::unique_ptr<SnmpAgent> agent = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error);
  ASSERT_TRUE(agent) << error;
  // net-snmp asks the same agent on the same port as the reader, so both see the same data.
  const std::string peer = "udp:127.0.0.1:" + std::to_string(agent->port());
  BoundReader bound("127.0.0.1", agent->port());
  ASSERT_EQ(bound.init_status, 0);
  Reader& reader = bound.reader;
  // snmpd lacks the unit name (noSuchName): that step reads an empty text.
  ASSERT_EQ(reader.refresh_options(), 0);

  EXPECT_EQ(text_of_key(reader, "SysName"), netsnmp_get(peer, kReadCommunity, "1.3.6.1.2.1.1.5.0"));
  // The second comparison, with a fixed text, catches the case where the reader and net-snmp agree
  // on a wrong value.
  EXPECT_EQ(text_of_key(reader, "SysName"), kSnmpdSysName);
  EXPECT_EQ(std::to_string(number_of(reader, "MemorySizeInKByte")),
            netsnmp_get(peer, kReadCommunity, "1.3.6.1.2.1.25.2.2.0"));
  // Confirms that the agent really lacks the object; otherwise the empty text below could also
  // come from an empty value.
  EXPECT_NE(netsnmp_get(peer, kReadCommunity, kUnitNameOid).find("No Such Object"), std::string::npos);
  EXPECT_EQ(text_of_key(reader, "NetWareSAPUnitName"), "");

  const std::vector<std::string> devices = column_values(netsnmp_walk(agent->port(), {"1.3.6.1.2.1.25.3.2.1.1"}));
  // Without this guard an empty walk would let the loop below pass without checking a single
  // device.
  ASSERT_FALSE(devices.empty());
  // The reader keeps 50 device rows at most, so rows past that must not be expected.
  for (size_t i = 0; i < devices.size() && i < 50; ++i) {
    EXPECT_TRUE(reader.has_device_index(std::stoi(devices[i]), nullptr)) << devices[i];
  }
  const std::vector<std::string> trays = netsnmp_walk(agent->port(), {"1.3.6.1.2.1.43.8.2.1.2"});
  // Holds only while snmpd serves no more than 20 trays, because the reader's count stops there.
  EXPECT_EQ(number_of(reader, "NumberOfInputTray"), static_cast<int32_t>(trays.size()));
  EXPECT_EQ(flag_of(reader, "DuplexModule"), false);

  // The settings as snmpd answers them; a negative one reads as 0, and so
  // does the one snmpd lacks, which SNMPv1 refuses the whole GET for.
  const char* keys[] = {"PaperSizeGroupSetting", "PaperSize8KSetting", "PrintLimitedColorSetting", "MinPasswordLength",
                        "UserPromptSetting"};
  // The two arrays are paired by position, so an entry added to one needs its partner at the same
  // place in the other. The assertion catches a difference in length but not in order.
  static_assert(std::size(keys) == std::size(kSnmpdMakerSettings));
  for (size_t i = 0; i < std::size(keys); ++i) {
    const int answered = std::stoi(netsnmp_get(peer, kReadCommunity, kSnmpdMakerSettings[i].oid));
    EXPECT_EQ(answered, kSnmpdMakerSettings[i].value);
    // A negative answer such as -5 must read as 0, while zero and above pass through unchanged.
    EXPECT_EQ(number_of(reader, keys[i]), answered < 0 ? 0 : answered) << keys[i];
  }
  EXPECT_NE(netsnmp_get(peer, kReadCommunity, kSnmpdMissingMakerSetting).find("No Such Object"), std::string::npos);
  EXPECT_EQ(number_of(reader, "EnvelopeTraySetting"), 0);
  EXPECT_EQ(number_of(reader, "FinisherBookletImpression"), 0);
}

// ---- scripted devices -------------------------------------------------

std::vector<Cell> device_cells(const std::vector<int>& units,
                               const char* controller = "Printer Controller v1.2.3 - Processor") {
  // Cells that every device built here has: an object identifier that passes the model check in
  // Init, a memory size of 2048, and media path type 3, which is long-edge duplex in the Printer
  // MIB and goes with DuplexModule being on.
  std::vector<Cell> cells = {
      {"1.3.6.1.2.1.1.2.0", kPmsObjectId, kPrinterObjectId},
      {"1.3.6.1.2.1.1.5.0", kPmsOctetString, "scripted"},
      {"1.3.6.1.2.1.25.2.2.0", kPmsInteger, "2048"},
      {"1.3.6.1.2.1.43.13.4.1.9.1.1", kPmsInteger, "3"},
      {kUnitNameOid, kPmsOctetString, "UNIT"},
      {"1.3.6.1.4.1.253.8.53.13.2.1.8.124.6.1", kPmsOctetString, "no impressions here"},
  };
  // Settings are served as -5 so that the tests can tell a negative answer read as 0 from a value
  // passed through.
  for (const char* tail : {"1", "2", "4", "5", "6", "9"}) {
    cells.push_back({std::string("1.3.6.1.4.1.253.8.53.13.2.1.6.1.1.") + tail, kPmsInteger, "-5"});
  }
  std::vector<int> rows = units;
  // Row 10 goes to every device because its description carries the controller text that the ROM
  // version is parsed from. The option units get a plain "unit" there.
  rows.push_back(10);
  for (int unit : rows) {
    const std::string index = std::to_string(unit);
    cells.push_back({"1.3.6.1.2.1.25.3.2.1.1." + index, kPmsInteger, index});
    cells.push_back({"1.3.6.1.2.1.25.3.2.1.3." + index, kPmsOctetString, unit == 10 ? controller : "unit"});
    cells.push_back({"1.3.6.1.2.1.25.3.2.1.5." + index, kPmsInteger, "2"});
  }
  return cells;
}

void add_output_trays(std::vector<Cell>* cells, const std::vector<std::string>& instances) {
  // The instance text becomes the row's index in all three columns, so the caller chooses its last
  // digit, which decides the second centre tray.
  for (const std::string& instance : instances) {
    cells->push_back({"1.3.6.1.2.1.43.9.2.1.2." + instance, kPmsInteger, "3"});
    cells->push_back({"1.3.6.1.2.1.43.9.2.1.7." + instance, kPmsOctetString, "bin"});
    cells->push_back({"1.3.6.1.2.1.43.9.2.1.24." + instance, kPmsInteger, "4"});
  }
}

TEST(OptionScriptedTest, OptionUnitsByTheirDeviceIndex) {
  // Each case gives the fitted device indexes and the flags they must turn on. Index 128, for
  // example, sets FinisherPunch together with its own hole count. Index 162 without 134 gives
  // finisher type 7; with both fitted the type is 4, so 134 takes precedence.
  const struct {
    std::vector<int> units;
    std::vector<std::string> on;
    int32_t finisher_type;
  } cases[] = {
      {{}, {}, 0},
      {{3, 122}, {"RamDisk", "FinisherPunch", "FinisherPunchHole2"}, 0},
      {{128}, {"FinisherPunch", "FinisherPunchHole3"}, 0},
      {{129, 162}, {"FinisherPunch", "FinisherPunchHole4", "Finisher"}, 7},
      {{134, 162}, {"Finisher"}, 4},
      {{11, 107, 110, 111, 112, 113, 121, 124, 132},
       {"HardDisk", "InTrayHCF", "InTrayEx1", "InTrayEx3", "InTrayEx3HCF", "OutTraySide", "FinisherStaple",
        "FinisherBooklet", "OutTrayOffsetCatch"},
       0},
  };
  const char* unit_keys[] = {
      "HardDisk",           "RamDisk",         "OutTraySide",   "InTrayHCF",          "OutTrayOffsetCatch",
      "Finisher",           "FinisherStaple",  "FinisherPunch", "FinisherPunchHole2", "FinisherPunchHole3",
      "FinisherPunchHole4", "FinisherBooklet", "InTrayEx1",     "InTrayEx3",          "InTrayEx3HCF"};
  for (const auto& c : cases) {
    ScriptedAgent device(false, serve_table(device_cells(c.units)));
    ASSERT_TRUE(device.ok());
    BoundReader bound(device.host(), device.port());
    ASSERT_EQ(bound.init_status, 0);
    ASSERT_EQ(bound.reader.refresh_options(), 0);
    const std::set<std::string> on(c.on.begin(), c.on.end());
    // Goes through all the listed keys and not just those of the case, so a unit that turns on a
    // flag it should not is caught too.
    for (const char* key : unit_keys) EXPECT_EQ(flag_of(bound.reader, key), on.count(key) == 1) << key;
    EXPECT_EQ(number_of(bound.reader, "FinisherType"), c.finisher_type);
    // The settings the device answers negative stay 0, and a booklet text
    // of another form is no failure.
    EXPECT_EQ(number_of(bound.reader, "PaperSizeGroupSetting"), 0);
    EXPECT_EQ(number_of(bound.reader, "FinisherBookletImpression"), 0);
    // The default controller text "v1.2.3" ends in revision 3.
    EXPECT_EQ(number_of(bound.reader, "PrinterRomVersionRevision"), 3);
    EXPECT_TRUE(flag_of(bound.reader, "DuplexModule"));
  }
}

TEST(OptionScriptedTest, SecondCentreTrayFromAnOutputInstanceEndingInThree) {
  // The last digit of the instance decides: 1.13 ends in 3 and turns the tray on, 1.1 and 1.2 do
  // not. With finisher 134 or 162 fitted the tray stays off even when an instance ends in 3.
  const struct {
    std::vector<int> units;
    std::vector<std::string> instances;
    bool centre2;
  } cases[] = {
      {{}, {"1.1", "1.2", "1.13"}, true},
      {{}, {"1.1", "1.2"}, false},
      {{134}, {"1.1", "1.2", "1.13"}, false},
      {{162}, {"1.3"}, false},
  };
  for (const auto& c : cases) {
    std::vector<Cell> cells = device_cells(c.units);
    add_output_trays(&cells, c.instances);
    ScriptedAgent device(false, serve_table(cells));
    BoundReader bound(device.host(), device.port());
    ASSERT_EQ(bound.init_status, 0);
    ASSERT_EQ(bound.reader.refresh_options(), 0);
    EXPECT_EQ(flag_of(bound.reader, "OutTrayCenter2"), c.centre2) << c.instances.back();
    EXPECT_FALSE(flag_of(bound.reader, "OffsetCatch"));
  }
}

TEST(OptionScriptedTest, ControllerTextThatDoesNotParseEndsTheRefreshBeforeTheTrays) {
  // The text after the version is optional and a part may have several digits, as in v7.0.12. The
  // third text lacks the "Printer Controller v" lead and the fourth has no revision, and both end
  // the refresh with kErrSystem.
  const struct {
    const char* controller;
    int32_t status;
    int32_t major, minor, revision;
  } cases[] = {
      {"Printer Controller v1.2.3", 0, 1, 2, 3},
      {"Printer Controller v7.0.12 - Processor X", 0, 7, 0, 12},
      {"Controller 1.2.3", kErrSystem, 0, 0, 0},
      {"Printer Controller v1.2", kErrSystem, 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<Cell> cells = device_cells({11}, c.controller);
    // One input tray, so NumberOfInputTray tells a refresh that reached the trays (1) from one
    // that stopped before them (kErrNoData).
    cells.push_back({"1.3.6.1.2.1.43.8.2.1.2.1.1", kPmsInteger, "4"});
    ScriptedAgent device(false, serve_table(cells));
    BoundReader bound(device.host(), device.port());
    ASSERT_EQ(bound.init_status, 0);
    // Created after the binding, so that it is the refresh whose messages are looked at.
    LogCapture log;
    EXPECT_EQ(bound.reader.refresh_options(), c.status) << c.controller;
    EXPECT_EQ(log.has_message("invalid PrinterROMVersion format"), c.status != 0);
    // The name, the controller text and the option units are read before the version is parsed, so
    // they stay readable even when the parse fails.
    EXPECT_EQ(text_of_key(bound.reader, "SysName"), "scripted");
    EXPECT_EQ(text_of_key(bound.reader, "PrinterRomVersion"), c.controller);
    EXPECT_TRUE(flag_of(bound.reader, "HardDisk"));
    if (c.status) {
      // Neither the version nor the trays were read.
      for (const char* key : {"NumberOfInputTray", "PrinterRomVersionMajor", "PrinterRomVersionRevision"}) {
        EXPECT_EQ(status_of(bound.reader, key), kErrNoData) << key;
      }
      continue;
    }
    EXPECT_EQ(number_of(bound.reader, "NumberOfInputTray"), 1);
    EXPECT_EQ(number_of(bound.reader, "PrinterRomVersionMajor"), c.major);
    EXPECT_EQ(number_of(bound.reader, "PrinterRomVersionMinor"), c.minor);
    EXPECT_EQ(number_of(bound.reader, "PrinterRomVersionRevision"), c.revision);
  }
}

// A device that falls silent from the unit name on: the time-out ends the
// refresh with what the earlier steps read; what it never reached answers
// no data in every overload, never a cleared field.
TEST(OptionScriptedTest, DeviceThatStopsAnsweringKeepsTheEarlierSteps) {
  std::vector<Cell> cells = device_cells({124});
  cells.push_back({"1.3.6.1.2.1.43.8.2.1.2.1.1", kPmsInteger, "4"});
  // The lambda holds its captures as constant copies, so the flag sits behind a shared pointer
  // that all copies of the script see. Being atomic, it may also be set on a thread other than the
  // test's.
  auto silent = std::make_shared<std::atomic<bool>>(false);
  ScriptedAgent::Script table = serve_table(cells);
  ScriptedAgent device(false, [table, silent](const Datagram& request) {
    const std::string first = oid_string(decode(request).pdu()->get_varbinds()->at(0)->get_name());
    // The flag is never reset, so requests after this one go unanswered too. An empty reply list
    // means that nothing is sent back.
    if (first == kUnitNameOid) *silent = true;
    return *silent ? std::vector<ScriptedReply>{} : table(request);
  });
  // A short time-out and no retries keep the wait for the silent device brief.
  BoundReader bound(device.host(), device.port(), 100, 0);
  ASSERT_EQ(bound.init_status, 0);
  LogCapture log;
  EXPECT_EQ(bound.reader.refresh_options(), kErrSocketTimeout);
  EXPECT_TRUE(log.has_message("pGetData->get_data()"));
  // The trays, the memory size and the units come before the unit name in the refresh and keep
  // their values. The settings and the booklet impressions come later and have no data.
  EXPECT_EQ(number_of(bound.reader, "NumberOfInputTray"), 1);
  EXPECT_EQ(number_of(bound.reader, "MemorySizeInKByte"), 2048);
  EXPECT_TRUE(flag_of(bound.reader, "DuplexModule"));
  EXPECT_TRUE(flag_of(bound.reader, "FinisherBooklet"));
  EXPECT_EQ(status_of(bound.reader, "MinPasswordLength"), kErrNoData);
  EXPECT_EQ(status_of(bound.reader, "FinisherBookletImpression"), kErrNoData);
  // The preset text shows that a read answered with kErrNoData does not write to the caller's
  // pointer.
  const char* text = "untouched";
  EXPECT_EQ(bound.reader.get_option("NetWareSAPUnitName", &text, 0), kErrNoData);
  EXPECT_STREQ(text, "untouched");
  // Before any refresh nothing was read.
  Reader fresh;
  bool flag = false;
  EXPECT_EQ(fresh.get_option("HardDisk", &flag, 0), kErrNoData);
  EXPECT_EQ(status_of(fresh, "NumberOfInputTray"), kErrNoData);
  // An unknown key is reported as not supported even before a refresh, so the key is judged ahead
  // of the missing data.
  EXPECT_EQ(fresh.get_option("NoSuchKey", &flag, 0), kErrNotSupported);
}

TEST(OptionScriptedTest, BookletImpressionsAndTheCommunityOfEveryRequest) {
  std::vector<Cell> cells = device_cells({124});
  // Repeats an object that device_cells has already filled with another text. The expected 40
  // relies on the later cell being the one that is served.
  cells.push_back({"1.3.6.1.4.1.253.8.53.13.2.1.8.124.6.1", kPmsOctetString, "Max Impression = 40"});
  ScriptedAgent device(false, serve_table(cells));
  UsmPtr usm(create_plugin_usm());
  usm->set_credentials(0, nullptr);
  Reader reader;
  // The community has to be set before Init, which already sends the model check. BoundReader
  // binds in its constructor and leaves no room for that, so the steps are written out here. Of
  // the 300 characters, 255 are expected in the requests.
  reader.SetCommunityStr(std::string(300, 'c').c_str());
  CNQEDevCommOption::set_udp_port_for_test(device.port());
  ASSERT_EQ(reader.Init(kIpv4, device.host(), usm.get(), 1000, 1, 0), 0);
  CNQEDevCommOption::set_udp_port_for_test(0);
  ASSERT_EQ(reader.refresh_options(), 0);
  EXPECT_EQ(number_of(reader, "FinisherBookletImpression"), 40);
  const std::vector<Datagram> requests = device.requests();
  ASSERT_FALSE(requests.empty());
  for (const Datagram& request : requests) {
    EXPECT_EQ(std::string(community_of(decode(request).target())), std::string(255, 'c'));
  }
}

TEST(OptionScriptedTest, ModelCheckOnTheDevicesObjectId) {
  const std::string prefix = kPrinterObjectId;
  // An identifier that starts with the prefix is kept even when the arc
  // after it makes the device another model.
  const struct {
    std::string object_id;
    int32_t status;
    bool kept;
  } cases[] = {
      {prefix, 0, true},
      {prefix + ".1", 0, true},
      {prefix + "0", kErrInvalidArg, true},
      {prefix.substr(0, prefix.size() - 1) + "4", kErrInvalidArg, false},
      {"1.3.6.1.4.1.253.1", kErrInvalidArg, false},
  };
  for (const auto& c : cases) {
    ScriptedAgent device(false, serve_table({{"1.3.6.1.2.1.1.2.0", kPmsObjectId, c.object_id}}));
    BoundReader bound(device.host(), device.port());
    EXPECT_EQ(bound.init_status, c.status) << c.object_id;
    // Asks for a shorter prefix to find out whether an identifier was stored. The fourth case
    // starts with the same arcs and still answers false, so Init did not keep it.
    EXPECT_EQ(bound.reader.is_supported_OID("1.3.6.1.4.1.297"), c.kept) << c.object_id;
  }
}

// A rebinding that fails leaves no device bound: refreshes then fail
// instead of reading the device bound before.
TEST(OptionScriptedTest, FailedRebindingReadsNoOtherDevice) {
  ScriptedAgent device(false, serve_table(device_cells({11})));
  UsmPtr usm(create_plugin_usm());
  usm->set_credentials(0, nullptr);
  // One case fails on the protocol and the other on an address of 64 characters, so both checks
  // are shown to drop the earlier binding.
  const struct {
    int protocol;
    std::string address;
  } cases[] = {
      {IPmcNetworkAddress::kProtocolReserved, "127.0.0.1"},
      {kIpv4, std::string(64, '1')},
  };
  for (const auto& c : cases) {
    BoundReader bound(device.host(), device.port(), 200, 0);
    ASSERT_EQ(bound.init_status, 0);
    ASSERT_EQ(bound.reader.refresh_options(), 0);
    // The base class's Init is called by name to test its own checks, without those that the
    // model's reader adds.
    EXPECT_EQ(bound.reader.CNQEDevCommOption::Init(static_cast<IPmcNetworkAddress::EProtocol>(c.protocol),
                                                   c.address.c_str(), usm.get(), 200, 0, 0),
              kErrInvalidArg);
    EXPECT_NE(bound.reader.refresh_options(), 0) << c.protocol;
    bool flag = true;
    // The first refresh had read this flag from unit 11, so kErrNoData shows that the old device's
    // values are gone as well.
    EXPECT_EQ(bound.reader.get_option("HardDisk", &flag, 0), kErrNoData);
  }
}

TEST(OptionInitTest, BindingChecksProtocolAndAddressAndCopiesTheCredentials) {
  UsmPtr usm(create_plugin_usm());
  NQEUsmInfo block{};
  strcpy(block.user_name, "first-user");
  strcpy(block.auth_pass_phrase, "first-pass-phrase");
  block.security_level = 1;
  block.auth_protocol = 2;
  usm->set_credentials(2, &block);
  Reader reader;
  // Before any binding no identifier is kept, so only the empty prefix matches.
  EXPECT_FALSE(reader.is_supported_OID("1"));
  EXPECT_TRUE(reader.is_supported_OID(""));
  // The cases run in order on one reader. A refused protocol leaves port 0, while IPX and UDP get
  // their standard SNMP ports, 36879 and 161. The 161 after the two refused IPv4 addresses is also
  // what the IPv6 row before them left.
  const struct {
    int protocol;
    const char* address;
    int32_t status;
    uint16_t port;
  } cases[] = {
      {IPmcNetworkAddress::kProtocolReserved, "127.0.0.1", kErrInvalidArg, 0},
      {IPmcNetworkAddress::kProtocolNone, "127.0.0.1", kErrInvalidArg, 0},
      {IPmcNetworkAddress::kProtocolIpx, "00000001:000000000001", 0, 36879},
      {IPmcNetworkAddress::kProtocolUdpIpv6, "::1", 0, 161},
      {kIpv4, nullptr, kErrInvalidArg, 161},
      {kIpv4, "1234567890123456789012345678901234567890123456789012345678901234", kErrInvalidArg, 161},
  };
  for (const auto& c : cases) {
    // The base class's Init makes no model check, so these bindings succeed with no device
    // answering.
    EXPECT_EQ(reader.CNQEDevCommOption::Init(static_cast<IPmcNetworkAddress::EProtocol>(c.protocol), c.address,
                                             usm.get(), 1000, 1, 0),
              c.status)
        << c.protocol;
    EXPECT_EQ(reader.port(), c.port) << c.protocol;
  }
  EXPECT_EQ(reader.CNQEDevCommOption::Init(kIpv4, "127.0.0.1", nullptr, 1000, 1, 0), kErrInvalidArg);
  // Another binding that resets the credential object changes nothing here.
  usm->set_credentials(0, nullptr);
  // The reader still has the first credentials after the reset, which proves that it holds copies
  // and not pointers into the object.
  EXPECT_STREQ(reader.user_name(), "first-user");
  EXPECT_STREQ(reader.auth_pass_phrase(), "first-pass-phrase");

  // The model's reader takes numeric addresses of the bound family only: a
  // name fails with the code of the address-kind question, unresolved.
  int kind = 0;
  const int name_code = detect_address_kind_of("localhost", &kind);
  EXPECT_NE(name_code, 0);
  EXPECT_EQ(reader.Init(kIpv4, "localhost", usm.get(), 100, 0, 0), name_code);
  // Numeric, but of the IPv6 family while the binding asks for IPv4.
  EXPECT_EQ(reader.Init(kIpv4, "::1", usm.get(), 100, 0, 0), kErrInvalidArg);
}

TEST(OptionConversionTest, MediaSizeFromTheTrayDimensions) {
  // Unit 4 is micrometres in the Printer MIB, so 210000 by 297000 is 210 by 297 mm. A side of
  // 211999 is 1999 off and still matches; 212001 is 2001 off and does not. In a match, the shorter
  // side along the feed gives direction 2 and the longer one gives 3.
  const struct {
    int32_t unit, feed, cross_feed, size, direction;
  } cases[] = {
      {4, 210000, 297000, 25, 2},    {4, 297000, 210000, 25, 3},    {4, 211999, 298999, 25, 2},
      {4, 212001, 297000, 10000, 1}, {4, 215900, 279400, 1, 2},     {4, 235000, 120000, 10013, 3},
      {4, 104775, 241300, 5, 2},     {4, 210000, 210000, 10000, 1}, {3, 210000, 297000, 10000, 1},
      {4, -1, 297000, 10000, 1},     {4, 2000, 2000, 10000, 1},
  };
  Reader reader;
  for (const auto& c : cases) {
    // These start values equal the answers expected when nothing matches, so those rows hold
    // whether the function writes them or leaves them alone.
    int32_t size = 10000;
    int32_t direction = 1;
    reader.MediaDimensionToMediumSize(c.unit, c.feed, c.cross_feed, &size, &direction);
    EXPECT_EQ(size, c.size) << c.feed << "x" << c.cross_feed;
    EXPECT_EQ(direction, c.direction) << c.feed << "x" << c.cross_feed;
  }
}

TEST(OptionConversionTest, LevelInPercentOfSheets) {
  // 100 of 250 sheets is 40 percent. A negative current level or a maximum of 0 gives -1, the
  // latter without a division. In the last two rows, 2000000000 * 100 does not fit in 32 bits, so
  // the calculation must not form that product in an int32_t.
  const struct {
    int32_t unit, maximum, current, out_maximum, out_level;
  } cases[] = {
      {8, 250, 100, 250, 40},
      {8, 250, -3, 250, -1},
      {8, 0, 5, 0, -1},
      {8, 3, 1, 3, 50},
      {3, 250, 100, -7, -7},
      {8, 2000000000, 2000000000, 2000000000, 100},
      {8, 2000000000, 1000000000, 2000000000, 50},
  };
  Reader reader;
  for (const auto& c : cases) {
    // No calculated result is -7, so the row with unit 3 shows that another unit than sheets
    // leaves both outputs untouched.
    int32_t maximum = -7;
    int32_t level = -7;
    reader.ConvertMediumLevel(c.unit, c.maximum, c.current, &maximum, &level);
    EXPECT_EQ(maximum, c.out_maximum) << c.maximum << " " << c.current;
    EXPECT_EQ(level, c.out_level) << c.maximum << " " << c.current;
  }
}

}  // namespace
}  // namespace devlink_test
