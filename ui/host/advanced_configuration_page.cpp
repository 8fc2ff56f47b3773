#include "ui/host/advanced_configuration_page.h"

#include "framework/base/driver_info.h"
#include "framework/model/dme_config.h"
#include "ui/controls/decimal_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

struct ConfigurationUnit {
  const char* feature;
  UINT modelString;
};
constexpr ConfigurationUnit kConfigurationUnits[] = {{"UsedPSMemory", 35230},
                                                     {"JobTimeOut", 35231},
                                                     {"WaitTimeOut", 35231},
                                                     {"MinFontSizeAsOutline", 35232},
                                                     {"MaxFontSizeAsBitmap", 35232}};

constexpr size_t kTopCaptionLimit = 256;

}  // namespace

void CDspAdvancedConfiguration::ReadDevmodeEmulationSwitch() {
  const std::u16string path = FindDriverDependentFile(GetDataMgr()->GetPrinter(), u".cfg");
  const std::unique_ptr<DmeConfig> table = LoadDmeConfig(path);
  GetDataMgr()->SetCurrentOptionA("DevmodeEmulationDisplaySwitch",
                                  table != nullptr && table->present == 1 ? "True" : "False");
}

void CDspAdvancedConfiguration::Initialize() {
  m_unitTexts.clear();
  ReadDevmodeEmulationSwitch();
  for (const ConfigurationUnit& unit : kConfigurationUnits) {
    std::u16string text;
    GetDataMgr()->GetModelResourceString(unit.modelString, text);
    m_unitTexts[unit.feature] = text;
  }
  CDspTreeTab::Initialize();
  // The caption is a format of the description's texts; the printer's name
  // is its only argument, filled in without printf.
  const std::u16string printer = GetUIInfo() != nullptr ? GetUIInfo()->GetPrinterName() : std::u16string();
  SetTopItemName(FillPlaceholders(LoadEntryName(GetTreeRootName()), {printer}, kTopCaptionLimit));
}

POPTTYPE CDspAdvancedConfiguration::CreateUpDownOptType(const std::string& keyword) {
  POPTTYPE optType = CDspTreeTab::CreateUpDownOptType(keyword);
  const auto unit = m_unitTexts.find(keyword);
  if (optType != nullptr && unit != m_unitTexts.end()) optType->pOptParam[0].pData = unit->second.data();
  return optType;
}

LONG CDspAdvancedConfiguration::OnSelChanged(CPSUICBPARAM& param) {
  const TreeItemInfo* info = param.pCurItem ? InfoOf(*param.pCurItem) : nullptr;
  if (info != nullptr && info->keyword == "UsedPSMemory")
    GetDataMgr()->SetCurrentOptionA("UsedPSMemory", std::to_string(param.pCurItem->Sel));
  return CDspTreeTab::OnSelChanged(param);
}

DWORD CDspAdvancedConfiguration::GetLockFlags(const std::string& keyword, DWORD state, BYTE type) {
  std::vector<std::string> kind;
  if (state < 6 && GetDataMgr()->GetTextEntryAttributes(keyword, "*OEMDataType:", kind) == S_OK && !kind.empty() &&
      kind.front() == "EXTERNAL")
    return 0;
  return CDspTreeTab::GetLockFlags(keyword, state, type);
}

LONG CDspAdvancedConfiguration::OnItemSetFocus(CPSUICBPARAM& param) {
  GetButtonSubClass().SetCaption({});
  const OPTITEM* item = param.pCurItem;
  const TreeItemInfo* info = item ? InfoOf(*item) : nullptr;
  if (info != nullptr && TypeOf(*item) == TVOT_PUSHBUTTON) {
    std::u16string caption = info->displayName;
    if (info->keyword == "OpenCustomPaperSize") GetDataMgr()->GetFeatureDisplayNameW("ActSetup", caption);
    GetButtonSubClass().SetCaption(caption);
    RelabelButtons(param.hDlg);
  }
  return CDspTreeTab::OnItemSetFocus(param);
}

LRESULT CAdvancedConfigurationTabSubClass::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) return ShowPageContextMenu(window, lParam);
  return CSubClassBase::WindowProc(window, message, wParam, lParam);
}

void CDspAdvancedConfiguration::SubclassPage(HWND window) {
  auto subClass = std::make_unique<CAdvancedConfigurationTabSubClass>(GetUIInfo(), GetDataMgr(), GetName());
  subClass->SubclassWindow(window);
  SetPageSubClass(std::move(subClass));
}

namespace {

std::unique_ptr<CDspBase> MakeAdvancedConfigurationPage(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                        const std::string& name) {
  auto page = std::make_unique<CDspAdvancedConfiguration>(info, dataMgr, editable, name);
  page->Initialize();
  return page;
}

}  // namespace

void RegisterAdvancedConfigurationPage() {
  CDspCreator::RegisterTab("TAB_T008_AdvancedConfiguration", &MakeAdvancedConfigurationPage);
}

}  // namespace Qvpf
