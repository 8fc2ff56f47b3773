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

  // The program run once per column, its output thrown away.
  bool tool_read(const char* program) {
    const std::string peer = "udp:127.0.0.1:" + std::to_string(agent_->port());
    const std::string timeout = std::to_string(kTimeoutMs / 1000);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    bool ok = true;
    for (const char* column : kColumns) {
      std::vector<std::string> words = {
          program, "-v2c", "-c", devlink_test::kReadCommunity, "-On", "-Oq", "-t", timeout, "-r", "0", peer, column};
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

}  // namespace
