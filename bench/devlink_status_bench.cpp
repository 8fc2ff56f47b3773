// A full status read of the printer recording (snmpsimd on loopback): every
// status collector of DeviceInfo once, beside net-snmp's snmpwalk and
// snmpbulkwalk programs reading the same columns from the same agent. Each
// iteration times all three, whole wall time, and reports devlink's time
// over each program's ("devlink/snmpwalk" below 1 means devlink is faster).
// The collectors walk with one GETNEXT of all a table's columns per row;
// snmpbulkwalk fetches many rows of one column per GETBULK.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devlink/api/device_info.h"
#include "devlink/api/nqe_api.h"
#include "devlink/api/nqe_dev_comm_option.h"
#include "tests/devlink/support/snmp_agents.h"

extern char** environ;

namespace {

using namespace devlink;
using devlink_test::SnmpAgent;

// The columns the collectors read, table by table.
const char* const kColumns[] = {
    // hrStorageTable
    "1.3.6.1.2.1.25.2.3.1.2", "1.3.6.1.2.1.25.2.3.1.3", "1.3.6.1.2.1.25.2.3.1.4", "1.3.6.1.2.1.25.2.3.1.5",
    // hrDeviceTable
    "1.3.6.1.2.1.25.3.2.1.2", "1.3.6.1.2.1.25.3.2.1.3", "1.3.6.1.2.1.25.3.2.1.5",
    // prtInputTable
    "1.3.6.1.2.1.43.8.2.1.2", "1.3.6.1.2.1.43.8.2.1.3", "1.3.6.1.2.1.43.8.2.1.4", "1.3.6.1.2.1.43.8.2.1.5",
    "1.3.6.1.2.1.43.8.2.1.6", "1.3.6.1.2.1.43.8.2.1.7", "1.3.6.1.2.1.43.8.2.1.8", "1.3.6.1.2.1.43.8.2.1.9",
    "1.3.6.1.2.1.43.8.2.1.10", "1.3.6.1.2.1.43.8.2.1.11", "1.3.6.1.2.1.43.8.2.1.12", "1.3.6.1.2.1.43.8.2.1.13",
    "1.3.6.1.2.1.43.8.2.1.18", "1.3.6.1.2.1.43.8.2.1.21", "1.3.6.1.2.1.43.8.2.1.22",
    // prtOutputTable
    "1.3.6.1.2.1.43.9.2.1.2", "1.3.6.1.2.1.43.9.2.1.6", "1.3.6.1.2.1.43.9.2.1.7", "1.3.6.1.2.1.43.9.2.1.12",
    // prtMarkerSuppliesTable
    "1.3.6.1.2.1.43.11.1.1.5", "1.3.6.1.2.1.43.11.1.1.6", "1.3.6.1.2.1.43.11.1.1.7", "1.3.6.1.2.1.43.11.1.1.8",
    "1.3.6.1.2.1.43.11.1.1.9",
    // prtAlertTable
    "1.3.6.1.2.1.43.18.1.1.2", "1.3.6.1.2.1.43.18.1.1.4", "1.3.6.1.2.1.43.18.1.1.5", "1.3.6.1.2.1.43.18.1.1.6",
    "1.3.6.1.2.1.43.18.1.1.7", "1.3.6.1.2.1.43.18.1.1.8",
    // hrPrinterTable
    "1.3.6.1.2.1.25.3.5.1.1", "1.3.6.1.2.1.25.3.5.1.2"};

constexpr int kTimeoutMs = 2000;

// The program run once per column with the given security arguments
// against the peer, its output thrown away.
bool run_tool_per_column(const char* program, const std::vector<std::string>& security, const std::string& peer) {
  const std::string timeout = std::to_string(kTimeoutMs / 1000);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  bool ok = true;
  for (const char* column : kColumns) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), security.begin(), security.end());
    words.insert(words.end(), {"-On", "-Oq", "-t", timeout, "-r", "0", peer, column});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = -1;
    ok = ok && posix_spawnp(&pid, program, &actions, nullptr, argv.data(), environ) == 0 &&
         waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

const std::vector<std::string> kCommunityArguments = {"-v2c", "-c", devlink_test::kReadCommunity};

