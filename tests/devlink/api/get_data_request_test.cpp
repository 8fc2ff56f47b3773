// The get-data request against snmpsimd serving the printer recording and
// snmpd (net-snmp's own client as the oracle of what they hold), and against
// a scripted peer for answers real agents do not give: walks that repeat an
// OID or go backwards, short answers, SET errors.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "devlink/api/api_test_support.h"
#include "devlink/api/get_data_request.h"
#include "devlink/snmp/transport/pmc_network_address.h"

namespace devlink_test {
namespace {

constexpr int kUdpIpv4 = IPmcNetworkAddress::kProtocolUdpIpv4;
constexpr char kHrDeviceIndex[] = "1.3.6.1.2.1.25.3.2.1.1";
constexpr char kHrDeviceDescr[] = "1.3.6.1.2.1.25.3.2.1.3";

// status starts at 1, so the check proves that the factory wrote 0. The checks are EXPECT ones
// because ASSERT returns without a value and does not compile in a function that returns one. With
// no community given, the request keeps its own default.
PmsPtr<GetDataRequest> request_to(const char* host, uint16_t port, int version = 0, const char* community = nullptr,
                                  int timeout_ms = 1000, int retries = 1) {
  int status = 1;
  PmsPtr<GetDataRequest> request(pmc_create_get_data(&status));
  EXPECT_EQ(status, 0);
  if (community) request->set_community(community);
  EXPECT_EQ(request->init(host, kUdpIpv4, port, version, UsmCredentials{}, timeout_ms, retries, 0), 0);
  return request;
}

std::vector<std::string> names_of(const IPmsPdu* pdu) {
  std::vector<std::string> out;
  const IPmsVarBindList* list = pdu->get_varbinds();
  for (size_t i = 0; list && i < list->count(); ++i) out.push_back(oid_string(list->at(i)->get_name()));
  return out;
}

// ---- initialisation ---------------------------------------------------

TEST(GetDataRequestInitTest, MessageSizeIsBoundByTheTransport) {
  struct Case {
    const char* host;
    int protocol;
    size_t requested, expected;
  };
  // The size used is the smaller of the requested one and the transport's limit, 1400 for UDP and
  // 546 for IPX, and 0 asks for the limit itself. So 5000 over UDP becomes 1400, 512 stays 512,
  // and 600 over IPX becomes 546.
  const Case cases[] = {
      {"127.0.0.1", kUdpIpv4, 0, 1400},
      {"127.0.0.1", kUdpIpv4, 1400, 1400},
      {"127.0.0.1", kUdpIpv4, 5000, 1400},
      {"127.0.0.1", kUdpIpv4, 512, 512},
      {"::1", IPmcNetworkAddress::kProtocolUdpIpv6, 0, 1400},
      {"00000001:0a0b0c0d0e0f", IPmcNetworkAddress::kProtocolIpx, 0, 546},
      {"00000001:0a0b0c0d0e0f", IPmcNetworkAddress::kProtocolIpx, 600, 546},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + std::to_string(c.requested));
    PmsPtr<GetDataRequest> request(pmc_create_get_data());
    ASSERT_EQ(request->init(c.host, c.protocol, 161, 0, UsmCredentials{}, 500, 0, c.requested), 0);
    EXPECT_EQ(request->target()->get_max_message_size(), c.expected);
  }
}

TEST(GetDataRequestInitTest, VersionCodeChoosesTheTarget) {
  // The version is a code, not the SNMP version number. Of the values tried in this test only 2
  // selects SNMPv3; the others, -1 and 3 among them, end in an SNMPv1 community target.
  for (int version : {-1, 0, 1, 3}) {
    SCOPED_TRACE(version);
    PmsPtr<GetDataRequest> request(pmc_create_get_data());
    request->set_community("secret-community");
    ASSERT_EQ(request->init("127.0.0.1", kUdpIpv4, 161, version, UsmCredentials{}, 700, 2, 0), 0);
    IPmsSnmpTarget* target = request->target();
    EXPECT_EQ(target->get_security_kind(), kSecurityCommunity);
    EXPECT_EQ(target->get_version(), kSnmpVersion1);
    EXPECT_STREQ(community_of(target), "secret-community");
    EXPECT_EQ(target->get_timeout(), 700);
    EXPECT_EQ(target->get_retries(), 2);
    EXPECT_EQ(target->get_address()->port(), 161);
  }
  UsmCredentials usm{"alice", 2, 2, 2, "authphrase", "privphrase", "ctx"};
  PmsPtr<GetDataRequest> request(pmc_create_get_data());
  ASSERT_EQ(request->init("127.0.0.1", kUdpIpv4, 161, 2, usm, 700, 2, 0), 0);
  void* view = nullptr;
  // The SNMPv3 fields are read through a separate view of the target. query_interface hands it
  // back as void*, so the cast below has to name exactly the interface that belongs to
  // kTargetViewV3.
  ASSERT_EQ(request->target()->query_interface(kTargetViewV3, &view), 0);
  auto* v3 = static_cast<IPmsV3Target*>(view);
  EXPECT_EQ(v3->get_version(), kSnmpVersion3);
  EXPECT_STREQ(v3->get_user_name(), "alice");
  EXPECT_EQ(v3->get_security_level(), 2);
  EXPECT_STREQ(v3->get_auth_pass_phrase(), "authphrase");
  EXPECT_STREQ(v3->get_context_name(), "ctx");
  // The exchange goes to the SNMPv3 session; nothing answers on port 161.
  ASSERT_EQ(request->add_oid_string("1.3.6.1.2.1.1.5", true), 0);
  int32_t number = 0;
  EXPECT_EQ(request->get_integer(&number), -203);
}

TEST(GetDataRequestInitTest, RequestWithoutInitRefuses) {
  // A request is usable only after init. Before it, both adding an OID and reading a value return
  // kErrNotBound.
  PmsPtr<GetDataRequest> fresh(pmc_create_get_data());
  EXPECT_EQ(fresh->add_oid_string("1.3.6.1.2.1.1.5", true), kErrNotBound);
  int32_t number = 0;
  EXPECT_EQ(fresh->get_integer(&number), kErrNotBound);
}

TEST(GetDataRequestInitTest, CommunityIsCutAndSurvivesReinit) {
  PmsPtr<GetDataRequest> request(pmc_create_get_data());
  request->set_community(std::string(300, 'c').c_str());
  ASSERT_EQ(request->init("127.0.0.1", kUdpIpv4, 161, 0, UsmCredentials{}, 500, 0, 0), 0);
  // The second init binds the request to another port without a new set_community, so the
  // community has to be kept in the request and not just in the first target. Of the 300
  // characters given, 255 are kept.
  ASSERT_EQ(request->init("127.0.0.1", kUdpIpv4, 162, 0, UsmCredentials{}, 500, 0, 0), 0);
  EXPECT_EQ(std::string(community_of(request->target())), std::string(255, 'c'));
}

TEST(GetDataRequestInitTest, AddedOidsCarryTheInstanceOrTheSuffix) {
  PmsPtr<GetDataRequest> request(pmc_create_get_data());
  ASSERT_EQ(request->init("127.0.0.1", kUdpIpv4, 161, 0, UsmCredentials{}, 500, 0, 0), 0);
  // With true the instance .0 is appended, which a GET of a scalar needs; with false the OID stays
  // bare, as the start of a walk. add_oid_value appends the given suffix and attaches the integer
  // to send in a SET.
  ASSERT_EQ(request->add_oid_string("1.3.6.1.2.1.1.2", true), 0);
  ASSERT_EQ(request->add_oid_string("1.3.6.1.2.1.1.2", false), 0);
  ASSERT_EQ(request->add_oid_value("1.3.6.1.4.1.253.8.76.3.2.1.1", "101.2.49.50", 1414), 0);
  EXPECT_EQ(names_of(request->pdu()), (std::vector<std::string>{"1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.2",
                                                                "1.3.6.1.4.1.253.8.76.3.2.1.1.101.2.49.50"}));
  EXPECT_EQ(text_of(request->pdu()->get_varbinds()->at(2)->get_value()), "1414");
  EXPECT_NE(request->add_oid_string("1.3.x", false), 0);
}

// ---- real agents ------------------------------------------------------

class GetDataRequestAgentTest : public testing::TestWithParam<SnmpAgent::Kind> {
 protected:
  // Each test gets an agent of its own, owned by the fixture. A skip or a failed ASSERT in SetUp
  // keeps the test body from running, so the bodies use agent_ without checking it.
  void SetUp() override {
    if (!SnmpAgent::installed(GetParam())) GTEST_SKIP() << SnmpAgent::program(GetParam()) << " is not installed";
    std::string error;
    agent_ = SnmpAgent::start(GetParam(), &error);
    ASSERT_TRUE(agent_) << error;
  }
  std::string peer() const { return "udp:127.0.0.1:" + std::to_string(agent_->port()); }
  PmsPtr<GetDataRequest> request(const char* community = nullptr) {
    return request_to("127.0.0.1", agent_->port(), 0, community);
  }

