// The PostScript flavour's dialogs that save and load the saved settings.
#include "ui/favorites/dlg_save_load_setting.h"

#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/model/customize_info.h"
#include "ui/favorites/dlg_favorite_save_setting.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {

namespace {

// Gives 0 when there is no data manager or the combo box has no resource entry.
int ComboIdOf(CDataMgr* dataMgr, const char* comboName) {
  std::u16string module;
  UINT id = 0;
  return dataMgr != nullptr && dataMgr->GetResource(comboName, "Resource", module, id) ? static_cast<int>(id) : 0;
}

// Settings that a load may change without the entry being "adjusted".
bool CountsAsAdjusted(const std::string& keyword) {
  // The match is on the whole keyword: "PageLayout_Poster" is left out, while a plain "PageLayout"
  // would count as adjusted.
  for (const char* left :
       {"DocProp", "PrintPositionBitmap", "PJLOutputBin", "OpenAdvancedPaperSelection", "PageLayout_Poster"})
    if (keyword == left) return false;
  return true;
}

}  // namespace

CDlgSaveSetting::CDlgSaveSetting(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name,
                                 const char* comboName)
    : CDspDlg(info, dataMgr, editable, std::move(name)),
      m_pFavoriteInfo(
          std::make_unique<CDspFavoriteInfo>(dataMgr, ComboIdOf(dataMgr, comboName), dataMgr->GetPrinter())) {
  // The context is a bare pointer to an object this dialog owns, which is why ResetHelperObject
  // clears it.
  SetCreationContext(m_pFavoriteInfo.get());
}

// A virtual call from a destructor runs this class's own version, so an override in a derived
// class is not reached here.
CDlgSaveSetting::~CDlgSaveSetting() { ResetHelperObject(); }

void CDlgSaveSetting::ResetHelperObject() {
  // The context is cleared before the object is freed, so that it never points at a deleted
  // object. A second call finds both already empty and does no harm.
  SetCreationContext(nullptr);
  m_pFavoriteInfo.reset();
}

// Does nothing once ResetHelperObject has run, and leaves the focus alone when the dialog has no
// such box.
void CDlgSaveSetting::FocusNameBox() {
  if (m_pFavoriteInfo == nullptr) return;
  if (HWND box = GetDlgItem(GetHwnd(), m_pFavoriteInfo->GetUIInfo().GetComboId())) SetFocus(box);
}

// The store of the device model manager answers success whatever it wrote:
// the saved name must be listed afterwards.
bool CDlgSaveSetting::StoreNamed(const std::u16string& name) {
  CDataMgr& dataMgr = *GetDataMgr();
  if (FAILED(dataMgr.StoreSettings(dataMgr.GetPrinter(), SettingsKind::kSavedSetting))) return false;
  DWORD index = 0;
  // The names are looked up through a new object made after the store call, not through the one
  // created with the dialog, which dates from before the save.
  return CFavoriteRegInfo(dataMgr.GetPrinter()).Find(name, index);
}

void CDlgSaveSetting::OnOK() {
  if (!Validate() || m_pFavoriteInfo == nullptr) return;
  CDataMgr& dataMgr = *GetDataMgr();
  std::u16string name;
  if (dataMgr.GetCurrentOptionW(kSettingNameFeature, name) != S_OK) name.clear();
  const std::u16string module = FavoriteStringModule(dataMgr);
  HWND owner = GetParentWindow();
  const CFavoriteRegInfo& saved = m_pFavoriteInfo->GetRegInfo();
  const CFavoriteUIInfo& rules = m_pFavoriteInfo->GetUIInfo();
  DWORD index = 0;
  if (name.empty()) {
    CCstMessage_24(&dataMgr, module, owner, kSettingNameFeature).Show();
    FocusNameBox();
    return;
  }
  // Replacing a saved entry adds none, so the limit is tested only for a new name. With a maximum
  // of 3 and 3 entries saved, a fourth name is refused, but each of the three can still be
  // replaced.
  if (saved.Find(name, index)) {
    if (!IsAccepted(CCstMessage_30(&dataMgr, module, owner, kFavoritesMessageFeature, name).Show())) {
      FocusNameBox();
      return;
    }
  } else if (saved.GetCount() >= rules.GetMaxCountUnsigned()) {
    CCstMessage_29(&dataMgr, module, owner, kFavoritesMessageFeature, static_cast<LONG>(rules.GetMaxCount())).Show();
    FocusNameBox();
    return;
  }
  if (!StoreNamed(name)) {
    ShowFavoriteStoreFailure(dataMgr, GetHwnd(), name, true);
    return;
  }
  EndDialog(GetHwnd(), IDOK);
}

