// A full status read of the printer recording (snmpsimd on loopback): every
// status collector of DeviceInfo once, beside net-snmp's library in the same
// process walking the same tables with the same PDUs (one GETNEXT of all a
// table's columns per row). Each iteration times both, whole wall time, and
// reports devlink's time over net-snmp's ("devlink/netsnmp" below 1 means
// devlink is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/netsnmp_baseline.h"
#include "devlink/api/device_info.h"
#include "devlink/api/nqe_api.h"
#include "devlink/api/nqe_dev_comm_option.h"
#include "tests/devlink/support/snmp_agents.h"

namespace {

using namespace devlink;
using devlink_test::SnmpAgent;

// The columns the collectors read, table by table.
const std::vector<std::vector<const char*>> kTables = {
    // hrStorageTable
    {"1.3.6.1.2.1.25.2.3.1.2", "1.3.6.1.2.1.25.2.3.1.4", "1.3.6.1.2.1.25.2.3.1.5", "1.3.6.1.2.1.25.2.3.1.3"},
    // hrDeviceTable
    {"1.3.6.1.2.1.25.3.2.1.2", "1.3.6.1.2.1.25.3.2.1.5", "1.3.6.1.2.1.25.3.2.1.3"},
    // prtInputTable
    {"1.3.6.1.2.1.43.8.2.1.2", "1.3.6.1.2.1.43.8.2.1.3", "1.3.6.1.2.1.43.8.2.1.4", "1.3.6.1.2.1.43.8.2.1.5",
     "1.3.6.1.2.1.43.8.2.1.6", "1.3.6.1.2.1.43.8.2.1.7", "1.3.6.1.2.1.43.8.2.1.8", "1.3.6.1.2.1.43.8.2.1.9",
     "1.3.6.1.2.1.43.8.2.1.10", "1.3.6.1.2.1.43.8.2.1.11", "1.3.6.1.2.1.43.8.2.1.12", "1.3.6.1.2.1.43.8.2.1.13",
     "1.3.6.1.2.1.43.8.2.1.18", "1.3.6.1.2.1.43.8.2.1.21", "1.3.6.1.2.1.43.8.2.1.22"},
    // prtOutputTable
    {"1.3.6.1.2.1.43.9.2.1.2", "1.3.6.1.2.1.43.9.2.1.6", "1.3.6.1.2.1.43.9.2.1.7", "1.3.6.1.2.1.43.9.2.1.12"},
    // prtMarkerSuppliesTable
    {"1.3.6.1.2.1.43.11.1.1.5", "1.3.6.1.2.1.43.11.1.1.7", "1.3.6.1.2.1.43.11.1.1.8", "1.3.6.1.2.1.43.11.1.1.9",
     "1.3.6.1.2.1.43.11.1.1.6"},
    // prtAlertTable
    {"1.3.6.1.2.1.43.18.1.1.2", "1.3.6.1.2.1.43.18.1.1.4", "1.3.6.1.2.1.43.18.1.1.5", "1.3.6.1.2.1.43.18.1.1.6",
     "1.3.6.1.2.1.43.18.1.1.7", "1.3.6.1.2.1.43.18.1.1.8"},
    // hrPrinterTable
    {"1.3.6.1.2.1.25.3.5.1.1", "1.3.6.1.2.1.25.3.5.1.2"}};

// Given to both libraries, so neither gives up on a lost answer sooner by its settings.
constexpr int kStatusTimeoutMs = 2000;

// Holds the agent and both clients of it. The constructor leaves error_ empty only after each
// client has read every table once, so the benchmark needs no further check before its loop.
class Fixture {
 public:
  // usm_ is created before the agent is started, so the destructor has something to release even
  // when the constructor returns early.
  Fixture() : usm_(create_plugin_usm()) {
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error_);
    if (!agent_) return;
    usm_->set_credentials(0, nullptr);
    info_.init("127.0.0.1", IPmcNetworkAddress::kProtocolUdpIpv4, kStatusTimeoutMs, 0, 0, *usm_);
    // init takes no port, so the agent's port is set separately, before the first read.
    info_.set_port_for_test(agent_->port());
    session_ = devlink_bench::open_netsnmp_session(agent_->port(), devlink_test::kReadCommunity, kStatusTimeoutMs);
    if (!devlink_read()) error_ = "devlink's status read of the recording failed";
    // Runs only if devlink's read passed, so the first failure keeps its message. A session that
    // did not open is reported here too, and is tested before the walk that would use it.
    if (error_.empty() && (!session_ || !netsnmp_read())) error_ = "net-snmp's walks of the recording failed";
  }
  ~Fixture() {
    if (session_) snmp_sess_close(session_);
    usm_->release();
  }