class Fixture {
 public:
  Fixture() : usm_(create_plugin_usm()) {
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpsim, &error_);
    if (!agent_) return;
    usm_->set_credentials(0, nullptr);
    info_.init("127.0.0.1", IPmcNetworkAddress::kProtocolUdpIpv4, kTimeoutMs, 0, 0, *usm_);
    info_.set_port_for_test(agent_->port());
    if (!devlink_read()) error_ = "devlink's status read of the recording failed";
    if (error_.empty() && (!tool_read("snmpwalk") || !tool_read("snmpbulkwalk"))) {
      error_ = "snmpwalk or snmpbulkwalk failed (apt-get install snmp)";
    }
  }
  ~Fixture() { usm_->release(); }

  const std::string& error() const { return error_; }

  bool tool_read(const char* program) const {
    return run_tool_per_column(program, kCommunityArguments, "udp:127.0.0.1:" + std::to_string(agent_->port()));
  }

  bool devlink_read() {
    using Count = int (DeviceInfo::*)(uint32_t*);
    const Count counts[] = {&DeviceInfo::get_number_of_storage_info,    &DeviceInfo::get_number_of_device_info,
                            &DeviceInfo::get_number_of_input_tray_info, &DeviceInfo::get_number_of_output_tray_info,
                            &DeviceInfo::get_number_of_toner_info,      &DeviceInfo::get_number_of_alert_info};
    for (Count count : counts) {
      uint32_t rows = 0;
      if ((info_.*count)(&rows) != kOk || rows == 0) return false;
    }
    NQEPrinterInfo printer{};
    return info_.get_printer_info(&printer) == kOk;
  }

 private:
  std::string error_;
  std::unique_ptr<SnmpAgent> agent_;
  INQEPluginUSM* usm_;
  DeviceInfo info_;
};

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
  Clock::duration devlink_time{}, walk_time{}, bulk_time{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(fixture().devlink_read());
    const auto read = Clock::now();
    benchmark::DoNotOptimize(fixture().tool_read("snmpwalk"));
    const auto walked = Clock::now();
    benchmark::DoNotOptimize(fixture().tool_read("snmpbulkwalk"));
    bulk_time += Clock::now() - walked;
    walk_time += walked - read;
    devlink_time += read - start;
  }
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["devlink_ms"] = ms(devlink_time);
  state.counters["snmpwalk_ms"] = ms(walk_time);
  state.counters["snmpbulkwalk_ms"] = ms(bulk_time);
  state.counters["devlink/snmpwalk"] = ms(devlink_time) / ms(walk_time);
  state.counters["devlink/snmpbulkwalk"] = ms(devlink_time) / ms(bulk_time);
}
BENCHMARK(BM_DevlinkStatusRead_Ratio)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The exported status read over SNMPv3 (authPriv, HMAC-SHA1 and AES-128)
// against snmpd, beside snmpbulkwalk -v3 of the same columns with the same
// user; each exchange of both starts with the engine's discovery of the
// agent's engine id.
class V3Fixture {
 public:
  V3Fixture() {
    agent_ = SnmpAgent::start(SnmpAgent::Kind::kSnmpd, &error_);
    if (!agent_) return;
    NQEUsmInfo usm{};
    snprintf(usm.user_name, sizeof usm.user_name, "%s", devlink_test::kV3User);
    usm.security_level = 2;
    usm.auth_protocol = 2;
    usm.priv_protocol = 2;
    snprintf(usm.auth_pass_phrase, sizeof usm.auth_pass_phrase, "%s", devlink_test::kV3AuthPass);
    snprintf(usm.priv_pass_phrase, sizeof usm.priv_pass_phrase, "%s", devlink_test::kV3PrivPass);
    CNQEDevCommOption::set_udp_port_for_test(agent_->port());
    if (NQEInit(&handle_) != 0 || NQEInitDeviceEx(handle_, "127.0.0.1", 1, 2, &usm, kTimeoutMs, 0) != 0) {
      error_ = "devlink cannot bind to snmpd over SNMPv3";
    } else if (!devlink_read()) {
      error_ = "devlink's status read of snmpd failed";
    } else if (!tool_read()) {
      error_ = "snmpbulkwalk -v3 failed (apt-get install snmp)";
    }
  }
  ~V3Fixture() { NQEUnInit(handle_); }

  const std::string& error() const { return error_; }

  // The status exports; snmpd holds the host tables and none of the
  // printer's, whose walks end at once.
  bool devlink_read() {
    int (*const counts[])(NQEHANDLE, int*) = {NQEGetNumberOfStorageInfo,   NQEGetNumberOfDeviceInfo,
                                              NQEGetNumberOfInputTrayInfo, NQEGetNumberOfOutputTrayInfo,
                                              NQEGetNumberOfTonerInfo,     NQEGetNumberOfAlertInfo};
    bool ok = true;
    for (auto count : counts) {
      int rows = 0;
      ok = ok && count(handle_, &rows) == 0;
    }
    int storage = 0;
    return ok && NQEGetNumberOfStorageInfo(handle_, &storage) == 0 && storage > 0;
  }

  bool tool_read() const {
    const std::vector<std::string> security = {"-v3",
                                               "-l",
                                               "authPriv",
                                               "-u",
                                               devlink_test::kV3User,
                                               "-a",
                                               "SHA",
                                               "-A",
                                               devlink_test::kV3AuthPass,
                                               "-x",
                                               "AES",
                                               "-X",
                                               devlink_test::kV3PrivPass};
    return run_tool_per_column("snmpbulkwalk", security, "udp:127.0.0.1:" + std::to_string(agent_->port()));
  }

 private:
  std::string error_;
  std::unique_ptr<SnmpAgent> agent_;
  NQEHANDLE handle_ = nullptr;
};

void BM_DevlinkV3StatusRead_Ratio(benchmark::State& state) {
  static V3Fixture fixture;
  if (!fixture.error().empty()) {
    state.SkipWithError(fixture.error().c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration devlink_time{}, bulk_time{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(fixture.devlink_read());
    const auto read = Clock::now();
    benchmark::DoNotOptimize(fixture.tool_read());
    bulk_time += Clock::now() - read;
    devlink_time += read - start;
  }
  const auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["devlink_ms"] = ms(devlink_time);
  state.counters["snmpbulkwalk_v3_ms"] = ms(bulk_time);
  state.counters["devlink/snmpbulkwalk_v3"] = ms(devlink_time) / ms(bulk_time);
}
BENCHMARK(BM_DevlinkV3StatusRead_Ratio)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
