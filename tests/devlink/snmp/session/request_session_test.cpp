// Request sessions against real agents (snmpd and snmpsimd, with net-snmp
// as the oracle of what they hold) and against a scripted peer for the
// cases real agents do not produce: silence, tooBig, foreign answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devlink/snmp/message/ber_tags.h"
#include "devlink/snmp/session/request_session.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"
#include "devlink/support/scripted_agent.h"
#include "devlink/support/snmp_agents.h"
#include "devlink/support/snmp_test_support.h"

namespace devlink_test {
namespace {

using Clock = std::chrono::steady_clock;

// Builds a community target with its address, time-out in milliseconds and retries. Retries come
// on top of the first try, so retries 2 means up to three sends. A bad address is reported without
// stopping the caller, since ASSERT cannot be used in a function that returns a value.
PmsPtr<IPmsSnmpTarget> target_for(const char* host, uint16_t port, int version, const char* community,
                                  int timeout = 1000, int retries = 1) {
  PmsPtr<IPmsSnmpTarget> target = community_target(version, community, 1400);
  int status = 0;
  PmcAddressPtr address(create_network_address_from_text(host, port, &status));
  EXPECT_EQ(status, 0) << host;
  EXPECT_EQ(target->set_address(address.get()), 0);
  target->set_timeout(timeout);
  target->set_retries(retries);
  return target;
}

// Flattens the varbinds to "oid=value" texts in list order, so one vector comparison checks names,
// values, count and order together. A PDU without a list gives an empty vector, and a null value
// leaves nothing after the equals sign.
std::vector<std::string> varbind_texts(const IPmsPdu* pdu) {
  std::vector<std::string> out;
  const IPmsVarBindList* list = pdu->get_varbinds();
  for (size_t i = 0; list && i < list->count(); ++i) {
    out.push_back(oid_string(list->at(i)->get_name()) + "=" + text_of(list->at(i)->get_value()));
  }
  return out;
}

// ---- real agents ------------------------------------------------------

struct AgentCase {
  SnmpAgent::Kind kind;
  bool ipv6;
  int version;
};

// Gives each case a readable suffix such as "snmpd_ipv4_v1". gtest accepts only letters, digits
// and underscores here and needs the names to be unique, so two cases may not agree in all three
// fields.
std::string case_name(const testing::TestParamInfo<AgentCase>& info) {
  return std::string(info.param.kind == SnmpAgent::Kind::kSnmpd ? "snmpd" : "snmpsim") +
         (info.param.ipv6 ? "_ipv6" : "_ipv4") + (info.param.version == kSnmpVersion1 ? "_v1" : "_v2c");
}

class RequestSessionAgentTest : public testing::TestWithParam<AgentCase> {
 protected:
  // Each test gets an agent of its own. Both the skip and a failed ASSERT in SetUp() keep the test
  // body from running, so the bodies may use agent_ without a null check.
  void SetUp() override {
    if (!SnmpAgent::installed(GetParam().kind)) {
      GTEST_SKIP() << SnmpAgent::program(GetParam().kind) << " is not installed (apt-get install snmpd snmpsim)";
    }
    std::string error;
    agent_ = SnmpAgent::start(GetParam().kind, &error);
    ASSERT_TRUE(agent_) << error;
  }

  const char* host() const { return GetParam().ipv6 ? "::1" : "127.0.0.1"; }
  // The same agent as host() names, written as net-snmp's transport address: "udp6:[::1]:" needs
  // the brackets to tell the address from the port.
  std::string peer() const {
    return (GetParam().ipv6 ? "udp6:[::1]:" : "udp:127.0.0.1:") + std::to_string(agent_->port());
  }
  PmsPtr<IPmsSnmpTarget> target(const char* community) const {
    return target_for(host(), agent_->port(), GetParam().version, community);
  }

  // Members are destroyed in reverse order, so the session goes before the agent it talks to.
  std::unique_ptr<SnmpAgent> agent_;
  RequestSession session_;
};

TEST_P(RequestSessionAgentTest, GetReturnsTheAgentsValues) {
  const char* name_oid = "1.3.6.1.2.1.1.5.0";
  PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetRequest);
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.2.0", kPmsNull, nullptr);
  add_varbind(pdu.get(), name_oid, kPmsNull, nullptr);
  PmsPtr<IPmsSnmpTarget> read = target(kReadCommunity);

