// The UI plug-in module's COM entry: the one class factory that serves the
// plug-in object and the print-ticket provider's class, the exports the
// core driver calls, and the module's start and end.
#include <clocale>

#include <win/debugapi.h>
#include <win/prcomoem.h>
#include <win/windows.h>

#include "framework/base/plugin_class_factory.h"
#include "framework/jobcontrol/data_escape.h"
#include "ui/controls/control_classes.h"
#include "ui/dialogs/device_readback_escape.h"
#include "ui/dialogs/dlg_about.h"
#include "ui/dialogs/job_owner_dialogs.h"
#include "ui/dialogs/layout_dialog_classes.h"
#include "ui/dialogs/paper_source_classes.h"
#include "ui/dialogs/pro_file_settings.h"
#include "ui/docevent/font_substitute_escape.h"
#include "ui/docevent/watermark_escape.h"
#include "ui/favorites/favorite_classes.h"
#include "ui/host/device_capabilities.h"
#include "ui/host/oem_ui.h"
#include "ui/host/print_ticket_provider.h"

// Pr_NotStealModule, which the module exports too, is the framework's.

namespace Qvpf {

namespace {

// The interface asked for, not the class id, picks the object: the plug-in
// object for its interfaces, else the print-ticket provider unless the
// PostScript core, which has no use for it, is known to be the host.
HRESULT MakeUiObject(REFIID riid, void** object) {
  const HRESULT result = MakeObject<IOemUI>(riid, object);
  if (SUCCEEDED(result) || result == E_OUTOFMEMORY || GetUiCoreKind() == kUiCorePostScript) return result;
  return MakeObject<CPrintTicketProvider>(riid, object);
}

using UIClassFactory = PluginClassFactory<IOemUI, &MakeUiObject>;

HMODULE g_module = nullptr;

// New defaults committed through a private data escape change what the
// printer's capabilities answer, in the store they were written to.
void RefreshAfterDataEscape(CDeviceModelMgr& manager, bool postScript, HANDLE printer, DWORD refreshMode) {
  RefreshDefaultsCapabilities(&manager, postScript, printer, refreshMode, false);
}

// Process attach: the module handle, the user's character-type locale, the
// data escape's capability refresh and the control classes. The locks are static objects made
// before this runs.
__attribute__((constructor)) void AttachProcess() {
  OutputDebugStringW(u"UI Process attach.\n");
  g_module = FindOwnModule();
  std::setlocale(LC_CTYPE, "");
  SetDataEscapeDevCapsRefresher(&RefreshAfterDataEscape);
  SetDataEscapeDeviceReadBack(&ReadDeviceConfigurationForEscape);
  SetDataEscapeWatermarks(&EscapeWatermarkDefinitions());
  SetDataEscapeFontTable(&EscapeFontTableAccess());
  RegisterBuiltControlClasses();
  // The colour-profile page.
  RegisterProFileSettingsClasses();
  RegisterAboutDialogs();
  // Saved settings.
  RegisterFavoriteClasses();
  RegisterLayoutDialogClasses();
  // The paper menu's dialogs.
  RegisterPaperSourceClasses();
  // Accounting, held jobs and the print-time user details.
  RegisterJobOwnerDialogs();
}

__attribute__((destructor)) void DetachProcess() { OutputDebugStringW(u"UI Process detach.\n"); }

}  // namespace

}  // namespace Qvpf

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                            void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(clsid, CLSID_OEMUI) && !IsEqualIID(clsid, CLSID_OEMPTPROVIDER)) return CLASS_E_CLASSNOTAVAILABLE;
  return Qvpf::UIClassFactory::GetClassObject(riid, object);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  const LONG live = Qvpf::UiLiveObjectCount() + Qvpf::CPrintTicketProvider::LiveObjects();
  return live != 0 || Qvpf::UIClassFactory::ServerLocks() != 0 ? S_FALSE : S_OK;
}
