// The exports through libdevlink.so itself: argument checks, the protocol
// codes, the unbound instance, and a search and binding against snmpsim's
// printer recording.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "devlink/api/nqe_api.h"
#include "devlink/api/nqe_dev_comm_option.h"
#include "devlink/support/scripted_agent.h"
#include "devlink/support/snmp_agents.h"

namespace devlink_test {
namespace {

struct Handle {
  Handle() { EXPECT_EQ(NQEInit(&value), 0); }
  ~Handle() { NQEUnInit(value); }
  NQEHANDLE value = nullptr;
};

TEST(NqeApi, ArgumentsCommandsAndProtocolCodes) {
  EXPECT_EQ(NQEInit(nullptr), -2);
  NQEUnInit(nullptr);
  Handle h;
  struct CommandCase {
    const char* command;
    int code;
  };
  for (auto [command, code] : {CommandCase{"CmdSetCommunityFind", 0}, CommandCase{"CmdSetCommunityGetOption", 0},
                               CommandCase{"CmdSetCommunityWrite", 0}, CommandCase{"CmdSetCommunityFind ", -5},
                               CommandCase{"CmdSetCommunity", -5}}) {
    EXPECT_EQ(NQECommandString(h.value, command, "public"), code) << command;
  }
  EXPECT_EQ(NQECommandString(h.value, nullptr, "public"), -2);
  EXPECT_EQ(NQECommandString(nullptr, "CmdSetCommunityFind", "public"), -2);
  int value = 0;
  EXPECT_EQ(NQECommandInteger(h.value, "CmdSetCommunityFind", &value), -5);
  EXPECT_EQ(NQECommandInteger(h.value, "x", nullptr), -2);

  struct ProtocolCase {
    int code;
    int bind;
    int find;
    short available;
  };
  int count = 7;
  for (auto c : {ProtocolCase{4, -2, -2, 0}, ProtocolCase{3, -2, -5, 0}, ProtocolCase{0, -2, -2, 0},
                 ProtocolCase{2, -2, -2, 0}}) {
    EXPECT_EQ(NQEInitDevice(h.value, "127.0.0.1", c.code, 300, 0), c.bind) << c.code;
    EXPECT_EQ(NQEFindDeviceSNMP(h.value, nullptr, c.code, 300, 0, &count), c.find) << c.code;
    EXPECT_EQ(NQETransportAvailable(c.code), c.available) << c.code;
  }
  EXPECT_EQ(NQETransportAvailable(1), 1);
  // An exchange that could not wait for an answer is refused.
  EXPECT_EQ(NQEInitDevice(h.value, "127.0.0.1", 1, 0, 0), -2);
  EXPECT_EQ(NQEFindDeviceSNMP(h.value, "127.0.0.1", 1, 300, -1, &count), -2);
}

TEST(NqeApi, AnUnboundInstance) {
  Handle h;
  int count = 0;
  NQEStorageInfo storage{};
  NQEPrinterInfo printer{};
  int charset = 0;
  EXPECT_EQ(NQEGetNumberOfStorageInfo(h.value, &count), -8);
  EXPECT_EQ(NQEGetStorageInfo(h.value, 0, &storage), -8);
  EXPECT_EQ(NQEGetPrinterInfo(h.value, &printer), -8);
  EXPECT_EQ(NQEGetCharSet(h.value, 0, &charset), -8);
  EXPECT_EQ(NQECancelJob(h.value, "1"), -8);
  EXPECT_EQ(NQERefreshOptions(h.value), -8);
  EXPECT_EQ(NQEIsSupportedOID(h.value, "1.3"), 0);
  EXPECT_EQ(NQEIsSupportedOID(nullptr, "1.3"), -2);
  EXPECT_EQ(NQEGetNumberOfStorageInfo(nullptr, &count), -2);
  char address[64], model[64], object_id[64];
  unsigned char flag = 1;
  EXPECT_EQ(NQEGetDeviceNext(h.value, address, model, &flag, object_id), 0);
  NQEFindResetPosition(h.value);
  NQEFindClearFilter(nullptr);
}

class NqeApiRecording : public testing::Test {
 protected:
  void SetUp() override {
    if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpsim)) GTEST_SKIP() << "snmpsim is not installed";
    std::string error;
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error);
    ASSERT_TRUE(agent_) << error;
    devlink::CNQEDevCommOption::set_udp_port_for_test(agent_->port());
  }
  void TearDown() override { devlink::CNQEDevCommOption::set_udp_port_for_test(0); }

  std::vector<std::string> found(NQEHANDLE handle) {
    std::vector<std::string> out;
    char address[64], model[64], object_id[64];
    unsigned char flag = 1;
    while (NQEGetDeviceNext(handle, address, model, &flag, object_id)) {
      EXPECT_EQ(flag, 0);
      out.push_back(std::string(address) + " " + model + " " + object_id);
    }
    return out;
  }

  std::unique_ptr<SnmpAgent> agent_;
};

