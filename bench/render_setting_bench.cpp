// Device settings by numeric id, as the render core reads them, per call.
//
// Reading the report: SnapshotHit is a setting the render context holds in
// its twelve-entry snapshot (resolution), the path of the most-read
// settings. DescriptorSearch is a setting outside it: the range table and the
// range's descriptor list are walked, the DEVMODE-bound manager of the sample
// printer is asked and, with no answer, the built-in default is read; the
// ids are spread over the ranges (the public fields are searched last).
// DescriptorSearchNoManager is the same walk ending at the built-in defaults.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_sample_printer.h"
#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "render/context/device_setting.h"

namespace {

using qvbench::Sample;

constexpr Qvpf::DeviceSettingId kSearchedIds[] = {12, 15, 330, 1829, 5150, 8205, 471, 1333};

class SettingBench {
 public:
  SettingBench() : helper_(Sample().MakeHelper()) {
    const DWORD size = static_cast<DWORD>(sizeof part_);
    std::memcpy(part_, &size, sizeof size);
    devmode_.dmSize = sizeof devmode_;
    manager_.SetPrinter(Sample().Printer());
    manager_.SetPublicDevmode(&devmode_);
    manager_.SetPrivateDevmode(part_);
    manager_.SetCoreHelperUni(helper_.get());
    manager_.SetDescription(Sample().Description());
    ready_ = SUCCEEDED(manager_.Initialize(true, 0, 0));
    if (ready_) manager_.EnsureDdmAdapters();
    scope_.setValues = &table_;
    scope_.hostState = &hostState_;
    scope_.manager = &manager_;
    scope_.colorDeviceKind = 2;
    Qvpf::ResetPropertyDefaults(scope_, true);
  }

  bool ready() const { return ready_; }
  Qvpf::DeviceSettingScope& scope() { return scope_; }

 private:
  qvbench::UniHelper helper_;
  DEVMODEW devmode_{};
  BYTE part_[4096] = {};
  Qvpf::CDeviceModelMgrDdm manager_;
  Qvpf::SetValueTable table_{};
  DWORD hostState_ = 0;
  Qvpf::DeviceSettingScope scope_;
  bool ready_ = false;
};

WORD Read(const Qvpf::DeviceSettingScope& scope, Qvpf::DeviceSettingId id) {
  WORD type = 0;
  DWORD size = 0;
  ULONGLONG value = 0;
  const WORD status = Qvpf::GetDeviceSetting(id, scope, &type, &size, &value);
  benchmark::DoNotOptimize(value);
  return status;
}

void BM_GetDeviceSettingSnapshotHit(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  SettingBench bench;
  if (!bench.ready()) return state.SkipWithError("the manager does not initialise");
  for (auto _ : state)
    if (Read(bench.scope(), 20) != Qvpf::kSettingDelivered) return state.SkipWithError("no value");
}
BENCHMARK(BM_GetDeviceSettingSnapshotHit);

void RunSearch(benchmark::State& state, bool withManager) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  SettingBench bench;
  if (!bench.ready()) return state.SkipWithError("the manager does not initialise");
  Qvpf::DeviceSettingScope scope = bench.scope();
  if (!withManager) scope.manager = nullptr;
  size_t next = 0;
  for (auto _ : state) {
    if (Read(scope, kSearchedIds[next]) != Qvpf::kSettingDelivered) return state.SkipWithError("no value");
    next = (next + 1) % std::size(kSearchedIds);
  }
}

void BM_GetDeviceSettingDescriptorSearch(benchmark::State& state) { RunSearch(state, true); }
BENCHMARK(BM_GetDeviceSettingDescriptorSearch);

void BM_GetDeviceSettingDescriptorSearchNoManager(benchmark::State& state) { RunSearch(state, false); }
BENCHMARK(BM_GetDeviceSettingDescriptorSearchNoManager);

}  // namespace
