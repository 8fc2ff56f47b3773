// The Advanced Configuration page of the printer properties and its tree of
// printer settings.
#include "ui/host/advanced_configuration_page.h"

#include <algorithm>

#include "framework/base/driver_info.h"
#include "framework/base/full_access_printer.h"
#include "framework/model/dme_config.h"
#include "ui/controls/decimal_text.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// Builds the tree page of printer settings and adds a combo box for each TrueType font, where its
// substitute device font is chosen. Initialize prepares the unit texts, the printer handle and the
// substitution table before the base class initializes, because the overrides that create items
// use them. The rows hold pointers into the page's string lists, which must stay unchanged while
// the rows exist. A font choice stays in its row until OnApplyNow writes it to the table, while
// other items go through the base class.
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

// The switch follows the driver's ".cfg" file each time the page is initialized: "True" only when
// the table loads and its present field is 1, otherwise "False".
void CDspAdvancedConfiguration::ReadDevmodeEmulationSwitch() {
  const std::u16string path = FindDriverDependentFile(GetDataMgr()->GetPrinter(), u".cfg");
  const std::unique_ptr<DmeConfig> table = LoadDmeConfig(path);
  GetDataMgr()->SetCurrentOptionA("DevmodeEmulationDisplaySwitch",
                                  table != nullptr && table->present == 1 ? "True" : "False");
}

// The substitution object was given the raw handle that m_fullAccessPrinter owns, so it is
// released first, while that handle is still open.
CDspAdvancedConfiguration::~CDspAdvancedConfiguration() { m_pFontSubstitute.reset(); }

void CDspAdvancedConfiguration::Initialize() {
  m_unitTexts.clear();
  m_deviceFonts.clear();
  m_trueTypeFonts.clear();
  ReadDevmodeEmulationSwitch();
  for (const ConfigurationUnit& unit : kConfigurationUnits) {
    std::u16string text;
    GetDataMgr()->GetModelResourceString(unit.modelString, text);
    m_unitTexts[unit.feature] = text;
  }
  const HANDLE printer = GetUIInfo() != nullptr ? GetUIInfo()->GetPrinter() : GetDataMgr()->GetPrinter();
  m_fullAccessPrinter = OpenFullAccessPrinter(printer);
  // Without full access the page falls back to the ordinary printer handle.
  m_pFontSubstitute = CreateFontSubstitute(GetDataMgr(), m_fullAccessPrinter ? m_fullAccessPrinter.get() : printer);
  // The table is loaded before the base class initializes, since SubstituteIndex looks up each
  // font row's selection in it.
  if (m_pFontSubstitute != nullptr) m_pFontSubstitute->LoadTable();
  CDspTreeTab::Initialize();
  // The caption is a format of the description's texts; the printer's name
  // is its only argument, filled in without printf.
  const std::u16string printerName = GetUIInfo() != nullptr ? GetUIInfo()->GetPrinterName() : std::u16string();
  SetTopItemName(FillPlaceholders(LoadEntryName(GetTreeRootName()), {printerName}, kTopCaptionLimit));
}

bool CDspAdvancedConfiguration::AddTreeItem(const std::string& name, bool anyType) {
  const bool added = CDspTreeTab::AddTreeItem(name, anyType);
  if (name == "ND_T008_TrueTypeFontTable" && !GetItems().empty()) {
    // The flag is set before the font rows are added, because back() would then be a font row and
    // no longer the table's own item.
    GetItems().back().Flags |= OPTIF_COLLAPSE;
    AddFontItems();
  }
  return added;
}

void CDspAdvancedConfiguration::AddFontItems() {
  // Without a substitution object the table item stays in the tree with no font rows.
  if (m_pFontSubstitute == nullptr) return;
  if (m_trueTypeFonts.empty()) m_pFontSubstitute->GetTrueTypeFonts(m_trueTypeFonts);
  // Rows take the table's layout level less one: a layout level of 3 gives Level 2.
  const BYTE level = static_cast<BYTE>(GetDataMgr()->GetLayoutLevel("ND_T008_TrueTypeFontTable") - 1);
  for (std::u16string& font : m_trueTypeFonts) {
    OPTITEM item{};
    item.cbSize = sizeof item;
    item.Level = level;
    item.Flags = OPTIF_CALLBACK;
    item.UserItemID = kFontItemId;
    item.pOptType = CreateFontOptType();
    // The item keeps this pointer and not a copy, which is why the loop goes by reference over the
    // member list.
    item.pName = font.data();
    item.Sel = SubstituteIndex(font);
    AddItem(item);
  }
}

POPTTYPE CDspAdvancedConfiguration::CreateFontOptType() {
  // The device fonts are fetched once and shared by all rows. A row's Sel is a position in this
  // list, and OnApplyNow turns it back into a name the same way.
  if (m_deviceFonts.empty()) m_pFontSubstitute->GetDeviceFonts(m_deviceFonts);
  POPTTYPE optType = NewOptType(TVOT_COMBOBOX, static_cast<WORD>(m_deviceFonts.size()));
  for (size_t i = 0; i < optType->Count; ++i) optType->pOptParam[i].pData = m_deviceFonts[i].data();
  return optType;
}

