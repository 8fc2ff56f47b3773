// `qvhost devices` as a user runs it against a real printer's agent: the
// printer recording served by snmpsimd, with cells and a maker setting left
// out as real devices leave them out, and snmpd found by an SNMPv3 search
// in a network namespace of the test's own. Its JSON is read by a strict
// parser and compared value by value with what snmpwalk reads from the
// same agent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devlink/support/scripted_agent.h"
#include "devlink/support/snmp_agents.h"
#include "support/json_value.h"
#include "support/machine_root.h"
#include "support/qvhost_run.h"

namespace {

using devlink_test::SnmpAgent;
using qvtest::JsonValue;

// snmpwalk's reading of a column: the value text of each row index.
std::map<std::string, std::string> Snmpwalk(uint16_t port, const char* community, const std::string& column) {
  const std::string command = "snmpwalk -v2c -r0 -t2 -m '' -On -Oq -c '" + std::string(community) +
                              "' 127.0.0.1:" + std::to_string(port) + " " + column + " 2>/dev/null";
  std::map<std::string, std::string> values;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return values;
  const std::string prefix = "." + column + ".";
  char line[4096];
  while (fgets(line, sizeof line, pipe)) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.rfind(prefix, 0) != 0) continue;
    const size_t space = text.find(' ');
    std::string value = space == std::string::npos ? "" : text.substr(space + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    values[text.substr(prefix.size(), space - prefix.size())] = value;
  }
  pclose(pipe);
  return values;
}

// A cell as snmpwalk prints it: a text, or a JSON number (which a number
// cell must be) as an integer.
std::string CellText(const JsonValue& cell) {
  if (cell.kind != JsonValue::Kind::kNumber) return cell.text;
  return std::to_string(static_cast<long long>(cell.number));
}

struct Column {
  const char* key;
  const char* oid;
};

struct TableCheck {
  const char* title;
  const char* index_column;
  // The rows qvhost lists: those whose index column has this value, or all.
  const char* kept_value;
  std::vector<Column> columns;
};

const TableCheck kStatusTables[] = {
    {"input trays",
     "1.3.6.1.2.1.43.8.2.1.2",
     nullptr,
     {{"name", "1.3.6.1.2.1.43.8.2.1.13"},
      {"media", "1.3.6.1.2.1.43.8.2.1.12"},
      {"level", "1.3.6.1.2.1.43.8.2.1.10"},
      {"capacity", "1.3.6.1.2.1.43.8.2.1.9"}}},
    {"output trays", "1.3.6.1.2.1.43.9.2.1.2", nullptr, {{"name", "1.3.6.1.2.1.43.9.2.1.7"}}},
    {"toner",
     "1.3.6.1.2.1.43.11.1.1.5",
     "3",
     {{"description", "1.3.6.1.2.1.43.11.1.1.6"},
      {"level", "1.3.6.1.2.1.43.11.1.1.9"},
      {"capacity", "1.3.6.1.2.1.43.11.1.1.8"}}},
    {"alerts",
     "1.3.6.1.2.1.43.18.1.1.2",
     nullptr,
     {{"severity", "1.3.6.1.2.1.43.18.1.1.2"},
      {"code", "1.3.6.1.2.1.43.18.1.1.7"},
      {"description", "1.3.6.1.2.1.43.18.1.1.8"}}},
};

class DevicesAcceptanceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpsim)) GTEST_SKIP() << "snmpsimd is not installed";
    std::string error;
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error);
    ASSERT_TRUE(agent_) << error;
  }

  // The one device of `qvhost devices --json` with the community.
  JsonValue Device(const char* community) {
    const std::string address = "127.0.0.1:" + std::to_string(agent_->port());
    const qvtest::ProgramRun run =
        qvtest::RunQvhost(root_.path(), {"devices", "--community", community, "--json", address});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    JsonValue devices;
    std::string error;
    EXPECT_TRUE(qvtest::ParseJson(run.out, &devices, &error)) << error << "\n" << run.out;
    EXPECT_EQ(devices.items.size(), 1u) << run.out;
    if (devices.items.size() != 1) return {};
    EXPECT_FALSE(devices.items[0].has("error")) << run.out;
    return devices.items[0];
  }

  // Each row of the table holds the values snmpwalk reads at its own index,
  // and a value snmpwalk does not find is null.
  void ExpectTablesAsSnmpwalkReadsThem(const JsonValue& device, const char* community) {
    for (const TableCheck& check : kStatusTables) {
      SCOPED_TRACE(check.title);
      std::vector<std::string> indexes;
      for (const auto& [index, value] : ordered(Snmpwalk(agent_->port(), community, check.index_column))) {
        if (!check.kept_value || value == check.kept_value) indexes.push_back(index);
      }
      ASSERT_FALSE(indexes.empty());
      const JsonValue& rows = device[check.title];
      ASSERT_EQ(rows.items.size(), indexes.size());
      for (const Column& column : check.columns) {
        const std::map<std::string, std::string> walked = Snmpwalk(agent_->port(), community, column.oid);
        for (size_t r = 0; r < indexes.size(); ++r) {
          const JsonValue& cell = rows.items[r][column.key];
          const auto expected = walked.find(indexes[r]);
          if (expected == walked.end()) {
            EXPECT_TRUE(cell.is_null()) << column.key << " of row " << indexes[r] << ": " << cell.text;
          } else {
            EXPECT_EQ(CellText(cell), expected->second) << column.key << " of row " << indexes[r];
            const bool number =
                !expected->second.empty() && expected->second.find_first_not_of("-0123456789") == std::string::npos;
            EXPECT_EQ(cell.kind == JsonValue::Kind::kNumber, number) << column.key << " of row " << indexes[r];
          }
        }
      }
    }
  }

  std::string Option(const JsonValue& device, const std::string& key) {
    for (const JsonValue& row : device["options"].items) {
      if (row["key"].text == key) return CellText(row["value"]);
    }
    return "(absent)";
  }

  // Row indexes "1.10" in the agent's order, which is numeric, not textual.
  static std::vector<std::pair<std::string, std::string>> ordered(const std::map<std::string, std::string>& values) {
    std::vector<std::pair<std::vector<unsigned long>, std::pair<std::string, std::string>>> keyed;
    for (const auto& entry : values) {
      std::vector<unsigned long> arcs;
      for (size_t at = 0; at < entry.first.size();) {
        size_t dot = entry.first.find('.', at);
        if (dot == std::string::npos) dot = entry.first.size();
        arcs.push_back(std::stoul(entry.first.substr(at, dot - at)));
        at = dot + 1;
      }
      keyed.push_back({arcs, entry});
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& entry : keyed) out.push_back(entry.second);
    return out;
  }

  qvtest::TempMachineRoot root_;
  std::unique_ptr<SnmpAgent> agent_;
};

TEST_F(DevicesAcceptanceTest, SparseTablesKeepEveryValueInItsOwnRow) {
  const char* community = devlink_test::kSparseRecording.community;
  const JsonValue device = Device(community);
  ExpectTablesAsSnmpwalkReadsThem(device, community);
  // The three missing cells, and the values beside and after them.
  EXPECT_TRUE(device["input trays"].items.at(0)["name"].is_null());
  EXPECT_EQ(device["input trays"].items.at(1)["name"].text, "Tray 2");
  EXPECT_TRUE(device["toner"].items.at(0)["description"].is_null());
  EXPECT_EQ(device["toner"].items.at(1)["description"].text, "Cyan Toner");
  EXPECT_TRUE(device["alerts"].items.at(0)["description"].is_null());
  EXPECT_EQ(device["alerts"].items.at(1)["description"].text, "Yellow toner is low.");
  // A Latin-1 system name from a device that says its texts are UTF-8.
  EXPECT_EQ(Option(device, "SysName"), devlink_test::kLatin1SysNameAsUtf8);
}

TEST_F(DevicesAcceptanceTest, AMissingMakerSettingHidesNothing) {
  const char* community = devlink_test::kNoSettingRecording.community;
  const JsonValue device = Device(community);
  ExpectTablesAsSnmpwalkReadsThem(device, community);
  EXPECT_EQ(Option(device, "SysName"), Snmpwalk(agent_->port(), community, "1.3.6.1.2.1.1.5")["0"]);
  EXPECT_EQ(Option(device, "PrinterRomVersion"), Snmpwalk(agent_->port(), community, "1.3.6.1.2.1.25.3.2.1.3")["10"]);
  EXPECT_EQ(Option(device, "NumberOfInputTray"), "20");
  EXPECT_EQ(Option(device, "FinisherType"), "4");
}