  // The answer is written into the request's own PDU, which is why the checks below read pdu again
  // and expect its type to have changed.
  ASSERT_EQ(session_.send_sync(pdu.get(), read.get()), 0);

  EXPECT_EQ(pdu->get_type(), kPduResponse);
  EXPECT_EQ(pdu->get_error_status(), 0);
  // The first value is checked against a fixed constant. The second is whatever net-snmp reads
  // from the same agent, so the test need not know the name the agent was set up with.
  EXPECT_EQ(varbind_texts(pdu.get()),
            (std::vector<std::string>{std::string("1.3.6.1.2.1.1.2.0=") + kPrinterObjectId,
                                      std::string(name_oid) + "=" + netsnmp_get(peer(), kReadCommunity, name_oid)}));
  // The destination stays the target's own address.
  EXPECT_STREQ(read->get_address()->host_text(), host());
  EXPECT_EQ(read->get_address()->port(), agent_->port());
}

TEST_P(RequestSessionAgentTest, GetNextAnswersTheFollowingObject) {
  PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetNextRequest);
  // The name lacks the instance arc, so the next object in order is its own instance, ending in
  // ".2.0".
  add_varbind(pdu.get(), "1.3.6.1.2.1.1.2", kPmsNull, nullptr);
  PmsPtr<IPmsSnmpTarget> read = target(kReadCommunity);

  ASSERT_EQ(session_.send_sync(pdu.get(), read.get()), 0);

  EXPECT_EQ(varbind_texts(pdu.get()), (std::vector<std::string>{std::string("1.3.6.1.2.1.1.2.0=") + kPrinterObjectId}));
}

TEST_P(RequestSessionAgentTest, SetWritesWithTheWriteCommunity) {
  // snmpd lets sysLocation be written; the recording has writable job-cancel cells.
  const bool snmpd = GetParam().kind == SnmpAgent::Kind::kSnmpd;
  const char* oid = snmpd ? "1.3.6.1.2.1.1.6.0" : "1.3.6.1.4.1.253.8.76.3.2.1.1.101.8.49.50.51.52.53.54.55.56";
  const char* value = snmpd ? "Room 4.12" : "1414";
  PmsPtr<IPmsPdu> pdu = make_pdu(kPduSetRequest);
  add_varbind(pdu.get(), oid, snmpd ? kPmsOctetString : kPmsInteger, value);
  PmsPtr<IPmsSnmpTarget> write = target(kWriteCommunity);

  ASSERT_EQ(session_.send_sync(pdu.get(), write.get()), 0);

  EXPECT_EQ(pdu->get_error_status(), 0);
  EXPECT_EQ(varbind_texts(pdu.get()), (std::vector<std::string>{std::string(oid) + "=" + value}));
  // Reads the value back through net-snmp, because the answer to a SET repeats the values sent and
  // would not alone prove that the agent stored them.
  EXPECT_EQ(netsnmp_get(peer(), kWriteCommunity, oid), value);
}

