// The module's COM entry: the class factory of the render plug-in's one
// class, the two exports the core driver calls, and the module's start.
#include <clocale>

#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/base/plugin_class_factory.h"
#include "render/context/render_helpers.h"
#include "render/entry/oem_uni3.h"

namespace Qvpf {

namespace {

using COemCF = PluginClassFactory<COemUni3>;

// Process attach: the module handle and the character-type locale of the
// user. The locks are static objects made before this runs.
__attribute__((constructor)) void AttachProcess() {
  SetPluginModule(FindOwnModule());
  std::setlocale(LC_CTYPE, "");
}

}  // namespace

}  // namespace Qvpf

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                            void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(clsid, CLSID_OEMRENDER)) return CLASS_E_CLASSNOTAVAILABLE;
  return Qvpf::COemCF::GetClassObject(riid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return Qvpf::LiveObjectCount() != 0 || Qvpf::COemCF::ServerLocks() != 0 ? S_FALSE : S_OK;
}
