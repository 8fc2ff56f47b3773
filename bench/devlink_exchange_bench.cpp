// The cost of an exchange, each against its baseline run the same way and
// side by side: devlink's request in process beside net-snmp's library in
// process sending the same PDUs to the same agent, and a program linked
// against libdevlink beside one linked against net-snmp, started alike. The
// counters "*_ratio" are devlink's time over the baseline's (below 1 means
// devlink is faster); CPU ratios count this process's CPU time only.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/netsnmp_baseline.h"
#include "devlink/api/get_data_request.h"
#include "devlink/snmp/message/pms_pdu.h"
#include "tests/devlink/support/snmp_agents.h"

// POSIX leaves it to the program to declare environ; run_ms hands it to posix_spawn so that the
// child gets this process's environment.
extern char** environ;

namespace {

using namespace devlink;
using devlink_test::SnmpAgent;
using Clock = std::chrono::steady_clock;

// 8 columns of the recording's 25 input trays: 200 objects.
const char* const kWalkColumns[] = {"1.3.6.1.2.1.43.8.2.1.2",  "1.3.6.1.2.1.43.8.2.1.3",  "1.3.6.1.2.1.43.8.2.1.8",
                                    "1.3.6.1.2.1.43.8.2.1.9",  "1.3.6.1.2.1.43.8.2.1.10", "1.3.6.1.2.1.43.8.2.1.12",
                                    "1.3.6.1.2.1.43.8.2.1.13", "1.3.6.1.2.1.43.8.2.1.18"};
// The OID stops before the instance, so netsnmp_get appends ".0" to reach the scalar itself.
constexpr char kSysName[] = "1.3.6.1.2.1.1.5";
constexpr int kTimeoutMs = 2000;

// CPU time of the calling thread alone, in milliseconds: 1 s and 500000 ns give 1000.5. Time spent
// waiting for the agent, or worked by another thread, does not show up here.
double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall and CPU time of devlink and of the baseline over the iterations.
struct Split {
  // Sums over all iterations; report() turns them into means.
  Clock::duration devlink_wall{}, baseline_wall{};
  double devlink_cpu = 0, baseline_cpu = 0;

  // Runs one side once and adds its cost to that side's sums. The wall clock is started before the
  // CPU clock and read after it, so the wall time includes both CPU clock readings, the same small
  // extra for either side.
  template <class Run>
  void time(bool devlink, Run run) {
    const auto start = Clock::now();
    const double cpu = thread_cpu_ms();
    benchmark::DoNotOptimize(run());
    (devlink ? devlink_cpu : baseline_cpu) += thread_cpu_ms() - cpu;
    (devlink ? devlink_wall : baseline_wall) += Clock::now() - start;
  }
  // Divides the sums by the iteration count. With 20 iterations, 60 ms for devlink and 80 ms for
  // net-snmp give 3 ms, 4 ms and a wall_ratio of 0.75. The CPU ratio takes the raw sums, since the
  // count would cancel out.
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    const auto ms = [&](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / n; };
    state.counters["devlink_ms"] = ms(devlink_wall);
    state.counters["netsnmp_ms"] = ms(baseline_wall);
    state.counters["wall_ratio"] = ms(devlink_wall) / ms(baseline_wall);
    state.counters["cpu_ratio"] = devlink_cpu / baseline_cpu;
  }
};

