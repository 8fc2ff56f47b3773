// The SNMPv3 session against snmpd with its authPriv user, and the mapping
// of the engine's failures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devlink/snmp/session/v3_request_session.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"
#include "devlink/snmp/transport/transport_codes.h"
#include "devlink/support/snmp_agents.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

// The level and protocols are plain ints so that a case can carry values the session refuses, such
// as level 3.
struct Credentials {
  const char* user;
  int level;
  int auth;
  int priv;
  const char* auth_pass;
  const char* priv_pass;
};
constexpr Credentials kGood = {kV3User, 2, 2, 2, kV3AuthPass, kV3PrivPass};

// Every setter must return 0, even for a short pass phrase or an unknown level. The failures that
// the cases below expect therefore come from send_sync and not from filling in the target. A test
// that needs another time-out or retry count sets it again on the returned target.
PmsPtr<CPmsV3Target> v3_target(const char* host, uint16_t port, const Credentials& c, int version = kSnmpVersion3) {
  PmsPtr<CPmsV3Target> target(create_v3_target());
  PmcAddressPtr address(create_network_address_from_text(host, port));
  EXPECT_TRUE(address);
  const int steps[] = {target->set_address(address.get()),
                       target->set_version(version),
                       target->set_timeout(500),
                       target->set_retries(1),
                       target->set_user_name(c.user),
                       target->set_security_level(c.level),
                       target->set_auth_protocol(c.auth),
                       target->set_priv_protocol(c.priv),
                       target->set_auth_pass_phrase(c.auth_pass),
                       target->set_priv_pass_phrase(c.priv_pass)};
  for (int step : steps) EXPECT_EQ(step, 0);
  return target;
}

// Each test gets its own snmpd, whose port has to be read from agent_. Without an installed snmpd
// the skip in SetUp keeps the test body from running, so the bodies may use agent_ without a null
// check.
class V3SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpd)) GTEST_SKIP() << "snmpd is not installed";
    std::string error;
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error);
    ASSERT_TRUE(agent_) << error;
  }

  // The request object is also where the answer lands: send_sync gets one PDU and the callers read
  // the reply from it. The order of the two names matters, because callers expect the object id at
  // index 0 and the system name at index 1.
  int get(const Credentials& c, PmsPtr<IPmsPdu>* out, const char* host = "127.0.0.1") {
    *out = make_pdu(kPduGetRequest);
    add_varbind(out->get(), "1.3.6.1.2.1.1.2.0", kPmsNull, nullptr);
    add_varbind(out->get(), "1.3.6.1.2.1.1.5.0", kPmsNull, nullptr);
    PmsPtr<CPmsV3Target> target = v3_target(host, agent_->port(), c);
    return session_.send_sync(out->get(), target.get());
  }

  std::unique_ptr<SnmpAgent> agent_;
  v3RequestSession session_;
};

TEST_F(V3SessionTest, AuthPrivGetOverIpv4AndIpv6) {
  for (const char* host : {"127.0.0.1", "::1"}) {
    PmsPtr<IPmsPdu> pdu;
    ASSERT_EQ(get(kGood, &pdu, host), 0) << host;
    // The PDU went out as a get request, so the changed type shows that the reply was written into
    // it.
    EXPECT_EQ(pdu->get_type(), kPduResponse);
    ASSERT_EQ(pdu->get_varbinds()->count(), 2u);
    EXPECT_EQ(text_of(pdu->get_varbinds()->at(0)->get_value()), kPrinterObjectId);
    EXPECT_EQ(text_of(pdu->get_varbinds()->at(1)->get_value()), kSnmpdSysName);
  }
}

TEST_F(V3SessionTest, GetNextWalksAndSetIsRefusedByARoUser) {
  PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetNextRequest);
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.2", kPmsNull, nullptr);
  PmsPtr<CPmsV3Target> target = v3_target("127.0.0.1", agent_->port(), kGood);
  ASSERT_EQ(session_.send_sync(pdu.get(), target.get()), 0);
  // The name asked for lacks the final 0 of the instance, so the reply has to carry the next name
  // and not an echo of the request.
  EXPECT_EQ(oid_string(pdu->get_varbinds()->at(0)->get_name()), "1.3.6.1.2.1.1.2.0");

  PmsPtr<IPmsPdu> set = make_pdu(kPduSetRequest);
  add_varbind(set.get(), "1.3.6.1.2.1.1.5.0", kPmsOctetString, "renamed");
  // A refusal by the agent is still a completed exchange: send_sync returns 0 and the refusal is
  // found in the PDU's error status. Callers have to look at both.
  ASSERT_EQ(session_.send_sync(set.get(), target.get()), 0);
  EXPECT_NE(set->get_error_status(), 0);
}

