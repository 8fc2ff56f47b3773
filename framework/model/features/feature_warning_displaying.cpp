// Whether the setting warnings are shown ("Show", "NotShow"), kept where the
// shell's do-not-show-again message boxes keep their answers.
#include "framework/model/features/feature_warning_displaying.h"

#include <string>

#include "framework/base/current_user_reg_access.h"
#include "framework/base/printer_data.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/features/feature_kind_support.h"

namespace Qvpf {

namespace {

constexpr char16_t kDontShowAgainKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\DontShowMeThisDialogAgain";
constexpr char16_t kInitializedSuffix[] = u"IsInitialized";
constexpr char kShow[] = "Show";
constexpr char kNotShow[] = "NotShow";

bool PrinterIdentity(CDeviceModelMgr* manager, std::u16string& id) {
  return manager && GetOrCreatePrinterId(manager->GetPrinter(), &id);
}

bool PrinterUserKeyExists(HANDLE printer) {
  std::u16string path;
  return GetPrinterUserKeyPath(printer, path) && CCurrentUserRegAccess(path).KeyExists();
}

}  // namespace

CFeature_WarningDisplaying::CFeature_WarningDisplaying(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                       LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PlugIn(manager, models, keyword, node, false) {}

HRESULT CFeature_WarningDisplaying::DoGetCurrentOption(LPCSTR* option) {
  if (!option) return E_INVALIDARG;
  std::u16string id;
  if (!PrinterIdentity(m_pManager, id)) return E_FAIL;
  CCurrentUserRegAccess answers(kDontShowAgainKey);
  std::u16string text;
  if (!answers.GetString(id + kInitializedSuffix, text)) {
    DWORD type = 0, size = 0;
    const void* value = nullptr;
    const HRESULT result = GetAttribute("DefaultOption", &type, &value, &size);
    if (FAILED(result) || !value) return FAILED(result) ? result : E_FAIL;
    *option = static_cast<LPCSTR>(value);
    return S_OK;
  }
  *option = answers.GetString(id, text) ? kNotShow : kShow;
  CFeature_PlugIn::DoSetCurrentOption(*option, 0);
  return S_OK;
}

HRESULT CFeature_WarningDisplaying::DoGetCurrentOptionEx(const DEVMODEW*, DWORD, LPCSTR* option) {
  return DoGetCurrentOption(option);
}

HRESULT CFeature_WarningDisplaying::DoChangeOption(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION* pairs,
                                                   DWORD pairCount, DWORD*, DWORD*) {
  if (!pairs || pairCount == 0) return E_FAIL;
  return DoSetCurrentOption(pairs[0].pszOption, 0);
}

HRESULT CFeature_WarningDisplaying::DoSetCurrentOption(LPCSTR option, DWORD_PTR context) {
  if (!option) return E_INVALIDARG;
  std::u16string id;
  if (!PrinterIdentity(m_pManager, id)) return E_FAIL;
  if (PrinterUserKeyExists(m_pManager->GetPrinter())) {
    CCurrentUserRegAccess answers(kDontShowAgainKey);
    if (Equals(option, kShow))
      answers.DeleteValue(id);
    else
      answers.SetString(id, u"no");
    std::u16string initialized;
    if (!answers.GetString(id + kInitializedSuffix, initialized) || initialized != u"On")
      answers.SetString(id + kInitializedSuffix, u"On");
  }
  return CFeature_PlugIn::DoSetCurrentOption(option, context);
}

}  // namespace Qvpf