// snmpsimd serving the printer recording, and net-snmp's SNMPv1 session to
// it.
class CommunityFixture {
 public:
  CommunityFixture() {
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error_);
    if (!agent_) return;
    session_ = devlink_bench::open_netsnmp_session(agent_->port(), devlink_test::kReadCommunity, kTimeoutMs);
    if (!session_) error_ = "net-snmp cannot open its session";
    // One untimed walk on each side proves that both read the same 25 rows, so the ratio compares
    // equal work. The test of error_ comes first because netsnmp_walk needs an open session.
    if (error_.empty() && (devlink_walk() != 25 || netsnmp_walk() != 25)) error_ = "the walks do not read 25 rows";
  }
  // The body runs before the members are destroyed, so the session closes while agent_ still
  // exists.
  ~CommunityFixture() {
    if (session_) snmp_sess_close(session_);
  }
  const std::string& error() const { return error_; }

  // Each call builds a new request, so the timed figures of devlink include creating and
  // initialising it, while net-snmp goes on using one open session.
  PmsPtr<GetDataRequest> request() const {
    PmsPtr<GetDataRequest> request(pmc_create_get_data());
    request->init("127.0.0.1", IPmcNetworkAddress::kProtocolUdpIpv4, agent_->port(), 0, UsmCredentials{}, kTimeoutMs, 0,
                  0);
    return request;
  }

  // A failed read counts as 0 rows, which the constructor's check for 25 turns into an error.
  size_t devlink_walk() const {
    PmsPtr<GetDataRequest> walk = request();
    for (const char* column : kWalkColumns) walk->add_oid_string(column, false);
    PmsPtr<IPmsPduList> rows(create_pdu_list());
    return walk->get_data(rows.get(), kWalkColumns[0]) == kOk ? rows->count() : 0;
  }

  size_t netsnmp_walk() const { return devlink_bench::netsnmp_walk_rows(session_, kWalkColumns); }

  bool devlink_get() const {
    PmsPtr<GetDataRequest> get = request();
    get->add_oid_string(kSysName, true);
    char name[256];
    return get->get_string(name, sizeof name) == kOk;
  }

  // The library takes over the request PDU once it is passed to snmp_sess_synch_response, so only
  // the response is freed here.
  bool netsnmp_get() const {
    const std::vector<oid> name = devlink_test::text_to_oid(std::string(kSysName) + ".0");
    netsnmp_pdu* request = snmp_pdu_create(SNMP_MSG_GET);
    snmp_add_null_var(request, name.data(), name.size());
    netsnmp_pdu* response = nullptr;
    const bool ok = snmp_sess_synch_response(session_, request, &response) == STAT_SUCCESS && response;
    if (response) snmp_free_pdu(response);
    return ok;
  }

 private:
  std::string error_;
  std::unique_ptr<SnmpAgent> agent_;
  void* session_ = nullptr;
};

// Built on the first call and shared by the two community benchmarks, so the agent starts once,
// and only if one of them runs.
CommunityFixture& community() {
  static CommunityFixture fixture;
  return fixture;
}

