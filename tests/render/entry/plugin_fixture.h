// The render plug-in's object as the core driver drives it, in this
// process: made through the module's class object, given the core's
// services and helper over the installed sample printer, and PDEVs enabled
// on the core's default job DEVMODE.
#pragma once

#include <memory>
#include <vector>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "host/coredriver/core_driver_services.h"
#include "support/core_helpers.h"
#include "support/sample_printer.h"

namespace qvtest {

// An object of the module's class; null when the class object refuses.
IPrintOemUni3* CreateRenderPlugin();

struct PluginRelease {
  void operator()(IUnknown* unknown) const { unknown->Release(); }
};
using PluginPtr = std::unique_ptr<IPrintOemUni3, PluginRelease>;

// One PDEV of the plug-in with the device object and DEVMODE it lives on.
struct TestPdev {
  std::vector<BYTE> devmode;
  DEVOBJ devobj{};
  GDIINFO gdiinfo{};
  DEVINFO devinfo{};
  HRESULT result = E_FAIL;
};

class RenderPluginFixture {
 public:
  RenderPluginFixture();
  ~RenderPluginFixture();

  IPrintOemUni3& plugin() { return *plugin_; }
  HANDLE printer() const { return machine_.printer(); }
  const SamplePrinterMachine& machine() const { return machine_; }
  // The core helper the plug-in was given: its options are the core's.
  qvhost::CoreHelperUni& helper() { return *helper_; }
  // The core's default job DEVMODE, made through the plug-in's DevMode.
  std::vector<BYTE> DefaultDevmode();
  // Enables a PDEV on the DEVMODE (the default one when empty).
  std::unique_ptr<TestPdev> Enable(std::vector<BYTE> devmode = {});
  void Disable(TestPdev& pdev);

 private:
  SamplePrinterMachine machine_;
  PluginPtr plugin_;
  qvhost::CoreDriverServices* services_ = nullptr;
  UniHelper helper_;
};

}  // namespace qvtest
