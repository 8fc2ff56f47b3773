// The module's COM entry: the class factory of the render plug-in's one
// class, the two exports the core driver calls, and the module's start.
#include <clocale>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/base/plugin_class_factory.h"
#include "render/context/plugin_module.h"
#include "render/entry/oem_uni3.h"

namespace Qvpf {

namespace {

using COemCF = PluginClassFactory<COemUni3>;

// Process attach: the character-type locale of the user. The locks are
// static objects made before this runs.
__attribute__((constructor)) void AttachProcess() { std::setlocale(LC_CTYPE, ""); }

// The module's handle, and with it the driver folder its resource modules
// are found in, exists once its load has returned: the first class request
// records it. While the load runs, the handle would be the program's own.
void RecordPluginModule() {
  static const bool recorded = (SetPluginModule(FindOwnModule()), true);
  (void)recorded;
}

}  // namespace

}  // namespace Qvpf

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                            void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  Qvpf::RecordPluginModule();
  if (!IsEqualIID(clsid, CLSID_OEMRENDER)) return CLASS_E_CLASSNOTAVAILABLE;
  return Qvpf::COemCF::GetClassObject(riid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return Qvpf::LiveObjectCount() != 0 || Qvpf::COemCF::ServerLocks() != 0 ? S_FALSE : S_OK;
}