// A device's engine id is asked once; when another engine answers at its
// address (the agent started afresh, with an engine id of its own), the
// device's answer that it does not know the id makes the exchange ask again.
TEST_F(V3SessionTest, AnotherEngineAtTheDevicesAddressIsAskedForItsId) {
  // Each call builds a new target, so the engine id read back was put there by this exchange and
  // is not left over from the one before. The id is binary and may hold zero bytes, hence the copy
  // by length; a target without an id gives an empty string.
  const auto engine_of_get = [&](std::string* engine_id) {
    PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetRequest);
    add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsNull, nullptr);
    PmsPtr<CPmsV3Target> target = v3_target("127.0.0.1", agent_->port(), kGood);
    const int status = session_.send_sync(pdu.get(), target.get());
    const CPmsByteString* id = target->get_engine_id();
    *engine_id = id ? std::string(id->c_str(), id->length()) : "";
    return status;
  };
  std::string first;
  std::string again;
  ASSERT_EQ(engine_of_get(&first), 0);
  ASSERT_EQ(engine_of_get(&again), 0);
  EXPECT_EQ(again, first);
  // The port is read before the reset, which leaves agent_ null, and is handed to the new agent so
  // that the device address stays the same while the engine behind it changes.
  const uint16_t port = agent_->port();
  agent_.reset();
  std::string error;
  agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error, port);
  ASSERT_TRUE(agent_) << error;
  std::string renewed;
  EXPECT_EQ(engine_of_get(&renewed), 0);
  // With equal ids the exchange would succeed without asking again, so the rest would prove
  // nothing.
  if (renewed == first) GTEST_SKIP() << "snmpd started again with the same engine id";
  EXPECT_FALSE(renewed.empty());
}

struct FailureCase {
  const char* name;
  Credentials credentials;
  int version;
  int code;
};

// The agent runs and its address is right in each case, so only the credentials or the version
// decide the result. A wrong auth pass phrase and an unknown user give -214, which
// map_engine_error yields for the engine's -46 and -35. A wrong priv pass phrase shows up only as
// a time-out, so a caller cannot tell it from a silent device.
TEST_F(V3SessionTest, FailuresGiveTheirCodes) {
  const FailureCase cases[] = {
      {"wrong auth pass phrase", {kV3User, 2, 2, 2, "wrong-pass-phrase", kV3PrivPass}, kSnmpVersion3, -214},
      {"wrong priv pass phrase",
       {kV3User, 2, 2, 2, kV3AuthPass, "wrong-pass-phrase"},
       kSnmpVersion3,
       kErrSocketTimeout},
      {"unknown user", {"nobody", 2, 2, 2, kV3AuthPass, kV3PrivPass}, kSnmpVersion3, -214},
      {"pass phrase too short", {kV3User, 2, 2, 2, "short", kV3PrivPass}, kSnmpVersion3, kErrInvalidArg},
      {"unknown level", {kV3User, 3, 2, 2, kV3AuthPass, kV3PrivPass}, kSnmpVersion3, kErrInvalidArg},
      {"unknown auth protocol", {kV3User, 2, 3, 2, kV3AuthPass, kV3PrivPass}, kSnmpVersion3, kErrInvalidArg},
      {"version not SNMPv3", kGood, kSnmpVersion2c, kErrInvalidArg},
  };
  for (const FailureCase& c : cases) {
    PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetRequest);
    add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsNull, nullptr);
    PmsPtr<CPmsV3Target> target = v3_target("127.0.0.1", agent_->port(), c.credentials, c.version);
    EXPECT_EQ(session_.send_sync(pdu.get(), target.get()), c.code) << c.name;
  }
  PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetRequest);
  // A community target is refused as not supported, whereas a v3 target that carries another
  // version is an invalid argument.
  EXPECT_EQ(session_.send_sync(pdu.get(), community_target(kSnmpVersion1, "public").get()), kErrNotSupported);
}

TEST_F(V3SessionTest, NoAnswerIsATimeOut) {
  PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetRequest);
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsNull, nullptr);
  PmsPtr<CPmsV3Target> target = v3_target("127.0.0.1", free_loopback_port(), kGood);
  // These replace the 500 ms and the one retry from v3_target, which leaves a single try of 200
  // ms.
  target->set_timeout(200);
  target->set_retries(0);
  EXPECT_EQ(session_.send_sync(pdu.get(), target.get()), kErrSocketTimeout);
}

