// The plug-in's printing-preferences and printer-properties sheets, and
// storing the settings when one is applied.
#include "ui/host/prop_sheet.h"

#include <iterator>
#include <memory>
#include <optional>

#include <win/objbase.h>

#include "framework/base/last_error.h"
#include "framework/base/system_queries.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler_override.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/description/layout_handler.h"
#include "framework/devmode/modify_devmode.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/slw_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/device_capabilities.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/installed_options_follower.h"

namespace Qvpf {
namespace {

constexpr WORD kSheetProtocolVersion = 0x0100;
char16_t kHeaderTitle[] = u"OEM UI Page";

// A "DocPropFileName" naming one of this user's own document-properties
// files that still exists is kept; anything else (empty, gone, or a path
// that points elsewhere) gets a fresh file.
void EnsureDocPropFile(CDataMgr& dataMgr, HANDLE printer, HWND page) {
  std::string current;
  CDocPropFile file(printer);
  if (dataMgr.GetCurrentOptionA("DocPropFileName", current) == S_OK && !current.empty() &&
      file.IsOwnFile(Utf8ToWide(current)))
    return;
  const std::u16string created = file.Create(page);
  if (!created.empty()) dataMgr.SetCurrentOptionA("DocPropFileName", WideToUtf8(created));
}

// The bin the finishing settings call for; false when the rule cannot
// settle on one, and then nothing may be stored.
bool ApplyOutputBinRule(CDataMgr& dataMgr) {
  CCstHandler_OutputBin rule(dataMgr.GetCstHandler(), dataMgr.GetDeviceModelMgr());
  CFinalSolutionsInfo solutions;
  rule.ResolveChange(0, 0, std::string(), std::string(), solutions);
  const auto& proposed = solutions.GetSolutions();
  if (proposed.size() > 1) return false;
  if (proposed.size() == 1) dataMgr.SetCurrentOptionA(proposed.front().feature, proposed.front().option);
  return true;
}

// The stored device capabilities follow the settings just applied, each
// answer only where its change flag says it changed: the printer's own sheet
// rebuilds the printer's entries from the printer's default settings when
// the device changed, with a new stamp that outdates every user's copy; a
// document sheet rebuilds the entries of the kind its settings were stored
// with (the printer's entries without a new stamp, or the user's own).
void RefreshCapabilities(IDeviceModelMgr* settings, HANDLE printer, DWORD hostKind, bool editable) {
  auto* manager = dynamic_cast<CDeviceModelMgr*>(settings);
  if (manager == nullptr) return;
  const bool postScript = manager->GetCoreHelperPS() != nullptr;
  switch (hostKind) {
    case kHostDeviceProperties: {
      if (!editable || !RefreshCapsAfterDeviceChange(printer, manager)) return;
      CDevCaps_HandlerForDevice handler(manager, postScript, printer);
      handler.Refresh(kRefreshedAfterNewDefaults, std::size(kRefreshedAfterNewDefaults), kStorePrinterData, true);
      return;
    }
    case kHostPrintingDefaults:
      return RefreshDefaultsCapabilities(manager, postScript, printer, kStorePrinterData, true);
    case kHostPrintingPreferences: return RefreshDefaultsCapabilities(manager, postScript, printer, kStoreUser, true);
    default: return;
  }
}

}  // namespace

CPropSheet::CPropSheet(CDataMgr* dataMgr, DWORD sheetKind) : m_sheetKind(sheetKind), m_pDataMgr(dataMgr) {}

CPropSheet::~CPropSheet() { Destroy(); }

void CPropSheet::BeginSheet(const PROPSHEETUI_INFO& info) {
  m_pUIInfo = std::make_unique<CSystemUIInfo>(
      info.hComPropSheet, reinterpret_cast<const OEMUIPSPARAM*>(info.lParamInit), info.pfnComPropSheet, m_sheetKind);
  if (!m_comStarted) m_comStarted = SUCCEEDED(CoInitialize(nullptr));
}

LONG CPropSheet::Init(const PROPSHEETUI_INFO& info) {
  BeginSheet(info);
  return AddPages();
}

LONG CPropSheet::AddPages() {
  DeletePages();
  ILayoutHandler* layout = m_pDataMgr->GetLayoutHandler();
  LayoutNames tabs;
  if (layout == nullptr || !layout->EnumTabs(m_sheetKind == kSheetDocument ? "DOCPROP" : "DEVPROP", tabs)) return 0;
  const CDspCreator creator;
  for (const auto& name : tabs) {
    auto page = creator.CreateTab(m_pUIInfo.get(), m_pDataMgr, m_pUIInfo->IsEditable(), name);
    if (page == nullptr) continue;
    page->Create();
    m_pages.push_back(std::move(page));
  }
  return 0;
}

LONG CPropSheet::SetResult(const PROPSHEETUI_INFO&, const SETRESULT_INFO*) {
  // Without the settings' helpers there is nothing that could be stored.
  IDeviceModelMgr* manager = m_pDataMgr->GetDeviceModelMgr();
  if (m_pUIInfo == nullptr || manager == nullptr || m_pDataMgr->GetCstHandler() == nullptr) return E_FAIL;
  const HANDLE printer = m_pUIInfo->GetPrinter();
  const DWORD hostKind = m_pUIInfo->GetUIHostKind(nullptr, nullptr);
  if (hostKind == kHostApplication) EnsureDocPropFile(*m_pDataMgr, printer, nullptr);
  if (hostKind == kHostPrintingPreferences) m_pDataMgr->SetCurrentOptionA("PrinterPreference", "True");
  if (!ApplyOutputBinRule(*m_pDataMgr)) return E_FAIL;
  CModifyDevmode modify(manager, nullptr);
  SyncPublicToFeatures(modify);
  std::optional<CInstalledOptionsFollower> defaults;
  if (hostKind == kHostDeviceProperties && m_pUIInfo->IsEditable()) defaults.emplace(*m_pDataMgr, printer);
  m_pDataMgr->StoreSettings(printer, hostKind);
  if (defaults) defaults->Follow();
  if (CSlwInfo* marking = manager->GetSlwInfo()) marking->Save(printer, hostKind);
  RefreshCapabilities(manager, printer, hostKind, m_pUIInfo->IsEditable());
  return 0;
}

LONG CPropSheet::Destroy() {
  DeletePages();
  if (m_comStarted) CoUninitialize();
  m_comStarted = false;
  return 0;
}

void CPropSheet::DeletePages() { m_pages.clear(); }

LONG CDocumentPropSheet::Init(const PROPSHEETUI_INFO& info) {
  BeginSheet(info);
  const bool isProtected = IsProtectedModeProcess();
  GetDataMgr()->SetCurrentOptionA("IsIEProtectedProcess", isProtected ? "True" : "False");
  if (isProtected) {
    const HANDLE printer = GetUIInfo()->GetPrinter();
    ResetDontShowAgainForPrinter(printer);
    DeleteUserWatermarks(printer);
    DeleteUserCustomForms(printer);
  }
  if (m_pBidiKey == nullptr) {
    m_pBidiKey = std::make_unique<CBidiKeyHolder>();
    m_pBidiKey->printer = GetDataMgr()->GetPrinter();
    IncrementBidiReference(*m_pBidiKey);
  }
  return AddPages();
}

CDocumentPropSheet::~CDocumentPropSheet() { LeaveOpenSheetCount(); }

LONG CDocumentPropSheet::Destroy() {
  LeaveOpenSheetCount();
  return CPropSheet::Destroy();
}

void CDocumentPropSheet::LeaveOpenSheetCount() {
  if (m_pBidiKey == nullptr) return;
  DecrementBidiReference(*m_pBidiKey);
  m_pBidiKey.reset();
}

LONG PropSheetCallback(CPropSheet* sheet, PROPSHEETUI_INFO* info, LPARAM lParam) {
  if (sheet == nullptr || info == nullptr || info->Version != kSheetProtocolVersion)
    return FailWith(ERROR_INVALID_PARAMETER, LONG{0});
  LONG result = 0;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: result = sheet->Init(*info); break;
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      if (auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam)) header->pTitle = kHeaderTitle;
      break;
    case PROPSHEETUI_REASON_DESTROY: result = sheet->Destroy(); break;
    case PROPSHEETUI_REASON_SET_RESULT:
      result = sheet->SetResult(*info, reinterpret_cast<const SETRESULT_INFO*>(lParam));
      break;
    default: break;
  }
  info->Result = static_cast<ULONG_PTR>(result);
  return result;
}

}  // namespace Qvpf