// A target may carry the agent's port in place of its address's. Each
// session still binds a port of its own: the agent's port is taken on this
// host, and two sessions to one agent at once both get their answers.
TEST_P(RequestSessionAgentTest, SessionsBindAPortOfTheirOwnAlsoWhenTheTargetNamesTheAgentsPort) {
  const char* name_oid = "1.3.6.1.2.1.1.5.0";
  const std::string expected = std::string(name_oid) + "=" + netsnmp_get(peer(), kReadCommunity, name_oid);
  // Each thread appends only to its own vector, and both are read after the joins, so no lock is
  // needed.
  std::vector<std::string> answers[2];
  std::thread threads[2];
  for (int i = 0; i < 2; ++i) {
    // The index is captured by value, since the loop changes i while the thread may still be
    // starting. The rest is captured by reference and outlives the threads because they are joined
    // in this function.
    threads[i] = std::thread([&, i] {
      PmsPtr<IPmsSnmpTarget> read = target_for(host(), 0, GetParam().version, kReadCommunity);
      // The address was built with port 0, so the agent can be reached only if the session uses
      // the port set on the target.
      read->set_port(agent_->port());
      RequestSession session;
      for (int n = 0; n < 10; ++n) {
        PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetRequest);
        add_varbind(pdu.get(), name_oid, kPmsNull, nullptr);
        const int status = session.send_sync(pdu.get(), read.get());
        // A failed exchange is stored as its status number. It then shows up in the comparison
        // with the ten expected texts, with its position in the run.
        answers[i].push_back(status ? std::to_string(status) : varbind_texts(pdu.get()).at(0));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const auto& answered : answers) EXPECT_EQ(answered, std::vector<std::string>(10, expected));
}

INSTANTIATE_TEST_SUITE_P(Agents, RequestSessionAgentTest,
                         testing::Values(AgentCase{SnmpAgent::Kind::kSnmpd, false, kSnmpVersion1},
                                         AgentCase{SnmpAgent::Kind::kSnmpd, true, kSnmpVersion2c},
                                         AgentCase{SnmpAgent::Kind::kSnmpsim, false, kSnmpVersion2c},
                                         AgentCase{SnmpAgent::Kind::kSnmpsim, true, kSnmpVersion1}),
                         case_name);

// A GET of a few long texts is answered in one datagram beyond 2,048 bytes,
// which must arrive whole rather than fail the receive.
TEST(RequestSessionLongAnswerTest, AnswersBeyondTwoKilobytesArriveWhole) {
  if (!SnmpAgent::installed(SnmpAgent::Kind::kSnmpd)) GTEST_SKIP() << "snmpd is not installed (apt-get install snmpd)";
  std::string error;
  std::unique_ptr<SnmpAgent> agent = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error);
  ASSERT_TRUE(agent) << error;
  PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetRequest);
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(kLongTextOids); ++i) {
    add_varbind(pdu.get(), kLongTextOids[i], kPmsNull, nullptr);
    // Names and texts are collected in the order they are asked for, which is the order the answer
    // must keep.
    expected.push_back(std::string(kLongTextOids[i]) + "=" + long_text(i));
  }
  PmsPtr<IPmsSnmpTarget> target = target_for("127.0.0.1", agent->port(), kSnmpVersion2c, kReadCommunity);
  RequestSession session;

  ASSERT_EQ(session.send_sync(pdu.get(), target.get()), 0);

  EXPECT_EQ(pdu->get_error_status(), kErrorStatusNoError);
  EXPECT_EQ(varbind_texts(pdu.get()), expected);
  // Confirms through net-snmp that the agent really holds the long text, so the comparison above
  // does not rest on the session's own decoding alone.
  EXPECT_EQ(netsnmp_get("udp:127.0.0.1:" + std::to_string(agent->port()), kReadCommunity, kLongTextOids[2]),
            long_text(2));
}

// ---- scripted peer ----------------------------------------------------

Decoded decode_request(const Datagram& bytes) { return decode(bytes); }

// The response to a request: its id, its varbinds with the value "v<n>"
// (n the last arc), and the given error.
Datagram response_to(const Datagram& request, int32_t error_status = 0, int64_t error_index = 0,
                     const char* community = "public", int32_t request_id_offset = 0) {
  Decoded asked = decode_request(request);
  EXPECT_EQ(asked.status, 0);
  // An offset of 0 copies the request's id and makes a matching answer. Any other offset makes an
  // answer that belongs to a different request.
  PmsPtr<IPmsPdu> answer = make_pdu(kPduResponse, asked.pdu()->get_request_id() + request_id_offset);
  answer->set_error_status(error_status);
  answer->set_error_index(error_index);
  const IPmsVarBindList* list = asked.pdu()->get_varbinds();
  for (size_t i = 0; list && i < list->count(); ++i) {
    std::string name = oid_string(list->at(i)->get_name());
    // The value comes from the text after the last dot: a name ending in ".8.1.2" is answered with
    // "v2". A value merged into the wrong place therefore shows at once.
    add_varbind(answer.get(), name.c_str(), kPmsOctetString, ("v" + name.substr(name.rfind('.') + 1)).c_str());
  }
  // The version follows the request, while the community is the caller's choice, so a test can
  // forge a wrong community and leave the rest correct.
  PmsPtr<IPmsSnmpTarget> target = community_target(asked.target()->get_version(), community, 65000);
  return encode(answer.get(), target.get());
}

// The request itself sent back with the error status tooBig: the right id
// and community, but no response.
Datagram request_as_too_big(const Datagram& request) {
  // Only the error status is changed in the decoded request. Its type stays that of a request,
  // which is the one thing that should get it refused.
  Decoded asked = decode_request(request);
  asked.pdu()->set_error_status(kErrorStatusTooBig);
  PmsPtr<IPmsSnmpTarget> target = community_target(asked.target()->get_version(), "public", 65000);
  return encode(asked.pdu(), target.get());
}