void BM_DevlinkWalk200Objects_Ratio(benchmark::State& state) {
  if (!community().error().empty()) return state.SkipWithError(community().error().c_str());
  Split split;
  for (auto _ : state) {
    // Both sides run within the same iteration, so a change in the machine's load over the run
    // falls on both.
    split.time(true, [] { return community().devlink_walk(); });
    split.time(false, [] { return community().netsnmp_walk(); });
  }
  split.report(state);
}
// Real time is used because much of an exchange is waiting for the agent, which CPU time would
// miss.
BENCHMARK(BM_DevlinkWalk200Objects_Ratio)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DevlinkGetRoundTrip_Ratio(benchmark::State& state) {
  if (!community().error().empty()) return state.SkipWithError(community().error().c_str());
  Split split;
  for (auto _ : state) {
    split.time(true, [] { return community().devlink_get(); });
    split.time(false, [] { return community().netsnmp_get(); });
  }
  split.report(state);
}
// The microsecond unit applies to the benchmark's own time column; the counters from report() stay
// in milliseconds.
BENCHMARK(BM_DevlinkGetRoundTrip_Ratio)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// An SNMPv3 read (authPriv) of snmpd alone, and again while another thread
// waits for a device that does not answer: the ratio of the two.
void BM_DevlinkV3ReadBesideASilentDevice_Ratio(benchmark::State& state) {
  // Static, so that further calls of this function use the same agent; a failed start is likewise
  // kept and not tried again.
  static std::string error;
  static std::unique_ptr<SnmpAgent> agent = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error);
  if (!agent) return state.SkipWithError(error.c_str());
  // Returns the result code of one complete read, with a request of its own, so the two threads
  // below share no request object.
  const auto read = [](uint16_t port, int timeout_ms) {
    UsmCredentials credentials{devlink_test::kV3User,     2, 2, 2, devlink_test::kV3AuthPass,
                               devlink_test::kV3PrivPass, ""};
    PmsPtr<GetDataRequest> get(pmc_create_get_data());
    get->init("127.0.0.1", IPmcNetworkAddress::kProtocolUdpIpv4, port, 2, credentials, timeout_ms, 0, 0);
    get->add_oid_string(kSysName, true);
    char name[256];
    return get->get_string(name, sizeof name);
  };
  // An untimed read first shows that the agent accepts these credentials; otherwise the loop would
  // time failures.
  if (read(agent->port(), kTimeoutMs) != kOk) return state.SkipWithError("the SNMPv3 read of snmpd fails");
  const uint16_t silent = devlink_test::free_loopback_port();
  Clock::duration alone{}, beside{};
  for (auto _ : state) {
    auto start = Clock::now();
    benchmark::DoNotOptimize(read(agent->port(), kTimeoutMs));
    alone += Clock::now() - start;
    // The silent read may wait 1000 ms. After the pause of 50 ms some 950 ms remain, in which the
    // timed read has to finish if it is to run beside the wait.
    std::thread waiting([&] { read(silent, 1000); });
    // Let the other thread reach its wait first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The clock starts again after the pause, so the 50 ms are not counted.
    start = Clock::now();
    benchmark::DoNotOptimize(read(agent->port(), kTimeoutMs));
    beside += Clock::now() - start;
    // Joining here keeps the wait out of the next iteration's read alone, and ends the thread
    // before the locals it refers to go away.
    waiting.join();
  }
  const double n = static_cast<double>(state.iterations());
  const auto ms = [&](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / n; };
  state.counters["alone_ms"] = ms(alone);
  state.counters["beside_silent_ms"] = ms(beside);
  // Near 1 means that the waiting thread does not hold up the other; a read that had to queue
  // behind it would take hundreds of milliseconds longer.
  state.counters["beside/alone_ratio"] = ms(beside) / ms(alone);
}
BENCHMARK(BM_DevlinkV3ReadBesideASilentDevice_Ratio)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Start-up: a program linked against libdevlink.so beside one linked
// against net-snmp's library, each starting its library and ending.
double run_ms(const char* program) {
  // posix_spawn wants an array of char* ending in a null pointer, with the program's path as its
  // first entry.
  char* argv[] = {const_cast<char*>(program), nullptr};
  const auto start = Clock::now();
  pid_t pid = -1;
  int status = -1;
  // The tests run left to right: waitpid is reached only if the spawn succeeded, and status is
  // read only once the child has been reaped. A failure at any step gives -1, which no measured
  // duration can be.
  if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_DevlinkStartup_Ratio(benchmark::State& state) {
  double devlink = 0, netsnmp = 0;
  for (auto _ : state) {
    const double a = run_ms(QV_DEVLINK_STARTUP_PROGRAM);
    const double b = run_ms(QV_NETSNMP_STARTUP_PROGRAM);
    // Checked before adding, so that a -1 cannot enter the sums.
    if (a < 0 || b < 0) return state.SkipWithError("a start-up program failed");
    devlink += a;
    netsnmp += b;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["devlink_ms"] = devlink / n;
  state.counters["netsnmp_ms"] = netsnmp / n;
  state.counters["startup_ratio"] = devlink / netsnmp;
}
BENCHMARK(BM_DevlinkStartup_Ratio)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