TEST_F(NqeApiRecording, SearchFiltersAndResults) {
  Handle h;
  int count = -1;
  ASSERT_EQ(NQEFindDeviceSNMP(h.value, "127.0.0.1", 1, 1000, 1, &count), 0);
  EXPECT_EQ(count, 1);
  const std::string device = std::string("127.0.0.1 QV Color MFP 5500 ") + kPrinterObjectId;
  EXPECT_EQ(found(h.value), std::vector<std::string>{device});
  EXPECT_TRUE(found(h.value).empty());
  NQEFindResetPosition(h.value);
  EXPECT_EQ(found(h.value), std::vector<std::string>{device});

  // A filter is a plain prefix of the identifier; 50 slots, the 51st dropped.
  EXPECT_EQ(NQEFindAddFilter(h.value, "1.3.6.1.4.1.297.1.11.93.1.38.22.3.1"), 0);
  for (int i = 1; i < 51; ++i) EXPECT_EQ(NQEFindAddFilter(h.value, "1.3.6.1.4.1.297"), 0);
  ASSERT_EQ(NQEFindDeviceSNMP(h.value, "127.0.0.1", 1, 1000, 1, &count), 0);
  EXPECT_EQ(count, 1);
  NQEFindClearFilter(h.value);
  EXPECT_EQ(NQEFindAddFilter(h.value, "1.3.6.1.4.1.297.1.11.93.1.38.22.3.1"), 0);
  ASSERT_EQ(NQEFindDeviceSNMP(h.value, "127.0.0.1", 1, 1000, 1, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(found(h.value).empty());
  // The default destination of IPX is no IPX address.
  EXPECT_EQ(NQEFindDeviceSNMP(h.value, nullptr, 2, 300, 0, &count), -2);
}

TEST_F(NqeApiRecording, BoundRecordsAndTheirLimits) {
  Handle h;
  ASSERT_EQ(NQEInitDevice(h.value, "127.0.0.1", 1, 1000, 1), 0);
  EXPECT_EQ(NQEIsSupportedOID(h.value, ""), 1);
  EXPECT_EQ(NQEIsSupportedOID(h.value, "1.3.6.1.4.1.297.1.11"), 1);
  EXPECT_EQ(NQEIsSupportedOID(h.value, "1.3.6.1.4.1.253"), 0);
  ASSERT_EQ(NQERefreshOptions(h.value), 0);
  short first = -1;
  short other = -1;
  ASSERT_EQ(NQEGetOptionValueBoolean(h.value, "DuplexModule", 0, &first), 0);
  ASSERT_EQ(NQEGetOptionValueBoolean(h.value, "DuplexModule", 7, &other), 0);
  EXPECT_EQ(first, other);
  char text[NQE_OPTION_TEXT_SIZE] = {};
  EXPECT_EQ(NQEGetOptionValueString(h.value, "NoSuchKey", 0, text), -5);

  int count = 0;
  ASSERT_EQ(NQEGetNumberOfStorageInfo(h.value, &count), 0);
  ASSERT_GT(count, 0);
  NQEStorageInfo storage{};
  EXPECT_EQ(NQEGetStorageInfo(h.value, count - 1, &storage), 0);
  EXPECT_EQ(NQEGetStorageInfo(h.value, count, &storage), -11);
  EXPECT_EQ(NQEGetStorageInfo(h.value, -1, &storage), -11);
  EXPECT_EQ(NQEGetNumberOfJobInfo(h.value, 3, &count), -2);
  ASSERT_EQ(NQEGetNumberOfJobInfo(h.value, 0, &count), 0);
  EXPECT_GT(count, 0);
  int charset = 0;
  EXPECT_EQ(NQEGetCharSet(h.value, 2, &charset), -2);
}

// A device behind a network that loses the first copy of every request:
// each request is answered at its second try until the binding has left
// two requests' tries unanswered, and from then on nothing is sent until
// the device is bound again, so a user waits at most for those time-outs.
TEST_F(NqeApiRecording, ADeviceThatLosesFirstCopiesCostsNoMoreThanItsWaitBudget) {
  std::mutex lock;
  std::set<Datagram> seen;
  const ScriptedAgent::Script relay = relay_to(agent_->port());
  ScriptedAgent lossy(false, [&](const Datagram& request) {
    std::lock_guard guard(lock);
    return seen.insert(request).second ? std::vector<ScriptedReply>{} : relay(request);
  });
  ASSERT_TRUE(lossy.ok());
  devlink::CNQEDevCommOption::set_udp_port_for_test(lossy.port());
  Handle h;
  // The model check: its first try lost, its second answered.
  ASSERT_EQ(NQEInitDevice(h.value, "127.0.0.1", 1, 300, 1), 0);
  EXPECT_EQ(lossy.requests().size(), 2u);
  // The storage walk's first two rows cost a lost try each; the third
  // row's first try spends the budget of 2 x (1 + 1) and ends the walk.
  int count = -1;
  EXPECT_EQ(NQEGetNumberOfStorageInfo(h.value, &count), -203);
  EXPECT_EQ(lossy.requests().size(), 7u);

  NQEPrinterInfo printer{};
  int charset = 0;
  const std::pair<const char*, int> reads[] = {
      {"toner", NQEGetNumberOfTonerInfo(h.value, &count)}, {"alerts", NQEGetNumberOfAlertInfo(h.value, &count)},
      {"jobs", NQEGetNumberOfJobInfo(h.value, 0, &count)}, {"printer", NQEGetPrinterInfo(h.value, &printer)},
      {"charset", NQEGetCharSet(h.value, 0, &charset)},    {"options", NQERefreshOptions(h.value)},
  };
  for (const auto& [read, status] : reads) EXPECT_NE(status, 0) << read;
  EXPECT_EQ(lossy.requests().size(), 7u) << "a device whose budget is spent is not asked again";

  // Binding the device again arms its budget again.
  ASSERT_EQ(NQEInitDevice(h.value, "127.0.0.1", 1, 300, 1), 0);
  EXPECT_EQ(lossy.requests().size(), 9u);
}

NQEUsmInfo v3_block(const char* auth_pass_phrase) {
  NQEUsmInfo usm{};
  snprintf(usm.user_name, sizeof usm.user_name, "%s", kV3User);
  usm.security_level = 2;
  usm.auth_protocol = 2;
  usm.priv_protocol = 2;
  snprintf(usm.auth_pass_phrase, sizeof usm.auth_pass_phrase, "%s", auth_pass_phrase);
  snprintf(usm.priv_pass_phrase, sizeof usm.priv_pass_phrase, "%s", kV3PrivPass);
  return usm;
}

// A binding keeps its own credentials: a later search of the instance with
// other ones leaves the bound device readable.
TEST(NqeApiSnmpd, ABindingKeepsItsCredentials) {
  if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpd)) GTEST_SKIP() << "snmpd is not installed";
  std::string error;
  auto agent = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error);
  ASSERT_TRUE(agent) << error;
  devlink::CNQEDevCommOption::set_udp_port_for_test(agent->port());
  Handle h;
  const NQEUsmInfo good = v3_block(kV3AuthPass);
  const NQEUsmInfo wrong = v3_block("wrong-pass-phrase");
  ASSERT_EQ(NQEInitDeviceEx(h.value, "127.0.0.1", 1, 2, &good, 1000, 1), 0);
  int count = -1;
  ASSERT_EQ(NQEFindDeviceSNMPEx(h.value, "127.0.0.1", 1, 2, &wrong, 500, 0, &count), 0);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(NQEGetNumberOfStorageInfo(h.value, &count), 0);
  EXPECT_GT(count, 0);
  EXPECT_EQ(NQEInitDeviceEx(h.value, "127.0.0.1", 1, 2, &wrong, 500, 0), -214);
  devlink::CNQEDevCommOption::set_udp_port_for_test(0);
}

}  // namespace
}  // namespace devlink_test