  std::unique_ptr<SnmpAgent> agent_;
};

TEST_P(GetDataRequestAgentTest, GetAnswersWhatNetSnmpReads) {
  PmsPtr<GetDataRequest> text = request();
  ASSERT_EQ(text->add_oid_string("1.3.6.1.2.1.1.5", true), 0);
  char name[256] = {};
  ASSERT_EQ(text->get_string(name, sizeof name), 0);
  EXPECT_EQ(name, netsnmp_get(peer(), kReadCommunity, "1.3.6.1.2.1.1.5.0"));

  PmsPtr<GetDataRequest> cut = request();
  ASSERT_EQ(cut->add_oid_string("1.3.6.1.2.1.1.5", true), 0);
  // Five bytes hold four characters and the terminating zero. The array is filled with x, so that
  // zero has to come from get_string.
  char small[5] = {'x', 'x', 'x', 'x', 'x'};
  ASSERT_EQ(cut->get_string(small, sizeof small), 0);
  EXPECT_EQ(std::string(small), std::string(name).substr(0, 4));

  PmsPtr<GetDataRequest> numbers = request();
  ASSERT_EQ(numbers->add_oid_string("1.3.6.1.2.1.25.2.2", true), 0);
  ASSERT_EQ(numbers->add_oid_string("1.3.6.1.2.1.25.2.2", true), 0);
  // Three values are requested but only two OIDs were added. The call returns kErrNoData because
  // of the third, yet the two answers are stored and values[2] keeps its -1. An error result
  // therefore does not mean that the array is untouched.
  int32_t values[3] = {-1, -1, -1};
  EXPECT_EQ(numbers->get_integers(values, 3), kErrNoData);
  EXPECT_EQ(values[0], values[1]);
  EXPECT_EQ(std::to_string(values[1]), netsnmp_get(peer(), kReadCommunity, "1.3.6.1.2.1.25.2.2.0"));
  EXPECT_EQ(values[2], -1);
}

TEST_P(GetDataRequestAgentTest, MissingObjectGivesNoData) {
  PmsPtr<GetDataRequest> missing = request();
  ASSERT_EQ(missing->add_oid_string("1.3.6.1.4.1.253.8.98.1", true), 0);
  int32_t number = 0;
  EXPECT_EQ(missing->get_integer(&number), kErrNoData);
  PmsPtr<GetDataRequest> text = request();
  ASSERT_EQ(text->add_oid_string("1.3.6.1.4.1.253.8.98.1", true), 0);
  // When the object is missing the buffer keeps its old content, so a default text put there by
  // the caller survives.
  char buffer[8] = "keep";
  EXPECT_EQ(text->get_string(buffer, sizeof buffer), kErrNoData);
  EXPECT_STREQ(buffer, "keep");
}

TEST_P(GetDataRequestAgentTest, WalkReadsEveryRowOfTheColumnsAsNetSnmpDoes) {
  PmsPtr<GetDataRequest> walk = request();
  ASSERT_EQ(walk->add_oid_string(kHrDeviceIndex, false), 0);
  ASSERT_EQ(walk->add_oid_string(kHrDeviceDescr, false), 0);
  PmsPtr<IPmsPduList> rows(create_pdu_list());
  // The second argument is the column that leads the walk. Each PDU in rows is one table row with
  // a cell per added column, and row_texts brings it into the form of the netsnmp_walk lines, so
  // order, names and values are compared at once.
  ASSERT_EQ(walk->get_data(rows.get(), kHrDeviceIndex), 0);
  std::vector<std::string> expected = netsnmp_walk(agent_->port(), {kHrDeviceIndex, kHrDeviceDescr});
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(row_texts(rows.get()), expected);
  if (GetParam() == SnmpAgent::Kind::kSnmpsim) {
    EXPECT_EQ(rows->count(), 57u);
  }
}

TEST_P(GetDataRequestAgentTest, WalkOfAnEmptySubtreeHasNoRow) {
  PmsPtr<GetDataRequest> walk = request();
  ASSERT_EQ(walk->add_oid_string("1.3.6.1.2.1.25.3.2.1.9", false), 0);
  PmsPtr<IPmsPduList> rows(create_pdu_list());
  // A column without rows is a normal outcome: the result is 0 and the list is empty. A GET of a
  // missing object, in contrast, gives kErrNoData.
  EXPECT_EQ(walk->get_data(rows.get(), "1.3.6.1.2.1.25.3.2.1.9"), 0);
  EXPECT_EQ(rows->count(), 0u);
}

TEST_P(GetDataRequestAgentTest, TwoRequestsAtOnceBothGetTheirAnswers) {
  std::string names[2];
  int results[2] = {1, 1};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    // Each thread has its own request and row list and writes only its own slot of results and
    // names, so no lock is needed; the arrays are read after the joins. i is captured by value
    // because the loop goes on changing it while the threads run.
    threads.emplace_back([&, i] {
      PmsPtr<GetDataRequest> walk = request();
      walk->add_oid_string(kHrDeviceDescr, false);
      PmsPtr<IPmsPduList> rows(create_pdu_list());
      results[i] = walk->get_data(rows.get(), kHrDeviceDescr);
      names[i] = std::to_string(rows->count());
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 0);
  EXPECT_EQ(names[0], names[1]);
  EXPECT_NE(names[0], "0");
}

// Runs each TEST_P of this fixture once per agent. The function supplies the suffix of the test
// name, which GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Agents, GetDataRequestAgentTest,
                         testing::Values(SnmpAgent::Kind::kSnmpd, SnmpAgent::Kind::kSnmpsim),
                         [](const testing::TestParamInfo<SnmpAgent::Kind>& info) {
                           return std::string(info.param == SnmpAgent::Kind::kSnmpd ? "snmpd" : "snmpsim");
                         });

// ---- scripted peer ----------------------------------------------------

TEST(GetDataRequestScriptedTest, WalkEndsWhereTheAgentStopsAdvancing) {
  const char* root = "1.3.6.1.4.1.253.8.59.6.1.1.4";
  const Answer row1{"1.3.6.1.4.1.253.8.59.6.1.1.4.1", kPmsInteger, "1"};
  const Answer row2{"1.3.6.1.4.1.253.8.59.6.1.1.4.2", kPmsInteger, "2"};
  struct Case {
    const char* name;
    std::vector<std::vector<Answer>> script;
    int32_t last_error;
    int result;
    size_t rows;
  };
  // An OID that does not advance ends the walk normally; otherwise such an agent could keep it
  // running forever. Row 1, row 2 and row 2 again give result 0 with 2 rows, and row 1 after row 2
  // gives 1 row. noSuchName, status 2, and the end-of-view value are regular ends too. genErr,
  // status 5, and an answer without varbinds fail with kErrNoData, but the row already read stays
  // in the list.
  const Case cases[] = {
      {"repeats the last OID", {{row1}, {row2}, {row2}}, 0, 0, 2},
      {"goes backwards", {{row2}, {row1}}, 0, 0, 1},
      {"answers noSuchName at the end", {{row1}, {row1}}, 2, 0, 1},
      {"reports end of view", {{row1}, {{"1.3.6.1.4.1.253.8.59.6.1.1.4.1", kPmsEndOfMibView, nullptr}}}, 0, 0, 1},
      {"answers genErr", {{row1}, {row1}}, 5, kErrNoData, 1},
      {"answers no varbind", {{row1}, {}}, 0, kErrNoData, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedAgent peer(false, in_turn(c.script, c.last_error));
    ASSERT_TRUE(peer.ok());
    PmsPtr<GetDataRequest> walk = request_to(peer.host(), peer.port());
    ASSERT_EQ(walk->add_oid_string(root, false), 0);
    PmsPtr<IPmsPduList> rows(create_pdu_list());
    EXPECT_EQ(walk->get_data(rows.get(), root), c.result);
    EXPECT_EQ(rows->count(), c.rows);
  }
}

// Rows are joined by their index: a cell the device lacks, in the first
// column or another, is NULL in its own row and moves no later value, and
// every request asks by name alone.
TEST(GetDataRequestScriptedTest, WalkJoinsRowsByIndexAndLeavesMissingCellsNull) {
  const char* a = "1.3.6.1.4.1.253.8.59.6.1.1.4";
  const char* b = "1.3.6.1.4.1.253.8.59.6.1.1.5";
  // Column a has rows 1 and 3, column b rows 1, 2 and 4.1, so the join has to give 1, 2, 3 and
  // 4.1, in that order and with two cells each. 4.1 shows that an index may have several parts.
  // The last cell belongs to the column after b and must not appear in a row.
  ScriptedAgent peer(false, serve_table({{std::string(a) + ".1", kPmsInteger, "11"},
                                         {std::string(a) + ".3", kPmsInteger, "13"},
                                         {std::string(b) + ".1", kPmsOctetString, "one"},
                                         {std::string(b) + ".2", kPmsOctetString, "two"},
                                         {std::string(b) + ".4.1", kPmsOctetString, "four"},
                                         {"1.3.6.1.4.1.253.8.59.6.1.1.6.1", kPmsInteger, "99"}}));
  ASSERT_TRUE(peer.ok());
  PmsPtr<GetDataRequest> walk = request_to(peer.host(), peer.port());
  ASSERT_EQ(walk->add_oid_string(a, false), 0);
  ASSERT_EQ(walk->add_oid_string(b, false), 0);
  PmsPtr<IPmsPduList> rows(create_pdu_list());
  ASSERT_EQ(walk->get_data(rows.get(), a), 0);
  const std::string null = text_of(value_of(kPmsNull, nullptr).get());
  EXPECT_EQ(row_texts(rows.get()), (std::vector<std::string>{
                                       std::string(a) + ".1=11|" + b + ".1=one",
                                       std::string(a) + ".2=" + null + "|" + b + ".2=two",
                                       std::string(a) + ".3=13|" + b + ".3=" + null,
                                       std::string(a) + ".4.1=" + null + "|" + b + ".4.1=four",
                                   }));
  // The requests are decoded as the agent received them. One built from the previous answer could
  // carry that answer's value along, so the value of each varbind has to be NULL.
  for (const Datagram& request : peer.requests()) {
    Decoded sent = decode(request);
    const IPmsVarBindList* list = sent.pdu()->get_varbinds();
    for (size_t i = 0; i < list->count(); ++i) EXPECT_EQ(list->at(i)->get_value()->get_type(), kPmsNull);
  }
}

TEST(GetDataRequestScriptedTest, RowWithMissingColumnsIsMalformed) {
  const char* root = "1.3.6.1.4.1.253.8.59.6.1.1.4";
  // Two columns are asked for, but the answer holds one varbind. The walk then fails with
  // kErrMalformed and does not store the partial row.
  ScriptedAgent peer(false, in_turn({{{"1.3.6.1.4.1.253.8.59.6.1.1.4.1", kPmsInteger, "1"}}}));
  ASSERT_TRUE(peer.ok());
  PmsPtr<GetDataRequest> walk = request_to(peer.host(), peer.port());
  ASSERT_EQ(walk->add_oid_string(root, false), 0);
  ASSERT_EQ(walk->add_oid_string("1.3.6.1.4.1.253.8.59.6.1.1.5", false), 0);
  PmsPtr<IPmsPduList> rows(create_pdu_list());
  EXPECT_EQ(walk->get_data(rows.get(), root), kErrMalformed);
  EXPECT_EQ(rows->count(), 0u);
}

// A refused SET is never reported as done.
TEST(GetDataRequestScriptedTest, SetReportsEveryRefusal) {
  struct Case {
    int32_t error_status;
    int result;
  };
  // The statuses fall into two results. 2, 6, 11 and 17, in SNMP noSuchName, noAccess, noCreation
  // and notWritable, give kErrNoData; 4 and 5, readOnly and genErr, give kErrSystem. Callers can
  // tell these two groups apart, but not the statuses within one.
  for (const Case& c : {Case{0, 0}, Case{2, kErrNoData}, Case{4, kErrSystem}, Case{5, kErrSystem}, Case{6, kErrNoData},
                        Case{11, kErrNoData}, Case{17, kErrNoData}}) {
    SCOPED_TRACE(c.error_status);
    ScriptedAgent peer(false, in_turn({{{"1.3.6.1.4.1.253.8.76.3.2.1.1.1", kPmsInteger, "1414"}}}, c.error_status));
    ASSERT_TRUE(peer.ok());
    PmsPtr<GetDataRequest> set = request_to(peer.host(), peer.port(), 0, kWriteCommunity);
    ASSERT_EQ(set->add_oid_value("1.3.6.1.4.1.253.8.76.3.2.1.1", "1", 1414), 0);
    EXPECT_EQ(set->set_data(), c.result);
    Decoded sent = decode(peer.requests().at(0));
    EXPECT_EQ(sent.pdu()->get_type(), kPduSetRequest);
    EXPECT_STREQ(community_of(sent.target()), kWriteCommunity);
  }
}

TEST(GetDataRequestScriptedTest, ValueOfAnotherTypeIsNoNumber) {
  ScriptedAgent peer(false, in_turn({{{"1.3.6.1.2.1.1.5.0", kPmsOctetString, "text"}}}));
  ASSERT_TRUE(peer.ok());
  PmsPtr<GetDataRequest> get = request_to(peer.host(), peer.port());
  ASSERT_EQ(get->add_oid_string("1.3.6.1.2.1.1.5", true), 0);
  // The agent does answer, but with a text. get_integer has to fail and leave the 7 alone, so that
  // a wrong type cannot pass for a number.
  int32_t number = 7;
  EXPECT_NE(get->get_integer(&number), 0);
  EXPECT_EQ(number, 7);
}

// A device that sends 299 answers of other requests before the right one:
// none of them crowds the answer out of the socket, so the first try takes
// it and no retry goes out.
TEST(GetDataRequestBudgetTest, ABurstOfForeignAnswersDoesNotCostATry) {
  ScriptedAgent device(false, [](const Datagram& request) {
    Decoded asked = decode(request);
    PmsPtr<IPmsSnmpTarget> target = community_target(kSnmpVersion1, community_of(asked.target()), 65000);
    std::vector<ScriptedReply> replies;
    // The foreign answers carry the request's id plus 1 to 299, so none of them matches, and their
    // value 1 would give away a wrong pick. The matching answer goes out last, with 524288.
    for (int32_t other = 1; other < 300; ++other) {
      PmsPtr<IPmsPdu> answer = make_pdu(kPduResponse, asked.pdu()->get_request_id() + other);
      add_varbind(answer.get(), "1.3.6.1.2.1.25.2.2.0", kPmsInteger, "1");
      replies.push_back({encode(answer.get(), target.get())});
    }
    replies.push_back({answer_with(request, {{"1.3.6.1.2.1.25.2.2.0", kPmsInteger, "524288"}})});
    return replies;
  });
  ASSERT_TRUE(device.ok());
  PmsPtr<GetDataRequest> request = request_to(device.host(), device.port(), 0, nullptr, 2000, 1);
  ASSERT_EQ(request->add_oid_string("1.3.6.1.2.1.25.2.2", true), 0);
  int32_t value = 0;
  EXPECT_EQ(request->get_integer(&value), 0);
  EXPECT_EQ(value, 524288);
  // One retry was allowed, so a single request at the device shows that the first try was enough.
  EXPECT_EQ(device.requests().size(), 1u);
}

}  // namespace
}  // namespace devlink_test