// The engine is one per process: threads wait for each other and each gets
// its own answer.
TEST_F(V3SessionTest, ThreadsShareTheEngineInTurn) {
  // The start value -1 marks a thread that stored no result, and 1 marks a reply with the wrong
  // name, so neither can pass for success. Each thread writes its own element, and the vector
  // keeps its size while they run, so the references stay valid.
  std::vector<int> results(4, -1);
  std::vector<std::thread> threads;
  for (int& result : results) {
    threads.emplace_back([&] {
      PmsPtr<IPmsPdu> pdu;
      result = get(kGood, &pdu);
      if (result == 0 && text_of(pdu->get_varbinds()->at(1)->get_value()) != kSnmpdSysName) result = 1;
    });
  }
  // The threads refer to locals of this test and to the fixture's session, so they must end before
  // the results are read and before the test returns.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(results, std::vector<int>(4, 0));
}

TEST_F(V3SessionTest, BroadcastListsTheEngineAtTheAddress) {
  PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetRequest);
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.2.0", kPmsNull, nullptr);
  PmsPtr<CPmsV3Target> target = v3_target("127.0.0.1", agent_->port(), kGood);
  IPmsSnmpPacketList* answers = nullptr;
  ASSERT_EQ(session_.send_broad_cast_sync(pdu.get(), target.get(), &answers), 0);
  // The caller owns the list it is handed. It goes into its own pointer here because the second
  // call below overwrites answers.
  PmsPtr<IPmsSnmpPacketList> owned(answers);
  ASSERT_EQ(answers->count(), 1u);
  PmsListCursor<IPmsSnmpPacket> first(answers);
  const IPmsPdu* answer = first.current()->get_pdu();
  EXPECT_EQ(text_of(answer->get_varbinds()->at(0)->get_value()), kPrinterObjectId);

  PmsPtr<CPmsV3Target> silent = v3_target("127.0.0.1", free_loopback_port(), kGood);
  silent->set_timeout(200);
  // Silence is no error for a broadcast: the status is 0 and the list is empty but not null,
  // unlike send_sync, which reports a time-out.
  ASSERT_EQ(session_.send_broad_cast_sync(pdu.get(), silent.get(), &answers), 0);
  PmsPtr<IPmsSnmpPacketList> empty(answers);
  EXPECT_EQ(answers->count(), 0u);
}

// With every category and level switched on, the log shows the failed steps
// but none of the pass phrases or communities the exchanges carried.
TEST_F(V3SessionTest, SecretsNeverReachTheLog) {
  // The capture has to exist before the first exchange, or the lines logged by the earlier steps
  // would escape the check.
  LogCapture log;
  constexpr char kWrongPhrase[] = "wrong-phrase-4711";
  constexpr char kCommunity[] = "community-4711";
  PmsPtr<IPmsPdu> pdu;
  ASSERT_EQ(get(kGood, &pdu), 0);
  // The failing exchange matters as much as the good one, since error paths log the most detail
  // about what was tried.
  EXPECT_EQ(get({kV3User, 2, 2, 2, kWrongPhrase, kV3PrivPass}, &pdu), -214);
  PmsPtr<IPmsPdu> community_pdu = make_pdu(kPduGetRequest);
  add_varbind(community_pdu.get(), "1.3.6.1.2.1.1.5.0", kPmsNull, nullptr);
  PmsPtr<IPmsSnmpTarget> target = community_target(kSnmpVersion1, kCommunity);
  target->set_address(PmcAddressPtr(create_network_address_from_text("127.0.0.1", agent_->port())).get());
  target->set_timeout(200);
  PmsPtr<SessionDispatcher> dispatcher(create_session_dispatcher());
  // The agent does not answer this community, so the exchange runs into its time-out with the
  // community in use.
  EXPECT_EQ(dispatcher->send_sync(community_pdu.get(), target.get()), kErrSocketTimeout);

  // This shows that the capture really received the failed steps. Without it, an empty log would
  // pass the checks for the secrets.
  EXPECT_TRUE(log.has_message("snmp_synch_response(): "));
  for (const char* secret : {kV3AuthPass, kV3PrivPass, kWrongPhrase, kCommunity}) {
    EXPECT_FALSE(log.has_message(secret)) << secret;
  }
}

// Several engine codes share one library code, for example -46 and -35 both give -214, so the
// engine's code cannot be recovered from the result. The -99 ends at -200, the same as -1.
TEST(V3EngineErrors, MapToLibraryCodes) {
  const std::pair<int, int> cases[] = {{0, 0},      {-66, -10},  {-64, -250}, {-62, -3},   {-45, -2},
                                       {-46, -214}, {-35, -214}, {-32, -204}, {-24, -203}, {-14, -2},
                                       {-13, -250}, {-12, -205}, {-1, -200},  {-99, -200}};
  for (auto [engine, code] : cases) EXPECT_EQ(map_engine_error(engine), code) << engine;
}

}  // namespace
}  // namespace devlink_test