// Counts what the peer was really sent. A message without a varbind list counts as 0.
size_t varbinds_in(const Datagram& request) {
  Decoded asked = decode_request(request);
  return asked.pdu()->get_varbinds() ? asked.pdu()->get_varbinds()->count() : 0;
}

int32_t request_id_of(const Datagram& request) { return decode_request(request).pdu()->get_request_id(); }

// The names end in 1 to count, in order. response_to() derives its values from that last arc and
// expected_answers() repeats the rule, so the three must change together.
PmsPtr<IPmsPdu> get_of(int count) {
  PmsPtr<IPmsPdu> pdu = make_pdu(kPduGetRequest);
  for (int i = 1; i <= count; ++i)
    add_varbind(pdu.get(), ("1.3.6.1.4.1.253.8.1." + std::to_string(i)).c_str(), kPmsNull, nullptr);
  return pdu;
}

std::vector<std::string> expected_answers(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back("1.3.6.1.4.1.253.8.1." + std::to_string(i) + "=v" + std::to_string(i));
  return out;
}

TEST(RequestSessionTest, SilentPeerTimesOutAfterEveryTryWithTheSameRequest) {
  ScriptedAgent silent(false, [](const Datagram&) { return std::vector<ScriptedReply>{}; });
  ASSERT_TRUE(silent.ok());
  PmsPtr<IPmsPdu> pdu = get_of(1);
  // Retries 2 gives three tries of 200 ms each, hence the lower bound of 600 ms below. No upper
  // bound is checked, as a busy machine may take longer.
  PmsPtr<IPmsSnmpTarget> target = target_for(silent.host(), silent.port(), kSnmpVersion1, "public", 200, 2);
  RequestSession session;

  const auto start = Clock::now();
  EXPECT_EQ(session.send_sync(pdu.get(), target.get()), kErrSocketTimeout);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(3 * 200));

  std::vector<Datagram> requests = silent.requests();
  ASSERT_EQ(requests.size(), 3u);
  // The tries are equal byte for byte, request id included, so an answer to an earlier try would
  // still match while a later one is waiting.
  EXPECT_EQ(requests[1], requests[0]);
  EXPECT_EQ(requests[2], requests[0]);
}

TEST(RequestSessionTest, ForeignAnswersAreDroppedAndTheRealOneTaken) {
  // Another request id, another community, another port, and a request
  // echoed back: none of them is the answer; the last datagram is.
  ScriptedAgent peer(true, [](const Datagram& request) {
    Datagram echoed = request;
    return std::vector<ScriptedReply>{{response_to(request, 0, 0, "public", 1)},
                                      {response_to(request, 0, 0, "private")},
                                      {response_to(request), true},
                                      {echoed},
                                      {Datagram{0x30, 0x03, 0x02}},
                                      {response_to(request)}};
  });
  ASSERT_TRUE(peer.ok());
  PmsPtr<IPmsPdu> pdu = get_of(2);
  // With no retries there is one request and one wait. The genuine answer, sent last, is found
  // only if each refused datagram leaves the wait running.
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion2c, "public", 2000, 0);
  RequestSession session;

  ASSERT_EQ(session.send_sync(pdu.get(), target.get()), 0);

  EXPECT_EQ(pdu->get_type(), kPduResponse);
  EXPECT_EQ(varbind_texts(pdu.get()), expected_answers(2));
  // The answer carrying "private" must not have changed the caller's target.
  EXPECT_STREQ(community_of(target.get()), "public");
  EXPECT_EQ(target->get_address()->port(), peer.port());
}

TEST(RequestSessionTest, OnlyForeignAnswersEndWithTheirStatusAndLeaveThePduAlone) {
  ScriptedAgent peer(false, [](const Datagram& request) {
    // The content is right in every respect, but the reply leaves from the peer's second port, so
    // the sender alone decides.
    return std::vector<ScriptedReply>{{response_to(request), true}};
  });
  ASSERT_TRUE(peer.ok());
  PmsPtr<IPmsPdu> pdu = get_of(1);
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion1, "public", 300, 0);
  RequestSession session;

  EXPECT_EQ(session.send_sync(pdu.get(), target.get()), kErrSocketTimeout);
  EXPECT_EQ(pdu->get_type(), kPduGetRequest);
  // The name with nothing after the equals sign is the request as it was built: the refused "v1"
  // was not copied in.
  EXPECT_EQ(varbind_texts(pdu.get()), (std::vector<std::string>{"1.3.6.1.4.1.253.8.1.1="}));
}