  const std::string& error() const { return error_; }

  bool netsnmp_read() const {
    bool ok = true;
    // The walk stands to the left of &&, so every table is walked even after one has come back
    // empty. With ok on the left, a failure would cut the remaining walks short and the timed work
    // would shrink.
    for (const std::vector<const char*>& table : kTables)
      ok = devlink_bench::netsnmp_walk_rows(session_, table) > 0 && ok;
    return ok;
  }

  // Six counts and one printer read stand against the seven tables of kTables. It returns at the
  // first failure, so a false result means less work than a full read.
  bool devlink_read() {
    using Count = int (DeviceInfo::*)(uint32_t*);
    // Pointers to member functions, in the order of the first six tables of kTables, so that one
    // loop can call them on info_.
    const Count counts[] = {&DeviceInfo::get_number_of_storage_info,    &DeviceInfo::get_number_of_device_info,
                            &DeviceInfo::get_number_of_input_tray_info, &DeviceInfo::get_number_of_output_tray_info,
                            &DeviceInfo::get_number_of_toner_info,      &DeviceInfo::get_number_of_alert_info};
    for (Count count : counts) {
      uint32_t rows = 0;
      // The recording is expected to hold rows in each of these tables, so a count of 0 is a
      // failure even when the call succeeds.
      if ((info_.*count)(&rows) != kOk || rows == 0) return false;
    }
    // The counterpart of hrPrinterTable, the last entry of kTables.
    NQEPrinterInfo printer{};
    return info_.get_printer_info(&printer) == kOk;
  }

 private:
  std::string error_;
  std::unique_ptr<SnmpAgent> agent_;
  INQEPluginUSM* usm_;
  DeviceInfo info_;
  void* session_ = nullptr;
};

// Not const, unlike a plain accessor might be, because devlink_read works on info_ through
// non-const calls.
Fixture& fixture() {
  static Fixture instance;
  return instance;
}

