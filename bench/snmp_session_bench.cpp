// GET round trips against snmpd on loopback: devlink's RequestSession beside
// net-snmp's snmp_sess_synch_response to the same agent in the same run.
// Items per second are round trips per second; the Ratio benchmark times
// both in alternating batches and reports devlink's time over net-snmp's
// ("devlink/netsnmp" below 1 means devlink is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "devlink/snmp/message/pms_value_factory.h"
#include "devlink/snmp/session/request_session.h"
#include "devlink/snmp/transport/pmc_network_helpers.h"
#include "tests/devlink/support/netsnmp_oracle.h"
#include "tests/devlink/support/snmp_agents.h"

namespace {

using namespace devlink;
using devlink_test::SnmpAgent;

// sysName.0 of the standard system group, a single value, so a round trip carries one varbind.
const char kName[] = "1.3.6.1.2.1.1.5.0";
// In milliseconds, as devlink's target takes it; net-snmp wants microseconds, hence the factor of
// 1000 in build_netsnmp, which gives 1000000.
constexpr int kSessionTimeoutMs = 1000;

class SessionFixture {
 public:
  // The agent comes first because both builders need its port. Without it neither side is built,
  // and start has been handed error_ for the reason. Each builder ends with a trial GET, so a side
  // that cannot reach the agent shows up before timing.
  SessionFixture() {
    devlink_test::netsnmp_init_once();
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error_);
    if (!agent_) return;
    build_devlink();
    build_netsnmp();
  }
  // The handle is null if the agent did not start or the session did not open. The agent is still
  // running here, as members go after this body.
  ~SessionFixture() {
    if (netsnmp_) snmp_sess_close(netsnmp_);
  }

  // Empty when both sides can run.
  const std::string& error() const { return error_; }

  // Makes a new PDU for every call, matching netsnmp_get, whose request is used up by sending.
  // Building the request is therefore part of both times.
  bool devlink_get() {
    PmsPtr<IPmsPdu> pdu(create_pdu());
    pdu->set_type(kPduGetRequest);
    pdu->add_varbind(create_oid_from_text(kName), nullptr);
    return session_.send_sync(pdu.get(), target_.get()) == kOk;
  }

  // The request is not freed here because the synchronous call takes it over; the response belongs
  // to the caller. STAT_SUCCESS only says that a reply came, so the agent's own error status is
  // checked as well.
  bool netsnmp_get() {
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
    snmp_add_null_var(request, name_.data(), name_.size());
    netsnmp_pdu* response = nullptr;
    const bool ok = snmp_sess_synch_response(netsnmp_, request, &response) == STAT_SUCCESS && response &&
                    response->errstat == SNMP_ERR_NOERROR;
    if (response) snmp_free_pdu(response);
    return ok;
  }

 private:
  void build_devlink() {
    CPmsCommunityTarget* target = create_community_target();
    target->set_version(kSnmpVersion2c);
    target->set_community(devlink_test::kReadCommunity);
    target->set_timeout(kSessionTimeoutMs);
    // No retries on either side: a lost packet counts as a failed GET instead of a slow one.
    target->set_retries(0);
    target->set_max_message_size(1400);
    int status = kOk;
    PmcAddressPtr address(create_network_address_from_text("127.0.0.1", agent_->port(), &status));
    if (address) target->set_address(address.get());
    target_.reset(target);
    // Has to follow the reset above, since devlink_get sends to target_.
    if (!devlink_get()) error_ = "devlink's GET to snmpd failed";
  }

  void build_netsnmp() {
    netsnmp_session settings;
    snmp_sess_init(&settings);
    peer_ = "udp:127.0.0.1:" + std::to_string(agent_->port());
    // Points into peer_, so the string must outlive the open call; the settings themselves are
    // copied by it and may be local.
    settings.peername = peer_.data();
    settings.version = SNMP_VERSION_2c;
    settings.community = reinterpret_cast<u_char*>(const_cast<char*>(devlink_test::kReadCommunity));
    settings.community_len = std::strlen(devlink_test::kReadCommunity);
    settings.timeout = kSessionTimeoutMs * 1000L;
    settings.retries = 0;
    netsnmp_ = snmp_sess_open(&settings);
    name_ = devlink_test::text_to_oid(kName);
    // The name is converted before this trial GET uses it, and a null handle is never passed on to
    // it.
    if (!netsnmp_ || !netsnmp_get()) error_ = "net-snmp's GET to snmpd failed";
  }

  std::string error_;
  // Declared ahead of both sessions' members, so it is destroyed after them.
  std::unique_ptr<SnmpAgent> agent_;
  RequestSession session_;
  PmsPtr<IPmsSnmpTarget> target_;
  std::string peer_;
  void* netsnmp_ = nullptr;
  std::vector<oid> name_;
};

SessionFixture& session_fixture() {
  static SessionFixture instance;
  return instance;
}

// Starts the agent on first use. Callers return on false, before their timing loop.
bool ready(benchmark::State& state) {
  if (session_fixture().error().empty()) return true;
  state.SkipWithError(session_fixture().error().c_str());
  return false;
}

void BM_SnmpGetRoundTrip_Devlink(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(session_fixture().devlink_get());
  state.SetItemsProcessed(state.iterations());
}
// Real time, because a round trip is largely spent waiting for the agent, which this thread's CPU
// time would leave out.
BENCHMARK(BM_SnmpGetRoundTrip_Devlink)->UseRealTime();

void BM_SnmpGetRoundTrip_NetSnmp(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(session_fixture().netsnmp_get());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SnmpGetRoundTrip_NetSnmp)->UseRealTime();

// Alternating batches of both, so both meet the agent in the same state.
void BM_SnmpGetRoundTrip_Ratio(benchmark::State& state) {
  if (!ready(state)) return;
  using Clock = std::chrono::steady_clock;
  // 16 round trips of each side make one iteration, timed by the wall clock so that the waiting
  // counts.
  constexpr int kBatch = 16;
  Clock::duration devlink_time{}, netsnmp_time{};
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(session_fixture().devlink_get());
    auto middle = Clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(session_fixture().netsnmp_get());
    netsnmp_time += Clock::now() - middle;
    devlink_time += middle - start;
  }
  state.counters["devlink/netsnmp"] =
      static_cast<double>(devlink_time.count()) / static_cast<double>(netsnmp_time.count());
}
BENCHMARK(BM_SnmpGetRoundTrip_Ratio)->UseRealTime();

}  // namespace
