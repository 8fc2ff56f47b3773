#include "host/coreui/core_ui_capabilities.h"

#include "host/coredriver/core_devmode.h"
#include "host/coreui/core_ui.h"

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

CapabilityAnswer AskCapability(CoreUi& core, const CapabilityName& capability, std::vector<BYTE>& devmode) {
  CoreDevmode layout(core.printer(), 0, nullptr);
  auto* public_dm = reinterpret_cast<PDEVMODEW>(devmode.data());
  BYTE* plugin_part = layout.PluginPart(devmode);
  std::u16string device = core.printer_name();
  auto ask = [&](void* output, DWORD& result) {
    return core.plugin().DeviceCapabilities(core.ui_object(), core.printer(), reinterpret_cast<PWSTR>(device.data()),
                                            capability.index, output, public_dm, plugin_part, 0, &result);
  };
  CapabilityAnswer answer;
  answer.hr = ask(nullptr, answer.result);
  if (FAILED(answer.hr) || capability.element_size == 0 || answer.result == 0) return answer;
  answer.elements.resize(size_t{answer.result} * capability.element_size);
  DWORD filled = 0;
  answer.hr = ask(answer.elements.data(), filled);
  // A list that came back of another length than its count is not shown.
  if (SUCCEEDED(answer.hr) && filled != answer.result) answer.hr = E_UNEXPECTED;
  return answer;
}

}  // namespace qvhost