void BM_DevlinkStatusRead_Ratio(benchmark::State& state) {
  if (!fixture().error().empty()) {
    state.SkipWithError(fixture().error().c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration devlink_time{}, netsnmp_time{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(fixture().devlink_read());
    // One time point ends devlink's share and starts net-snmp's. With start at 0, read at 30 and
    // the end at 70 ms, the shares are 30 and 40 ms, a ratio of 0.75.
    const auto read = Clock::now();
    benchmark::DoNotOptimize(fixture().netsnmp_read());
    netsnmp_time += Clock::now() - read;
    devlink_time += read - start;
  }
  // Mean per iteration; the count cancels out in the ratio. It is called after the loop, when the
  // iteration count is complete.
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["devlink_ms"] = ms(devlink_time);
  state.counters["netsnmp_ms"] = ms(netsnmp_time);
  state.counters["devlink/netsnmp"] = ms(devlink_time) / ms(netsnmp_time);
}
BENCHMARK(BM_DevlinkStatusRead_Ratio)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The exported status read over SNMPv3 (authPriv, HMAC-SHA1 and AES-128)
// against snmpd, beside net-snmp's library in the same process walking the
// same tables with the same user. Each of devlink's exchanges starts with
// the probe of the agent's engine id; net-snmp's session probes once.
class V3Fixture {
 public:
  V3Fixture() {
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error_);
    if (!agent_) return;
    NQEUsmInfo usm{};
    // snprintf cuts text that is too long for the field and still ends it with a null, as the
    // passphrase copies below do.
    snprintf(usm.user_name, sizeof usm.user_name, "%s", devlink_test::kV3User);
    usm.security_level = 2;
    usm.auth_protocol = 2;
    usm.priv_protocol = 2;
    snprintf(usm.auth_pass_phrase, sizeof usm.auth_pass_phrase, "%s", devlink_test::kV3AuthPass);
    snprintf(usm.priv_pass_phrase, sizeof usm.priv_pass_phrase, "%s", devlink_test::kV3PrivPass);
    // NQEInitDeviceEx has no port parameter, so the port goes in through this static call, which
    // has to come before the binding.
    CNQEDevCommOption::set_udp_port_for_test(agent_->port());
    session_ = devlink_bench::open_netsnmp_v3_session(agent_->port(), devlink_test::kV3User, devlink_test::kV3AuthPass,
                                                      devlink_test::kV3PrivPass, kStatusTimeoutMs);
    // The device is bound only if NQEInit succeeded, since it needs the handle. The chain of else
    // branches keeps the first failure's message and runs no read after it.
    if (NQEInit(&handle_) != 0 || NQEInitDeviceEx(handle_, "127.0.0.1", 1, 2, &usm, kStatusTimeoutMs, 0) != 0) {
      error_ = "devlink cannot bind to snmpd over SNMPv3";
    } else if (!devlink_read()) {
      error_ = "devlink's status read of snmpd failed";
    } else if (!session_ || !netsnmp_read()) {
      error_ = "net-snmp's SNMPv3 walks of snmpd failed";
    }
  }
  // The session and the handle are given up in the body, before agent_ is destroyed with the other
  // members.
  ~V3Fixture() {
    if (session_) snmp_sess_close(session_);
    NQEUnInit(handle_);
  }

  const std::string& error() const { return error_; }

  // The status exports; snmpd holds the host tables and none of the
  // printer's, whose walks end at once.
  bool devlink_read() {
    // The same six collectors as in Fixture, reached here through the exported functions and a
    // handle.
    int (*const counts[])(NQEHANDLE, int*) = {NQEGetNumberOfStorageInfo,   NQEGetNumberOfDeviceInfo,
                                              NQEGetNumberOfInputTrayInfo, NQEGetNumberOfOutputTrayInfo,
                                              NQEGetNumberOfTonerInfo,     NQEGetNumberOfAlertInfo};
    bool ok = true;
    for (auto count : counts) {
      int rows = 0;
      // After a failure ok stays false and the remaining exports are not called. The row count is
      // not tested, because 0 is the normal answer for the printer tables that snmpd lacks.
      ok = ok && count(handle_, &rows) == 0;
    }
    return ok;
  }

  // The same tables but the printer's status, which devlink reads apart.
  bool netsnmp_read() const {
    size_t rows = 0;
    // The bound leaves out the last of the seven tables, so indexes 0 to 5 are walked. Rows are
    // summed instead of being required per table, since only the host tables yield any.
    for (size_t i = 0; i + 1 < kTables.size(); ++i) rows += devlink_bench::netsnmp_walk_rows(session_, kTables[i]);
    return rows > 0;
  }

 private:
  std::string error_;
  std::unique_ptr<SnmpAgent> agent_;
  NQEHANDLE handle_ = nullptr;
  void* session_ = nullptr;
};

void BM_DevlinkV3StatusRead_Ratio(benchmark::State& state) {
  // Built on the first call, outside the timed loop. Its trial reads take net-snmp's single engine
  // id probe with them, while devlink's probes recur in every timed exchange and are part of its
  // figure.
  static V3Fixture fixture;
  if (!fixture.error().empty()) {
    state.SkipWithError(fixture.error().c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration devlink_time{}, netsnmp_time{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(fixture.devlink_read());
    // Shared by both shares, as in the community benchmark, so no time falls between them.
    const auto read = Clock::now();
    benchmark::DoNotOptimize(fixture.netsnmp_read());
    netsnmp_time += Clock::now() - read;
    devlink_time += read - start;
  }
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["devlink_ms"] = ms(devlink_time);
  state.counters["netsnmp_v3_ms"] = ms(netsnmp_time);
  // Compares the two sides over SNMPv3 only; the agent and the rows differ from those of the
  // recording, so this ratio does not show the cost of SNMPv3 itself.
  state.counters["devlink/netsnmp_v3"] = ms(devlink_time) / ms(netsnmp_time);
}
BENCHMARK(BM_DevlinkV3StatusRead_Ratio)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
