// The core driver's DeviceCapabilities as the host plays it.
#include "host/coreui/core_ui_capabilities.h"

#include <map>
#include <memory>
#include <mutex>

#include <win/winspool.h>

#include "host/coredriver/core_devmode.h"
#include "host/coreui/core_ui.h"
#include "spooler/capabilities_dispatch.h"

namespace qvhost {

const std::vector<CapabilityName>& CapabilityNames() {
  static const std::vector<CapabilityName> kNames = {
      {"DC_PAPERS", 2, 2},       {"DC_PAPERSIZE", 3, 8},        {"DC_PAPERNAMES", 16, 128}, {"DC_BINS", 6, 2},
      {"DC_BINNAMES", 12, 48},   {"DC_ENUMRESOLUTIONS", 13, 8}, {"DC_MINEXTENT", 4, 0},     {"DC_MAXEXTENT", 5, 0},
      {"DC_DUPLEX", 7, 0},       {"DC_COLLATE", 22, 0},         {"DC_STAPLE", 30, 0},       {"DC_COLORDEVICE", 32, 0},
      {"DC_ORIENTATION", 17, 0}, {"DC_TRUETYPE", 15, 0},        {"DC_NUP", 33, 4},
  };
  return kNames;
}

const CapabilityName* FindCapability(const std::string& name) {
  for (const CapabilityName& known : CapabilityNames())
    if (name == known.name) return &known;
  return nullptr;
}

namespace {

// The core driver's UI side of each printer asked, its plug-in loaded once.
class CoreUiCapabilities : public qvplat::spooler::CapabilitiesDispatcher {
 public:
  int Answer(const std::u16string& device, WORD capability, LPWSTR output, const DEVMODEW* input) override {
    std::lock_guard<std::mutex> guard(lock_);
    Printer* printer = Find(device, input);
    if (!printer) return -1;
    CoreDevmode layout(printer->core->printer(), 0, nullptr);
    DWORD result = 0;
    std::u16string name = device;
    const HRESULT hr = printer->core->plugin().DeviceCapabilities(
        printer->core->ui_object(), printer->core->printer(), reinterpret_cast<PWSTR>(name.data()), capability, output,
        reinterpret_cast<PDEVMODEW>(printer->devmode.data()), layout.PluginPart(printer->devmode), 0, &result);
    // The core driver's own answers are not played here.
    return FAILED(hr) ? -1 : static_cast<int>(result);
  }

 private:
  struct Printer {
    std::unique_ptr<CoreUi> core;
    std::vector<BYTE> devmode;
  };

  // The printer's core UI with the caller's DEVMODE (untrusted) merged into
  // the default; null when the printer or its plug-in does not load.
  Printer* Find(const std::u16string& device, const DEVMODEW* input) {
    auto found = printers_.find(device);
    if (found == printers_.end()) {
      std::string error;
      Printer loaded{CoreUi::Load(device, error), {}};
      if (!loaded.core) return nullptr;
      found = printers_.emplace(device, std::move(loaded)).first;
    }
    std::string error;
    if (!found->second.core->MakeDevmode(input, found->second.devmode, error)) return nullptr;
    return &found->second;
  }

  std::mutex lock_;
  std::map<std::u16string, Printer> printers_;
};

}  // namespace

void InstallCoreUiCapabilities() {
  static const bool installed = [] {
    qvplat::spooler::InstallCapabilitiesDispatcher(std::make_shared<CoreUiCapabilities>());
    return true;
  }();
  (void)installed;
}

CapabilityAnswer AskCapability(const std::u16string& printer, const CapabilityName& capability) {
  InstallCoreUiCapabilities();
  auto ask = [&](void* output) {
    return DeviceCapabilitiesW(reinterpret_cast<LPCWSTR>(printer.c_str()), nullptr, capability.index,
                               static_cast<LPWSTR>(output), nullptr);
  };
  CapabilityAnswer answer;
  const int count = ask(nullptr);
  if (count < 0) return answer;
  answer.hr = S_OK;
  answer.result = static_cast<DWORD>(count);
  if (capability.element_size == 0 || count == 0) return answer;
  answer.elements.resize(size_t{answer.result} * capability.element_size);
  // A list that came back of another length than its count is not shown.
  if (ask(answer.elements.data()) != count) answer.hr = E_UNEXPECTED;
  return answer;
}

}  // namespace qvhost