LONG CDspAdvancedConfiguration::SubstituteIndex(const std::u16string& trueTypeFont) {
  std::u16string substitute;
  // A font without a substitute, or with one that is not among the device fonts, selects the first
  // entry.
  if (FAILED(m_pFontSubstitute->GetSubstitute(trueTypeFont, substitute)) || substitute.empty()) return 0;
  FontNames fonts;
  m_pFontSubstitute->GetDeviceFonts(fonts);
  const auto found = std::find(fonts.begin(), fonts.end(), substitute);
  return found == fonts.end() ? 0 : static_cast<LONG>(found - fonts.begin());
}

LONG CDspAdvancedConfiguration::OnApplyNow(CPSUICBPARAM& param) {
  if (m_pFontSubstitute != nullptr) {
    for (const OPTITEM& item : GetItems()) {
      // OPTIF_CHANGEONCE marks items the user has changed at least once, so untouched fonts keep
      // their table entries.
      if (!IsFontItem(item) || !(item.Flags & OPTIF_CHANGEONCE)) continue;
      // Sel is signed, so it is tested for negative values before the cast; a position outside the
      // list is skipped.
      if (item.Sel >= 0 && static_cast<size_t>(item.Sel) < m_deviceFonts.size())
        m_pFontSubstitute->SetSubstitute(item.pName, m_deviceFonts[static_cast<size_t>(item.Sel)]);
    }
    m_pFontSubstitute->SaveTable();
  }
  return CDspTreeTab::OnApplyNow(param);
}

bool CDspAdvancedConfiguration::ResetToDefaults() {
  if (m_pFontSubstitute != nullptr) {
    m_pFontSubstitute->ApplyDefaultTable();
    // The table is loaded again before the rows are updated, so that SubstituteIndex answers from
    // the defaults.
    m_pFontSubstitute->LoadTable();
    for (OPTITEM& item : GetItems()) {
      if (!IsFontItem(item)) continue;
      item.Sel = SubstituteIndex(item.pName);
      // Tells the property sheet that the item's contents changed, so that it shows the new
      // selection.
      item.Flags |= OPTIF_CHANGED;
    }
  }
  return CDspTreeTab::ResetToDefaults();
}

POPTTYPE CDspAdvancedConfiguration::CreateUpDownOptType(const std::string& keyword) {
  POPTTYPE optType = CDspTreeTab::CreateUpDownOptType(keyword);
  const auto unit = m_unitTexts.find(keyword);
  // For an up-down control the first parameter's text is the unit shown after the number. It
  // points into m_unitTexts, whose map entries do not move when others are added.
  if (optType != nullptr && unit != m_unitTexts.end()) optType->pOptParam[0].pData = unit->second.data();
  return optType;
}

LONG CDspAdvancedConfiguration::OnSelChanged(CPSUICBPARAM& param) {
  // A font's choice is stored on apply.
  if (param.pCurItem != nullptr && IsFontItem(*param.pCurItem)) return CPSUICB_ACTION_NONE;
  const TreeItemInfo* info = param.pCurItem ? InfoOf(*param.pCurItem) : nullptr;
  // The memory size is stored as decimal text before the base class handles the change, so 4096
  // becomes "4096".
  if (info != nullptr && info->keyword == "UsedPSMemory")
    GetDataMgr()->SetCurrentOptionA("UsedPSMemory", std::to_string(param.pCurItem->Sel));
  return CDspTreeTab::OnSelChanged(param);
}

DWORD CDspAdvancedConfiguration::GetLockFlags(const std::string& keyword, DWORD state, BYTE type) {
  std::vector<std::string> kind;
  // For states below 6, a feature whose first "*OEMDataType:" value is "EXTERNAL" gets no lock
  // flags. From 6 on, the base class decides without this lookup.
  if (state < 6 && GetDataMgr()->GetTextEntryAttributes(keyword, "*OEMDataType:", kind) == S_OK && !kind.empty() &&
      kind.front() == "EXTERNAL")
    return 0;
  return CDspTreeTab::GetLockFlags(keyword, state, type);
}

LONG CDspAdvancedConfiguration::OnItemSetFocus(CPSUICBPARAM& param) {
  // The caption is cleared first, so that moving from a button to another kind of item does not
  // leave the old button's text behind.
  GetButtonSubClass().SetCaption({});
  const OPTITEM* item = param.pCurItem;
  const TreeItemInfo* info = item ? InfoOf(*item) : nullptr;
  if (info != nullptr && TypeOf(*item) == TVOT_PUSHBUTTON) {
    std::u16string caption = info->displayName;
    // This button shows the display name of "ActSetup" in place of its own.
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
  // The page takes ownership here. Moving the pointer does not move the object, so the window
  // attached above still reaches the same one.
  SetPageSubClass(std::move(subClass));
}

namespace {

std::unique_ptr<CDspBase> MakeAdvancedConfigurationPage(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                                        const std::string& name) {
  auto page = std::make_unique<CDspAdvancedConfiguration>(info, dataMgr, editable, name);
  // The page is initialized here, so the creator's caller receives it with its tree already built.
  page->Initialize();
  return page;
}

}  // namespace

// Must run before the creator is asked for this tab name, as it ties the name to the function that
// makes the page.
void RegisterAdvancedConfigurationPage() {
  CDspCreator::RegisterTab("TAB_T008_AdvancedConfiguration", &MakeAdvancedConfigurationPage);
}

}  // namespace Qvpf