bool CDlgLoadSetting::ResetLockedFeatures() {
  CDataMgr& dataMgr = *GetDataMgr();
  CCustomizeInfo customize(dataMgr.GetDeviceModelMgr());
  std::vector<std::string> features;
  dataMgr.GetFeatureKeywords(features);
  bool reset = false;
  for (const std::string& feature : features) {
    std::string type;
    // Only a feature that states another type is passed over; one without the type attribute is
    // still examined.
    if (GetFirstAttribute(dataMgr, feature, "*Featuretype:", type) && type != "DOC_PROPERTY") continue;
    std::string defaultOption;
    // A locked feature that has no default option keeps its loaded value and does not make the
    // result true.
    if (!customize.IsLocked(feature) || !GetFirstAttribute(dataMgr, feature, "DefaultOption", defaultOption)) continue;
    dataMgr.SetCurrentOptionA(feature, defaultOption);
    reset = true;
  }
  return reset;
}

void CDlgLoadSetting::OnOK() {
  if (!Validate() || GetFavoriteInfo() == nullptr) return;
  CDataMgr& dataMgr = *GetDataMgr();
  std::u16string name;
  if (dataMgr.GetCurrentOptionW(kSettingNameFeature, name) != S_OK) name.clear();
  DWORD index = 0;
  // A name whose entry is gone loads nothing: it stays the user's choice.
  if (name.empty() || !CFavoriteRegInfo(dataMgr.GetPrinter()).Find(name, index)) {
    ShowFavoriteStoreFailure(dataMgr, GetHwnd(), name, false);
    return;
  }
  const std::u16string module = FavoriteStringModule(dataMgr);
  HANDLE printer = dataMgr.GetPrinter();
  // Both passes come before the locked features are reset, since a later load could bring the
  // entry's own values back.
  for (int pass = 0; pass < 2; ++pass) dataMgr.LoadSettings(printer, SettingsKind::kSavedSetting, true, false);
  // Locked features are back at their defaults before the constraint check, so the solutions are
  // worked out for the settings that will really apply.
  if (ResetLockedFeatures()) CCstMessage_112(&dataMgr, module, GetParentWindow()).Show();
  CFinalSolutionsInfo solutions;
  dataMgr.CheckConstraintsWithRetry(0, 0, "DocProp", "OPEN", solutions);
  bool adjusted = false;
  // Every solution is applied, even after one has counted as an adjustment: the setting call
  // stands outside the short-circuit test, which saves only further name lookups. A solution
  // counts only if its feature has a display name that is neither empty nor "unknown".
  for (const CstFeatureOption& pair : solutions.GetSolutions()) {
    dataMgr.SetCurrentOptionA(pair.feature, pair.option);
    std::u16string display;
    adjusted = adjusted || (CountsAsAdjusted(pair.feature) && dataMgr.GetFeatureDisplayNameW(pair.feature, display) &&
                            !display.empty() && display != u"unknown");
  }
  // The store call in StoreNamed takes no name, so the chosen one must be the current
  // "SettingName" before an adjusted entry is written back.
  dataMgr.SetCurrentOptionW(kSettingNameFeature, name);
  // The adjusted settings are already applied at this point. Declining the question skips the
  // store and closes the dialog, leaving the saved entry as it was; accepting it with a failed
  // store keeps the dialog open.
  if (adjusted && CCstMessage_59(&dataMgr, module, GetHwnd(), kFavoritesMessageFeature, name).ShowWithContext({}) &&
      !StoreNamed(name)) {
    ShowFavoriteStoreFailure(dataMgr, GetHwnd(), name, true);
    return;
  }
  EndDialog(GetHwnd(), IDOK);
}

}  // namespace Qvpf