// Answers that came and were refused keep the time-out's code, and the log
// says they came.
TEST(RequestSessionTest, RefusedAnswersEndInTheTimeOutAndAreLogged) {
  // Each request gets a few bytes that are too short to be an SNMP message.
  ScriptedAgent peer(false, [](const Datagram&) { return std::vector<ScriptedReply>{{{0x30, 0x03, 0x02, 0x01}}}; });
  ASSERT_TRUE(peer.ok());
  LogCapture log;
  PmsPtr<IPmsPdu> pdu = get_of(1);
  // Retries 1 makes two tries, and each draws one bad reply, which gives the "2 answers" in the
  // log line.
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion1, "public", 300, 1);
  RequestSession session;

  EXPECT_EQ(session.send_sync(pdu.get(), target.get()), kErrSocketTimeout);
  EXPECT_TRUE(log.has_message("_send_and_receive(): 2 answers came from 127.0.0.1 and were refused"));
}

// A session's exchanges go over one socket.
TEST(RequestSessionTest, ExchangesOfASessionShareOneSocket) {
  ScriptedAgent peer(false, [](const Datagram& request) { return std::vector<ScriptedReply>{{response_to(request)}}; });
  ASSERT_TRUE(peer.ok());
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion1, "public");
  RequestSession session;
  for (int i = 0; i < 3; ++i) {
    // A new PDU each time, because a successful send turns the old one into a response.
    PmsPtr<IPmsPdu> pdu = get_of(1);
    ASSERT_EQ(session.send_sync(pdu.get(), target.get()), kOk);
  }
  const std::vector<uint16_t> ports = peer.sender_ports();
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[1], ports[0]);
  EXPECT_EQ(ports[2], ports[0]);
}

// A thread's next session takes over the socket its last one left; another
// thread's session opens its own.
TEST(RequestSessionTest, ALaterSessionOfTheThreadTakesOverTheIdleSocket) {
  ScriptedAgent peer(false, [](const Datagram& request) { return std::vector<ScriptedReply>{{response_to(request)}}; });
  ASSERT_TRUE(peer.ok());
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion1, "public");
  // The session ends with the lambda, so its socket is idle before the next exchange begins.
  auto exchange = [&] {
    RequestSession session;
    PmsPtr<IPmsPdu> pdu = get_of(1);
    EXPECT_EQ(session.send_sync(pdu.get(), target.get()), kOk);
  };
  exchange();
  exchange();
  // Joined at once, so the three exchanges run strictly one after another and the ports are
  // recorded in call order. The first thread's idle socket still holds its port, so the new one
  // must differ.
  std::thread(exchange).join();
  const std::vector<uint16_t> ports = peer.sender_ports();
  ASSERT_EQ(ports.size(), 3u);
  EXPECT_EQ(ports[1], ports[0]);
  EXPECT_NE(ports[2], ports[0]);
}

TEST(RequestSessionTest, TooBigSplitsTheRequestAndMergesTheAnswersInOrder) {
  // Eight varbinds are too many; four are answered, the second half with
  // an error at its third varbind.
  ScriptedAgent peer(false, [](const Datagram& request) {
    // The peer tells the requests apart by content alone: eight varbinds get tooBig, and of the
    // two halves the second is the one whose first name ends in ".5".
    const size_t count = varbinds_in(request);
    if (count > 4) return std::vector<ScriptedReply>{{response_to(request, kErrorStatusTooBig, 0)}};
    const bool second =
        oid_string(decode_request(request).pdu()->get_varbinds()->at(0)->get_name()) == "1.3.6.1.4.1.253.8.1.5";
    return std::vector<ScriptedReply>{{second ? response_to(request, 5, 3) : response_to(request)}};
  });
  ASSERT_TRUE(peer.ok());
  PmsPtr<IPmsPdu> pdu = get_of(8);
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion1, "public");
  RequestSession session;

  ASSERT_EQ(session.send_sync(pdu.get(), target.get()), 0);

  EXPECT_EQ(varbind_texts(pdu.get()), expected_answers(8));
  EXPECT_EQ(pdu->get_type(), kPduResponse);
  EXPECT_EQ(pdu->get_error_status(), 5);
  // The index is counted within the fragment by the peer and within the whole request by the
  // caller: four varbinds in the first half plus position 3 in the second gives 7.
  EXPECT_EQ(pdu->get_error_index(), 7);
  std::vector<Datagram> requests = peer.requests();
  // One refused request and its two halves. Nothing is sent again, and the split halves follow in
  // the order of their varbinds.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(varbinds_in(requests[1]), 4u);
  EXPECT_EQ(varbinds_in(requests[2]), 4u);
  // Each fragment has an id of its own, so an answer to one cannot be taken for an answer to its
  // neighbour.
  EXPECT_NE(request_id_of(requests[1]), request_id_of(requests[0]));
  EXPECT_NE(request_id_of(requests[2]), request_id_of(requests[1]));
}

