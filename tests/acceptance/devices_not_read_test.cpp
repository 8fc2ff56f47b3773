// `qvhost devices` against devices that leave things out: a supplies table
// that never answers, a missing printer table, a missing cell, an option
// read that stops part way, texts longer than their fields, and settings
// devlink cannot use. What was not read is null in JSON and "(not given)"
// in text, never a value, and each failure says what was wrong.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <fcntl.h>

#include <memory>
#include <mutex>
#include <set>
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

class DevicesNotReadTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpsim)) GTEST_SKIP() << "snmpsimd is not installed";
    std::string error;
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error);
    ASSERT_TRUE(agent_) << error;
  }

  qvtest::ProgramRun Run(const char* community, std::vector<std::string> options) {
    std::vector<std::string> arguments = {"devices", "--community", community};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("127.0.0.1:" + std::to_string(agent_->port()));
    return qvtest::RunQvhost(root_.path(), arguments);
  }

  // The one device of the JSON output.
  static JsonValue Device(const qvtest::ProgramRun& run) {
    JsonValue devices;
    std::string error;
    EXPECT_TRUE(qvtest::ParseJson(run.out, &devices, &error)) << error << "\n" << run.out;
    EXPECT_EQ(devices.items.size(), 1u) << run.out;
    return devices.items.empty() ? JsonValue{} : devices.items[0];
  }

  // The value of the row whose first cell is key.
  static const JsonValue& Value(const JsonValue& table, const char* first, const std::string& key) {
    for (const JsonValue& row : table.items) {
      if (row[first].text == key) return row["value"];
    }
    static const JsonValue absent{JsonValue::Kind::kString, false, 0, "(no such row)", {}, {}};
    return absent;
  }

  qvtest::TempMachineRoot root_;
  std::unique_ptr<SnmpAgent> agent_;
};

TEST_F(DevicesNotReadTest, ASupplyTableThatNeverAnswersIsNullWithItsReasonAndTheOtherTablesStay) {
  const qvtest::ProgramRun run = Run("silent-supplies", {"--timeout", "2000", "--retries", "0", "--json"});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  const JsonValue device = Device(run);
  ASSERT_TRUE(device.has("toner")) << run.out;
  EXPECT_TRUE(device["toner"].is_null()) << run.out;
  EXPECT_EQ(device["errors"]["toner"].text, "no answer within the time-out (-203)") << run.out;
  EXPECT_EQ(device["errors"].members.size(), 1u) << run.out;
  EXPECT_FALSE(device.has("error")) << run.out;
  // The tables read before and after it.
  EXPECT_EQ(device["input trays"].items.size(), 25u) << run.out;
  EXPECT_FALSE(device["alerts"].items.empty()) << run.out;
  EXPECT_EQ(device["jobs"].kind, JsonValue::Kind::kArray) << run.out;
  EXPECT_EQ(Value(device["identity"], "field", "printer status").number, 3) << run.out;
}