// A device that answers, but with nothing devlink can take, is told apart
// from a silent one, while both keep the time-out's code.
TEST(DevicesRefusedAnswersTest, AnswersThatCameAndWereRefusedAreNamedAsSuch) {
  using devlink_test::Datagram;
  using devlink_test::ScriptedAgent;
  using devlink_test::ScriptedReply;
  struct Case {
    const char* device;
    ScriptedAgent::Script script;
    const char* said;
  };
  const Case cases[] = {
      {"undecodable answers",
       [](const Datagram&) {
         return std::vector<ScriptedReply>{{{0x30, 0x03, 0x02, 0x01}}};
       },
       "answers came from the device but were refused (undecodable or of another request) (-203)"},
      // A request sent back is no answer to it.
      {"its own request sent back", [](const Datagram& request) { return std::vector<ScriptedReply>{{request}}; },
       "answers came from the device but were refused (undecodable or of another request) (-203)"},
      {"silence", [](const Datagram&) { return std::vector<ScriptedReply>{}; }, "no answer within the time-out (-203)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.device);
    ScriptedAgent device(false, test.script);
    ASSERT_TRUE(device.ok());
    const std::string address = "127.0.0.1:" + std::to_string(device.port());
    const qvtest::TempMachineRoot root;
    const qvtest::ProgramRun run =
        qvtest::RunQvhost(root.path(), {"devices", "--timeout", "300", "--retries", "1", address});
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_EQ(run.out, "device " + address + ": binding: " + test.said + "\n");
    EXPECT_EQ(run.err, "");
    // Both tries reached the device.
    EXPECT_EQ(device.requests().size(), 2u);
  }
}

// A network namespace of the test's own, which the test's thread and the
// programs it starts enter: loopback and a pair of linked interfaces, one
// holding 10.231.0.1/24, both inside it, so that a broadcast reaches this
// namespace's agents and no other host.
class OwnNetworkNamespace {
 public:
  OwnNetworkNamespace() : name_("qv-devices-" + std::to_string(getpid())) {
    original_ = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (original_ < 0 || !Run("ip netns add " + name_)) return;
    const int own = open(("/var/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
    entered_ = own >= 0 && setns(own, CLONE_NEWNET) == 0;
    if (own >= 0) close(own);
    for (const char* step :
         {"ip link set lo up", "ip link add qv0 type veth peer name qv1", "ip addr add 10.231.0.1/24 brd + dev qv0",
          "ip link set qv1 up", "ip link set qv0 up", "ip route add default dev qv0"}) {
      if (!entered_) break;
      entered_ = Run(step);
      if (!entered_) failure_ = step;
    }
  }
  ~OwnNetworkNamespace() {
    if (original_ >= 0) {
      setns(original_, CLONE_NEWNET);
      close(original_);
    }
    Run("ip netns delete " + name_);
  }
  OwnNetworkNamespace(const OwnNetworkNamespace&) = delete;
  OwnNetworkNamespace& operator=(const OwnNetworkNamespace&) = delete;

  bool entered() const { return entered_; }
  // The step that failed.
  const std::string& failure() const { return failure_; }

 private:
  static bool Run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

  std::string name_;
  int original_ = -1;
  bool entered_ = false;
  std::string failure_;
};

TEST(DevicesSearchTest, SnmpV3SearchFindsTheAgentByBroadcastAndWritesNothingToStderr) {
  if (geteuid() != 0) GTEST_SKIP() << "a network namespace of the test's own needs root";
  if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpd)) GTEST_SKIP() << "snmpd is not installed";
  OwnNetworkNamespace network;
  ASSERT_TRUE(network.entered()) << "cannot make a network namespace: " << network.failure();
  std::string error;
  // The SNMP port itself: the namespace is the test's own.
  const std::unique_ptr<SnmpAgent> agent =
      SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error, 161, SnmpAgent::Listen::kEveryIpv4Address);
  ASSERT_TRUE(agent) << error;
  setenv("QVHOST_AUTH_PASS_PHRASE", devlink_test::kV3AuthPass, 1);
  setenv("QVHOST_PRIV_PASS_PHRASE", devlink_test::kV3PrivPass, 1);
  const qvtest::TempMachineRoot root;
  const qvtest::ProgramRun run =
      qvtest::RunQvhost(root.path(), {"devices", "--user", devlink_test::kV3User, "--auth", "SHA", "--priv", "AES",
                                      "--timeout", "1000", "--retries", "0", "--json"});
  unsetenv("QVHOST_AUTH_PASS_PHRASE");
  unsetenv("QVHOST_PRIV_PASS_PHRASE");
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.err, "");
  JsonValue devices;
  ASSERT_TRUE(qvtest::ParseJson(run.out, &devices, &error)) << error << "\n" << run.out;
  ASSERT_EQ(devices.items.size(), 1u) << run.out;
  const JsonValue& device = devices.items[0];
  EXPECT_EQ(device["address"].text, "10.231.0.1");
  EXPECT_FALSE(device.has("error")) << run.out;
  std::string name;
  for (const JsonValue& row : device["options"].items) {
    if (row["key"].text == "SysName") name = row["value"].text;
  }
  EXPECT_EQ(name, devlink_test::kSnmpdSysName);
}

}  // namespace