TEST(RequestSessionTest, TooBigForOneVarbindCannotBeSplit) {
  ScriptedAgent peer(false, [](const Datagram& request) {
    return std::vector<ScriptedReply>{{response_to(request, kErrorStatusTooBig, 0)}};
  });
  ASSERT_TRUE(peer.ok());
  LogCapture log;
  PmsPtr<IPmsPdu> pdu = get_of(1);
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion1, "public");
  RequestSession session;

  // A single varbind cannot be divided, so the caller gets a distinct error in place of the tooBig
  // answer.
  EXPECT_EQ(session.send_sync(pdu.get(), target.get()), kErrCannotSplit);
  EXPECT_TRUE(log.has_message("[RequestSession::fragment_pdu] can't fragment the packet["));
  // The request keeps its varbind.
  EXPECT_EQ(varbind_texts(pdu.get()), (std::vector<std::string>{"1.3.6.1.4.1.253.8.1.1="}));
}

// A tooBig answer counts only when it passes the checks of every answer:
// from the request's peer, with its request id, in its community, as a
// response. Each foreign one here would otherwise split the request.
TEST(RequestSessionTest, TooBigCountsOnlyFromTheRequestsOwnAnswer) {
  const struct {
    // A label for the trace and the function that builds the foreign reply from the request at
    // hand, since id and names are known only once the request arrives.
    const char* what;
    std::function<ScriptedReply(const Datagram&)> reply;
  } foreign[] = {
      {"another request id",
       [](const Datagram& r) { return ScriptedReply{response_to(r, kErrorStatusTooBig, 0, "public", 1)}; }},
      {"another community",
       [](const Datagram& r) { return ScriptedReply{response_to(r, kErrorStatusTooBig, 0, "private")}; }},
      {"another port",
       [](const Datagram& r) {
         return ScriptedReply{response_to(r, kErrorStatusTooBig, 0), true};
       }},
      {"a request echoed back", [](const Datagram& r) { return ScriptedReply{request_as_too_big(r)}; }},
  };
  for (const auto& f : foreign) {
    SCOPED_TRACE(f.what);
    ScriptedAgent peer(false, [&f](const Datagram& request) {
      // The foreign reply goes out ahead of the right one, so it is what the session meets first.
      return std::vector<ScriptedReply>{f.reply(request), {response_to(request)}};
    });
    ASSERT_TRUE(peer.ok());
    PmsPtr<IPmsPdu> pdu = get_of(2);
    PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion2c, "public", 2000, 0);
    RequestSession session;

    ASSERT_EQ(session.send_sync(pdu.get(), target.get()), 0);

    EXPECT_EQ(varbind_texts(pdu.get()), expected_answers(2));
    // A split would have sent fragments after the first request. The merged result could look the
    // same, so the count is what shows that the tooBig was ignored.
    EXPECT_EQ(peer.requests().size(), 1u);
  }
}