TEST_F(DevicesNotReadTest, WhatTheDeviceDidNotGiveIsNullOrNotGivenAndNumbersAreNumbers) {
  const qvtest::ProgramRun json = Run("not-given", {"--json"});
  // The option read stopped part way.
  EXPECT_EQ(json.exit_code, 1) << json.out << json.err;
  const JsonValue device = Device(json);
  EXPECT_EQ(device["errors"]["options"].text,
            "stopped at hrMemorySize.0: the device answered a value of the wrong type (-5)")
      << json.out;
  EXPECT_EQ(device["errors"].members.size(), 1u) << json.out;
  // No printer table.
  EXPECT_TRUE(Value(device["identity"], "field", "printer status").is_null()) << json.out;
  // Supply 2 lacks its level; supply 1 has one, as a number.
  const JsonValue& toner = device["toner"];
  ASSERT_EQ(toner.items.size(), 4u) << json.out;
  EXPECT_TRUE(toner.items[1]["level"].is_null()) << json.out;
  EXPECT_EQ(toner.items[1]["capacity"].kind, JsonValue::Kind::kNumber) << json.out;
  EXPECT_EQ(toner.items[0]["level"].kind, JsonValue::Kind::kNumber) << json.out;
  EXPECT_EQ(toner.items[0]["level"].number, 1800) << json.out;
  // The options read before the memory size, and those never reached.
  const JsonValue& options = device["options"];
  EXPECT_EQ(Value(options, "key", "SysName").text, "office-printer");
  EXPECT_EQ(Value(options, "key", "NumberOfInputTray").kind, JsonValue::Kind::kNumber);
  EXPECT_EQ(Value(options, "key", "NumberOfInputTray").number, 20);
  EXPECT_EQ(Value(options, "key", "HardDisk").kind, JsonValue::Kind::kString);
  for (const char* never_read : {"MemorySizeInMByte", "DuplexModule", "NetWareSAPUnitName"}) {
    EXPECT_TRUE(Value(options, "key", never_read).is_null()) << never_read << "\n" << json.out;
  }

  const qvtest::ProgramRun text = Run("not-given", {});
  EXPECT_EQ(text.exit_code, 1) << text.out;
  for (const char* line :
       {"    printer status  (not given)\n",
        "  options: stopped at hrMemorySize.0: the device answered a value of the wrong type (-5)\n"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
  }
  for (const char* never_read : {"MemorySizeInMByte", "DuplexModule"}) {
    const size_t at = text.out.find(never_read);
    ASSERT_NE(at, std::string::npos) << text.out;
    const std::string line = text.out.substr(at, text.out.find('\n', at) - at);
    EXPECT_NE(line.find("(not given)"), std::string::npos) << line;
  }
}

TEST_F(DevicesNotReadTest, TextsCutToTheirFieldsEndOnAWholeCharacter) {
  const qvtest::ProgramRun run = Run("long-texts", {"--json"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const JsonValue device = Device(run);
  std::string e_acute = "\xc3\xa9";
  auto repeated = [&](size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += e_acute;
    return text;
  };
  // 255 and 63 bytes hold 127 and 31 of the two-byte characters.
  ASSERT_EQ(device["toner"].items.size(), 4u) << run.out;
  EXPECT_EQ(device["toner"].items[2]["description"].text, repeated(127));
  ASSERT_GE(device["input trays"].items.size(), 2u) << run.out;
  EXPECT_EQ(device["input trays"].items[1]["name"].text, repeated(31));
}

// A device behind a network that loses the first copy of every request:
// it is asked until it has left two requests' tries unanswered, 4 with one
// retry, and the reads after that name why they did not ask it.
TEST_F(DevicesNotReadTest, ADeviceThatLosesFirstCopiesIsAskedOnlyWithinItsWaitBudget) {
  std::mutex lock;
  std::set<devlink_test::Datagram> seen;
  const devlink_test::ScriptedAgent::Script relay = devlink_test::relay_to(agent_->port());
  devlink_test::ScriptedAgent lossy(false, [&](const devlink_test::Datagram& request) {
    std::lock_guard guard(lock);
    return seen.insert(request).second ? std::vector<devlink_test::ScriptedReply>{} : relay(request);
  });
  ASSERT_TRUE(lossy.ok());
  const qvtest::ProgramRun run =
      qvtest::RunQvhost(root_.path(), {"devices", "--community", devlink_test::kReadCommunity, "--timeout", "300",
                                       "--retries", "1", "--json", "127.0.0.1:" + std::to_string(lossy.port())});
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  // Three requests answered at their second try, and the fourth's lost
  // first try.
  EXPECT_EQ(lossy.requests().size(), 7u);
  const JsonValue device = Device(run);
  // Each reason ends the table's error, after the part it stopped at.
  const auto ends_with = [](const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  size_t timed_out = 0;
  size_t not_asked = 0;
  for (const qvtest::JsonMember& error : device["errors"].members) {
    timed_out += ends_with(error.second.text, ": no answer within the time-out (-203)");
    not_asked += ends_with(error.second.text,
                           "not asked: the device had already left unanswered the tries of two requests (-203)");
  }
  EXPECT_EQ(timed_out, 1u) << run.out;
  EXPECT_GE(not_asked, 4u) << run.out;
  EXPECT_EQ(timed_out + not_asked, device["errors"].members.size()) << run.out;
}

// The SNMPv3 pass phrase below SNMPv3's least length, and an option read
// that finds no value, each named.
TEST_F(DevicesNotReadTest, AFailureNamesTheValueOrTheRequirement) {
  const qvtest::ProgramRun missing = Run("no-memory-size", {"--json"});
  EXPECT_EQ(missing.exit_code, 1) << missing.out;
  EXPECT_EQ(Device(missing)["errors"]["options"].text,
            "stopped at hrMemorySize.0: the device's answer holds no value (-7)")
      << missing.out;

  struct Case {
    const char* auth;
    const char* priv;
    const char* said;
  };
  const Case cases[] = {
      {"short", "priv-pass-phrase",
       "the SNMPv3 authentication pass phrase (QVHOST_AUTH_PASS_PHRASE) needs at least 8 "
       "characters, it has 5"},
      {"auth-pass-phrase", "1234567",
       "the SNMPv3 privacy pass phrase (QVHOST_PRIV_PASS_PHRASE) needs at least 8 "
       "characters, it has 7"},
  };
  for (const Case& test : cases) {
    setenv("QVHOST_AUTH_PASS_PHRASE", test.auth, 1);
    setenv("QVHOST_PRIV_PASS_PHRASE", test.priv, 1);
    const qvtest::ProgramRun run =
        qvtest::RunQvhost(root_.path(), {"devices", "--user", devlink_test::kV3User, "--auth", "SHA", "--priv", "AES",
                                         "127.0.0.1:" + std::to_string(agent_->port())});
    unsetenv("QVHOST_AUTH_PASS_PHRASE");
    unsetenv("QVHOST_PRIV_PASS_PHRASE");
    EXPECT_EQ(run.exit_code, 2) << run.out;
    EXPECT_EQ(run.err, std::string("qvhost devices: ") + test.said + "\n");
  }
}

// A search from a host without any network up: the broadcast cannot leave.
TEST(DevicesSearchWithoutRouteTest, SaysThatThereIsNoRoute) {
  if (geteuid() != 0) GTEST_SKIP() << "a network namespace of the test's own needs root";
  const int original = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(original, 0);
  ASSERT_EQ(unshare(CLONE_NEWNET), 0) << "cannot make a network namespace";
  const qvtest::TempMachineRoot root;
  const qvtest::ProgramRun run = qvtest::RunQvhost(root.path(), {"devices", "--timeout", "300", "--retries", "0"});
  setns(original, CLONE_NEWNET);
  close(original);
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_EQ(run.err, "qvhost: the search: the request could not be sent: no route to the network (-205)\n");
}

}  // namespace
