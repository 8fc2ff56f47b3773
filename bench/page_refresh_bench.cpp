// One page refresh (WM_APP+1) as a page handles it after every change: the
// constraint engine collects the constrained options again, then each of
// the page's 60 controls re-reads its setting through the real data manager
// and redraws what changed. The time is per refresh; beside it, in the same
// run, the refresh of a page with one control of the same kinds, and the
// 60-control refresh as a multiple of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <win/compstui.h>
#include <win/prcomoem.h>
#include <win/testing.h>
#include <win/windows.h>

#include "bench/bench_sample_printer.h"
#include "framework/description/resource_handler.h"
#include "ui/controls/control_classes.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_base.h"
#include "ui/host/msg_info.h"
#include "ui/host/oem_ui.h"
#include "ui/host/system_ui_info.h"

namespace {

constexpr char kRefreshPage[] = "TAB_T013_Basic";
constexpr size_t kPageControls = 60;
constexpr int kBaselineRefreshes = 200;

// The UI plug-in bound to the sample printer as the core binds it before a
// sheet opens: its data manager reads and changes the default settings.
class RefreshPlugin {
 public:
  RefreshPlugin(HANDLE printer, IUnknown* helper) : started_(printer, helper) {
    params_.cbSize = sizeof(params_);
    params_.hPrinter = printer;
    params_.pPrinterName = name_.data();
    params_.pPublicDM = &started_.public_dm;
    params_.pOEMDM = started_.part.data();
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(info);
    info.Version = 0x0100;
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    info.lParamInit = reinterpret_cast<LPARAM>(&params_);
    PROPSHEETUI_INFO_HEADER header{};
    started_.plugin->DocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&header));
  }
  Qvpf::CDataMgr& data() { return started_.plugin->GetDataMgr(); }

 private:
  qvbench::StartedUiPlugin started_;
  std::u16string name_ = u"Sample";
  OEMUIPSPARAM params_{};
};

// A page of the sample's layout holding the page's controls made by the
// control factory in layout order, round after round up to `count`: each
// round over a window of its own from the page's template, so that every
// control has its own items, as on a page with that many.
class RefreshedPage : public Qvpf::CDspBasic {
 public:
  RefreshedPage(Qvpf::CSystemUIInfo* info, Qvpf::CDataMgr* data, size_t count)
      : CDspBasic(info, data, true, kRefreshPage) {
    std::u16string module;
    UINT id = 0;
    data->GetResource(kRefreshPage, "Resource", module, id);
    HMODULE templates = data->GetResourceHandler()->FindResource(module, id, RT_DIALOG);
    Qvpf::LayoutNames names;
    data->EnumLayout(kRefreshPage, names, true);
    Qvpf::CCtrCreator creator(info, data);
    // The page's windows are children of one sheet.
    m_hSheet = qvtest::CreateTestWindow(nullptr, nullptr, u"Sheet");
    while (GetControls().size() < count) {
      HWND window = CreateDialogParamW(templates, MAKEINTRESOURCEW(id), m_hSheet, &PlainPageProc, 0);
      if (window == nullptr) return;
      if (GetHwnd() == nullptr) AttachWindow(window);
      const size_t before = GetControls().size();
      for (const std::string& name : names)
        if (GetControls().size() < count)
          if (auto control = creator.CreateControl(name, window, kRefreshPage, nullptr)) AddControl(std::move(control));
      if (GetControls().size() == before) return;
    }
    Qvpf::CMsgInfo init(GetHwnd(), WM_INITDIALOG, 0, 0);
    InitControls(init);
  }
  ~RefreshedPage() override {
    if (m_hSheet != nullptr) DestroyWindow(m_hSheet);
  }
  LONG Create() override { return 0; }

  LRESULT RefreshOnce() {
    Qvpf::CMsgInfo refresh(GetHwnd(), Qvpf::kMsgRefreshControls, 0, 0);
    return OnMessage(refresh);
  }

 private:
  static INT_PTR CALLBACK PlainPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

  HWND m_hSheet = nullptr;
};

double MicrosecondsPerRefresh(RefreshedPage& page, int refreshes) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < refreshes; ++i) benchmark::DoNotOptimize(page.RefreshOnce());
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / refreshes;
}

void BM_PageRefresh(benchmark::State& state) {
  qvbench::SamplePrinter& sample = qvbench::Sample();
  if (!sample.Error().empty()) {
    state.SkipWithError(sample.Error().c_str());
    return;
  }
  Qvpf::RegisterBuiltControlClasses();
  qvbench::UniHelper helper(sample.MakeHelper());
  RefreshPlugin plugin(sample.Printer(), helper.get());
  Qvpf::CSystemUIInfo info(nullptr, nullptr, nullptr, Qvpf::kSheetDocument);
  RefreshedPage page(&info, &plugin.data(), kPageControls);
  RefreshedPage baseline(&info, &plugin.data(), 1);
  if (page.GetControls().size() != kPageControls || baseline.GetControls().size() != 1) {
    state.SkipWithError("the sample's page does not make its controls");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(page.RefreshOnce());
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  const double perRefresh = spent.count() / static_cast<double>(state.iterations());
  const double onePerRefresh = MicrosecondsPerRefresh(baseline, kBaselineRefreshes);
  state.counters["us_per_refresh"] = perRefresh;
  state.counters["one_control_us_per_refresh"] = onePerRefresh;
  state.counters["per_one_control_page"] = onePerRefresh > 0 ? perRefresh / onePerRefresh : 0;
}
BENCHMARK(BM_PageRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