TEST(RequestSessionTest, RequestLargerThanTheMessageLimitGoesInFragmentsThatFit) {
  ScriptedAgent peer(false, [](const Datagram& request) { return std::vector<ScriptedReply>{{response_to(request)}}; });
  ASSERT_TRUE(peer.ok());
  PmsPtr<IPmsPdu> pdu = get_of(10);
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion1, "public");
  // The limit that holds the message of the first three varbinds with a
  // request id of the longest form.
  PmsPtr<IPmsPdu> three = get_of(3);
  // BER integers take as few bytes as they can, and this id needs all four. The limit thus holds
  // three varbinds whichever id the session draws. The names are equally long too, because last
  // arcs 1 to 10 each take one byte.
  three->set_request_id(0x7FFFFFFF);
  // Measured before the limit is set, while the target still has its earlier, larger one.
  const size_t limit = encode(three.get(), target.get()).size();
  target->set_max_message_size(limit);
  RequestSession session;

  ASSERT_EQ(session.send_sync(pdu.get(), target.get()), 0);

  EXPECT_EQ(varbind_texts(pdu.get()), expected_answers(10));
  // Three fit with the headers, so one split makes fragments that all fit:
  // no fragment is split again.
  std::vector<size_t> shares;
  for (const Datagram& request : peer.requests()) {
    EXPECT_LE(request.size(), limit);
    shares.push_back(varbinds_in(request));
  }
  // Ten varbinds at no more than three each need four fragments. The shares are spread evenly, 3,
  // 3, 2 and 2, where filling each in turn would give 3, 3, 3 and 1.
  EXPECT_EQ(shares, (std::vector<size_t>{3, 3, 2, 2}));
}

// A request that would send nothing or await nothing is refused; a broadcast
// answers with whoever replied, so there it sends without awaiting, or sends
// nothing, and answers the empty list.
TEST(RequestSessionTest, TargetsThatWouldAwaitNothing) {
  // Passes are retries plus one. Retries -1 is therefore a broadcast of zero sends that still
  // succeeds, time-out 0 with retries 1 sends twice without waiting, and retries -2 is refused
  // outright.
  struct Case {
    int timeout;
    int retries;
    int broadcast_status;
    size_t broadcasts_sent;
  };
  const Case cases[] = {
      {1000, -1, kOk, 0},
      {0, 1, kOk, 2},
      {-1, 0, kOk, 1},
      {1000, -2, kErrInvalidArg, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timeout " << c.timeout << ", retries " << c.retries);
    ScriptedAgent peer(false,
                       [](const Datagram& request) { return std::vector<ScriptedReply>{{response_to(request)}}; });
    ASSERT_TRUE(peer.ok());
    PmsPtr<IPmsPdu> pdu = get_of(1);
    PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion1, "public", c.timeout, c.retries);
    RequestSession session;
    EXPECT_EQ(session.send_sync(pdu.get(), target.get()), kErrInvalidArg);
    // Has to be checked before the broadcast below, which sends to the same peer. The refused
    // request is used again there, so it must have stayed a request.
    EXPECT_TRUE(peer.requests().empty());

    IPmsSnmpPacketList* raw = nullptr;
    EXPECT_EQ(session.send_broad_cast_sync(pdu.get(), target.get(), &raw), c.broadcast_status);
    // The list handed out through the raw pointer belongs to the caller, so it is wrapped at once.
    // After a refusal it is still null.
    PmsPtr<IPmsSnmpPacketList> answers(raw);
    if (c.broadcast_status == kOk) {
      ASSERT_NE(answers, nullptr);
      EXPECT_EQ(answers->count(), 0u);
    } else {
      EXPECT_EQ(answers, nullptr);
    }
    // Nothing was awaited, so the requests may still be on their way.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    // Polls until the expected number has arrived or two seconds have passed. Where none is
    // expected the loop ends immediately.
    while (peer.requests().size() < c.broadcasts_sent && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(peer.requests().size(), c.broadcasts_sent);
  }
  // Gets a time-out but no address, so the missing address is what has the request refused.
  PmsPtr<IPmsSnmpTarget> no_address = community_target(kSnmpVersion1, "public");
  no_address->set_timeout(100);
  PmsPtr<IPmsPdu> pdu = get_of(1);
  RequestSession session;
  EXPECT_EQ(session.send_sync(pdu.get(), no_address.get()), kErrInvalidArg);
  EXPECT_EQ(session.send_sync(nullptr, no_address.get()), kErrInvalidArg);
}

TEST(RequestSessionTest, BroadcastKeepsTheFirstAnswerOfEachResponderOfThisRequest) {
  // Each pass is answered twice, and once more with another request id from
  // a second port.
  ScriptedAgent peer(false, [](const Datagram& request) {
    return std::vector<ScriptedReply>{
        {response_to(request, 0, 0, "public", 7), true}, {response_to(request)}, {response_to(request)}};
  });
  ASSERT_TRUE(peer.ok());
  PmsPtr<IPmsPdu> pdu = get_of(1);
  // Retries 1 gives two passes. With three replies to each, six datagrams are sent back, and only
  // one may end up in the list.
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion1, "public", 300, 1);
  RequestSession session;
  IPmsSnmpPacketList* raw = nullptr;

  ASSERT_EQ(session.send_broad_cast_sync(pdu.get(), target.get(), &raw), 0);
  PmsPtr<IPmsSnmpPacketList> answers(raw);

  EXPECT_EQ(peer.requests().size(), 2u);
  ASSERT_EQ(answers->count(), 1u);
  IPmsSnmpPacket* answer = PmsListCursor<IPmsSnmpPacket>(answers.get()).current();
  EXPECT_EQ(varbind_texts(answer->get_pdu()), expected_answers(1));
  EXPECT_STREQ(answer->get_target()->get_address()->host_text(), "127.0.0.1");
  // The kept answer names the port it came from, which rules out the reply with the shifted id
  // from the second port.
  EXPECT_EQ(answer->get_target()->get_address()->port(), peer.port());
}

