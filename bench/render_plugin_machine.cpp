#include "render_plugin_machine.h"

#include "host/coredriver/core_driver.h"
#include "host/machine/machine_paths.h"

namespace qvbench {

qvtest::SamplePrinterMachine* RenderPluginMachine(std::string& error) {
  static qvtest::SamplePrinterMachine machine;
  static const bool installed =
      qvhost::InstallRenderPlugin(machine.printer(), qvhost::HostPathToWindows(QV_RENDPLUG_LIBRARY), error);
  return installed ? &machine : nullptr;
}

qvtest::SamplePrinterMachine* StartRenderPluginRun(benchmark::State& state) {
  std::string error;
  qvtest::SamplePrinterMachine* machine = RenderPluginMachine(error);
  if (!machine) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  qvhost::InstallCoreDriver();
  return machine;
}

std::u16string NumberLines(int count) {
  std::u16string text;
  for (int i = 1; i <= count; ++i)
    for (char c : std::to_string(i) + "\n") text.push_back(char16_t(c));
  return text;
}

}  // namespace qvbench
