// qvhost devices against snmpsim's printer recording and snmpd, with one
// address that does not answer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "devlink/support/snmp_agents.h"
#include "host/devices/devices_command.h"
#include "support/json_value.h"

namespace devlink_test {
namespace {

// Runs the devices command inside the test process against two SNMP agents started afresh for each
// test, and checks its exit status and what it writes. The status is 0 when the device answers, 1
// when a device fails and 2 when the arguments are wrong. Device failures are looked for in out_
// and argument faults in err_. Commands go through run(), which empties both streams first, so
// they hold the latest command alone.
class DevicesCommandTest : public testing::Test {
 protected:
  void SetUp() override {
    for (auto kind : {SnmpAgent::Kind::kSnmpd, SnmpAgent::Kind::kSnmpsim}) {
      // Skipping in SetUp keeps the test body from running, so a machine without either agent
      // reports a skip and not a failure.
      if (!SnmpAgent::installed(kind)) GTEST_SKIP() << SnmpAgent::program(kind) << " is not installed";
    }
    std::string error;
    snmpd_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error);
    ASSERT_TRUE(snmpd_) << error;
    snmpsim_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error);
    ASSERT_TRUE(snmpsim_) << error;
  }

  int run(const std::vector<std::string>& arguments) {
    out_.str("");
    err_.str("");
    return qvhost::Devices(arguments, out_, err_);
  }

  std::unique_ptr<SnmpAgent> snmpd_;
  std::unique_ptr<SnmpAgent> snmpsim_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(DevicesCommandTest, TablesPerDeviceAndASilentDeviceReportedAfterItsTimeOut) {
  const std::string recording = "127.0.0.1:" + std::to_string(snmpsim_->port());
  const std::string silent = "127.0.0.1:" + std::to_string(free_loopback_port());
  const std::string agent = "[::1]:" + std::to_string(snmpd_->port());
  // One silent device is enough for status 1, though the agent after it is still queried and
  // printed. With no retries the wait is a single time-out.
  EXPECT_EQ(run({"--timeout", "300", "--retries", "0", recording, silent, agent}), 1);
  const std::string text = out_.str();
  EXPECT_NE(text.find("device " + recording + "\n  identity"), std::string::npos) << text;
  // Running on into the next device line shows that the silent device prints nothing more and that
  // devices follow the order of the arguments.
  EXPECT_NE(text.find("device " + silent + ": binding: no answer within the time-out (-203)\ndevice " + agent),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(std::string("SysName  ")), std::string::npos) << text;
  EXPECT_NE(text.find(kSnmpdSysName), std::string::npos) << text;
  for (const char* title : {"  options\n", "  input trays\n", "  toner\n", "  alerts\n", "  jobs\n"}) {
    EXPECT_NE(text.find(title), std::string::npos) << title;
  }
  // The recording's rows are there, not only their titles.
  for (const char* row : {"    Tray 1 ", "    Black Toner ", "Yellow toner is low."}) {
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
}

TEST_F(DevicesCommandTest, JsonAndSnmpV3) {
  setenv("QVHOST_AUTH_PASS_PHRASE", kV3AuthPass, 1);
  setenv("QVHOST_PRIV_PASS_PHRASE", kV3PrivPass, 1);
  const std::string agent = "127.0.0.1:" + std::to_string(snmpd_->port());
  EXPECT_EQ(run({"--user", kV3User, "--auth", "SHA", "--priv", "AES", "--json", agent}), 0) << out_.str();
  const std::string text = out_.str();
  qvtest::JsonValue devices;
  std::string error;
  ASSERT_TRUE(qvtest::ParseJson(text, &devices, &error)) << error << "\n" << text;
  ASSERT_EQ(devices.items.size(), 1u);
  const qvtest::JsonValue& device = devices.items[0];
  EXPECT_EQ(device["address"].text, agent);
  std::map<std::string, std::string> options;
  for (const qvtest::JsonValue& row : device["options"].items) options[row["key"].text] = row["value"].text;
  // A separate read of sysName by community checks the SNMPv3 result against the agent itself.
  EXPECT_EQ(options["SysName"], netsnmp_get("udp:" + agent, kReadCommunity, "1.3.6.1.2.1.1.5.0"));
  EXPECT_EQ(options["SysName"], kSnmpdSysName);
  // snmpd holds no printer tables: they are there, and empty.
  for (const char* title : {"input trays", "toner", "alerts"}) {
    // An empty items list alone would not show that the value is an array.
    EXPECT_EQ(device[title].kind, qvtest::JsonValue::Kind::kArray) << title;
    EXPECT_TRUE(device[title].items.empty()) << title;
  }
  EXPECT_EQ(text.find(kV3AuthPass), std::string::npos);

  // The user and protocols stay the same, so the pass phrase alone causes the refusal.
  setenv("QVHOST_AUTH_PASS_PHRASE", "wrong-pass-phrase", 1);
  EXPECT_EQ(run({"--user", kV3User, "--auth", "SHA", "--priv", "AES", agent}), 1);
  EXPECT_NE(out_.str().find("the device refused the user or pass phrase (-214)"), std::string::npos) << out_.str();
  unsetenv("QVHOST_AUTH_PASS_PHRASE");
  unsetenv("QVHOST_PRIV_PASS_PHRASE");
}

TEST_F(DevicesCommandTest, BadArguments) {
  EXPECT_EQ(run({"--auth", "SHA256"}), 2);
  EXPECT_NE(err_.str().find("unknown authentication protocol SHA256"), std::string::npos);
  EXPECT_EQ(run({"--timeout"}), 2);
  // A name that does not resolve counts as a device failure, so the status is 1 and not 2. Names
  // under .invalid are reserved and never resolve.
  EXPECT_EQ(run({"no-such-host.invalid"}), 1);
  EXPECT_NE(out_.str().find("unknown host no-such-host.invalid"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace devlink_test