TEST(RequestSessionTest, BroadcastWithoutAnswersIsAnEmptyList) {
  ScriptedAgent silent(true, [](const Datagram&) { return std::vector<ScriptedReply>{}; });
  ASSERT_TRUE(silent.ok());
  PmsPtr<IPmsPdu> pdu = get_of(1);
  PmsPtr<IPmsSnmpTarget> target = target_for(silent.host(), silent.port(), kSnmpVersion2c, "public", 100, 0);
  PmsPtr<IPmsSnmpPacket> packet(create_packet());
  // The packet takes over both objects, so the local pointers give them up and must not be used
  // from here on.
  packet->set_pdu(pdu.release());
  packet->set_target(target.release());
  RequestSession session;
  IPmsSnmpPacketList* raw = nullptr;

  ASSERT_EQ(session.send_broad_cast_sync(packet.get(), &raw), 0);
  PmsPtr<IPmsSnmpPacketList> answers(raw);

  EXPECT_EQ(answers->count(), 0u);
  // The packet still holds its PDU and target after the send, so the caller can use it again.
  EXPECT_NE(packet->get_pdu(), nullptr);
  EXPECT_NE(packet->get_target(), nullptr);
}

TEST(SessionDispatcherTest, CommunityTargetsGoToTheCommunitySession) {
  ScriptedAgent peer(false, [](const Datagram& request) { return std::vector<ScriptedReply>{{response_to(request)}}; });
  ASSERT_TRUE(peer.ok());
  PmsPtr<IPmsSession> dispatcher(create_session_dispatcher());
  PmsPtr<IPmsPdu> pdu = get_of(2);
  PmsPtr<IPmsSnmpTarget> target = target_for(peer.host(), peer.port(), kSnmpVersion2c, "public");

  ASSERT_EQ(dispatcher->send_sync(pdu.get(), target.get()), 0);
  EXPECT_EQ(varbind_texts(pdu.get()), expected_answers(2));

  // Only the version changes on a target that has just worked. A community target marked as
  // version 3 fits neither kind of session and is refused.
  target->set_version(kSnmpVersion3);
  EXPECT_EQ(dispatcher->send_sync(pdu.get(), target.get()), kErrInvalidArg);
  PmsPtr<IPmsSnmpTarget> v3(create_v3_target());
  v3->set_version(kSnmpVersion3);
  // An SNMPv3 target reaches the SNMPv3 session, which needs an address.
  EXPECT_EQ(dispatcher->send_sync(pdu.get(), v3.get()), kErrInvalidArg);
  IPmsSnmpPacketList* answers = nullptr;
  EXPECT_EQ(dispatcher->send_broad_cast_sync(pdu.get(), target.get(), nullptr), kErrInvalidArg);
  EXPECT_EQ(dispatcher->send_broad_cast_sync(nullptr, target.get(), &answers), kErrInvalidArg);
}

TEST(RequestSessionTest, RequestIdsFollowOneAnother) {
  const int32_t first = next_request_id();
  // The sum is taken unsigned because adding 1 to the largest int32_t would overflow; this way the
  // expected id wraps to the negative end. The test needs both ids drawn in a row, with no other
  // thread taking one in between.
  EXPECT_EQ(next_request_id(), static_cast<int32_t>(static_cast<uint32_t>(first) + 1));
}

}  // namespace
}  // namespace devlink_test
