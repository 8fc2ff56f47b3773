// Settings by DEVMODE-item id through the DEVMODE-bound manager of the
// sample printer, under the Unidrv core.
//
// Reading the report: BuildWithAdapters is the cost a client of the private
// data escape pays once per manager: binding and initialising the manager,
// then building the description-mapped table and the adapter set (some
// sixty adapters) and registering their ids. GetEveryItem and SetEveryItem
// walk every served id in turn, one typed call per iteration (an integer
// item's value, or a text item's pooled text), so their time per item is one
// hash lookup plus the adapter's feature reads; a set writes back the value
// just read, so the settings stay as they are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "bench/bench_sample_printer.h"
#include "framework/devmode/items/device_model_mgr_ddm.h"

namespace {

using qvbench::Sample;

// A manager bound to the sample printer, with its adapters built.
class DdmBench {
 public:
  explicit DdmBench(IPrintCoreHelperUni* helper) {
    const DWORD size = static_cast<DWORD>(sizeof part_);
    std::memcpy(part_, &size, sizeof size);
    devmode_.dmSize = sizeof devmode_;
    manager_.SetPrinter(Sample().Printer());
    manager_.SetPublicDevmode(&devmode_);
    manager_.SetPrivateDevmode(part_);
    manager_.SetCoreHelperUni(helper);
    manager_.SetDescription(Sample().Description());
    ready_ = SUCCEEDED(manager_.Initialize(true, 0, 0));
    if (ready_) manager_.EnsureDdmAdapters();
  }

  bool ready() const { return ready_; }
  Qvpf::CDeviceModelMgrDdm& manager() { return manager_; }

  // Every served id once, with whether it is a text item.
  std::vector<std::pair<Qvpf::DdmItemId, bool>> Items() {
    std::list<Qvpf::DdmItemId> ids;
    manager_.GetAllItemIds(ids);
    ids.sort();
    ids.unique();
    std::vector<std::pair<Qvpf::DdmItemId, bool>> items;
    for (const Qvpf::DdmItemId id : ids) {
      DWORD type = 0;
      if (id != 0 && manager_.FindAdapter(id) && manager_.GetItemValueType(id, &type) != 0)
        items.emplace_back(id, type == 1);
    }
    return items;
  }

 private:
  DEVMODEW devmode_{};
  BYTE part_[4096] = {};
  Qvpf::CDeviceModelMgrDdm manager_;
  bool ready_ = false;
};

void BM_DdmBuildWithAdapters(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  qvbench::UniHelper helper(Sample().MakeHelper());
  for (auto _ : state) {
    auto ddm = std::make_unique<DdmBench>(helper.get());
    if (!ddm->ready()) return state.SkipWithError("the manager does not initialise");
    benchmark::DoNotOptimize(ddm->manager().FindAdapter(258));
  }
}
BENCHMARK(BM_DdmBuildWithAdapters);

void BM_DdmGetEveryItem(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  qvbench::UniHelper helper(Sample().MakeHelper());
  DdmBench ddm(helper.get());
  if (!ddm.ready()) return state.SkipWithError("the manager does not initialise");
  const auto items = ddm.Items();
  size_t next = 0;
  for (auto _ : state) {
    const auto& [id, text] = items[next];
    if (text) {
      LPCWSTR value = nullptr;
      benchmark::DoNotOptimize(ddm.manager().GetItemString(id, &value));
      benchmark::DoNotOptimize(value);
    } else {
      LONG value = 0;
      benchmark::DoNotOptimize(ddm.manager().GetItemInt(id, &value));
      benchmark::DoNotOptimize(value);
    }
    if (++next == items.size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DdmGetEveryItem);

void BM_DdmSetEveryItem(benchmark::State& state) {
  if (!Sample().Error().empty()) return state.SkipWithError(Sample().Error().c_str());
  qvbench::UniHelper helper(Sample().MakeHelper());
  DdmBench ddm(helper.get());
  if (!ddm.ready()) return state.SkipWithError("the manager does not initialise");
  auto items = ddm.Items();
  std::erase_if(items, [](const auto& item) { return item.second; });
  std::vector<LONG> values;
  for (const auto& item : items) {
    LONG value = 0;
    ddm.manager().GetItemInt(item.first, &value);
    values.push_back(value);
  }
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ddm.manager().SetItemInt(items[next].first, values[next]));
    if (++next == items.size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DdmSetEveryItem);

}  // namespace
