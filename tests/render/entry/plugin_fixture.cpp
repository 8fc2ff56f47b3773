/*
 * Drives the plug-in through the calls a core driver makes, from the class factory to DisablePDEV.
 * The constructor creates the object and publishes the services and the helper to it;
 * DefaultDevmode and Enable then work on that object. Each enabled PDEV should go through Disable
 * before the fixture ends, because the destructor only disables the driver as a whole.
 */
#include "plugin_fixture.h"

#include <gtest/gtest.h>

#include "host/coredriver/core_devmode.h"
#include "host/coredriver/core_driver.h"

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);

namespace qvtest {

// The factory is released whether or not it made an object. The reference returned belongs to the
// caller, which here hands it to a PluginPtr.
IPrintOemUni3* CreateRenderPlugin() {
  void* factory = nullptr;
  if (DllGetClassObject(CLSID_OEMRENDER, IID_IClassFactory, &factory) != S_OK) return nullptr;
  void* plugin = nullptr;
  const HRESULT created = static_cast<IClassFactory*>(factory)->CreateInstance(nullptr, IID_IPrintOemUni3, &plugin);
  static_cast<IClassFactory*>(factory)->Release();
  return created == S_OK ? static_cast<IPrintOemUni3*>(plugin) : nullptr;
}

RenderPluginFixture::RenderPluginFixture() : plugin_(CreateRenderPlugin()), helper_(MakeUniHelper()) {
  EXPECT_NE(plugin_, nullptr);
  services_ = qvhost::CoreDriverServices::Create();
  EXPECT_EQ(plugin_->PublishDriverInterface(services_), S_OK);
  EXPECT_EQ(plugin_->PublishDriverInterface(helper_.get()), S_OK);
}

// The plug-in is disabled and released first, while the services published to it still exist; the
// fixture gives up its own reference to them last.
RenderPluginFixture::~RenderPluginFixture() {
  plugin_->DisableDriver();
  plugin_.reset();
  services_->Release();
}

std::vector<BYTE> RenderPluginFixture::DefaultDevmode() {
  qvhost::CoreDevmode core(printer(), 0,
                           [this](DWORD mode, OEMDMPARAM* param) { return plugin_->DevMode(mode, param); });
  std::vector<BYTE> devmode;
  EXPECT_EQ(core.MakeDefault(devmode), S_OK);
  return devmode;
}

// The device object points into the DEVMODE bytes held by the same TestPdev, so that vector must
// not be resized while the PDEV lives. A refused EnablePDEV still returns an object, and the
// caller has to look at its result.
std::unique_ptr<TestPdev> RenderPluginFixture::Enable(std::vector<BYTE> devmode) {
  auto pdev = std::make_unique<TestPdev>();
  pdev->devmode = devmode.empty() ? DefaultDevmode() : std::move(devmode);
  qvhost::CoreDevmode core(printer(), 0, nullptr);
  core.TakeJobSettings(*helper_, pdev->devmode);
  pdev->devobj.dwSize = sizeof(DEVOBJ);
  pdev->devobj.hEngine = reinterpret_cast<HANDLE>(0x1000);
  pdev->devobj.hPrinter = printer();
  pdev->devobj.pPublicDM = reinterpret_cast<DEVMODEW*>(pdev->devmode.data());
  pdev->devobj.pOEMDM = core.PluginPart(pdev->devmode);
  std::u16string name = machine_.printer_name();
  PDEVOEM oem = nullptr;
  pdev->result = plugin_->EnablePDEV(&pdev->devobj, name.data(), 0, nullptr, sizeof(GDIINFO), &pdev->gdiinfo,
                                     sizeof(DEVINFO), &pdev->devinfo, nullptr, &oem);
  pdev->devobj.pdevOEM = oem;
  return pdev;
}

void RenderPluginFixture::Disable(TestPdev& pdev) { EXPECT_EQ(plugin_->DisablePDEV(&pdev.devobj), S_OK); }

}  // namespace qvtest
