// The saved-settings selector of the Paper/Output and Basic pages.
#include "ui/favorites/select_favorite_name.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include <win/winnls.h>
#include <win/winuser.h>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_handler.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/constraints/option_rules.h"
#include "ui/controls/option_choice.h"
#include "ui/controls/page_status_controls.h"
#include "ui/favorites/favorite_ui_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {
namespace {

// Holds the chosen entry by its display name, not by an option keyword. ReadValue and OnSelChange
// write it, and an empty value means that nothing has been chosen yet.
constexpr char kCurrentEntry[] = "FavoriteCurrentSelName";
// "True" or "False" as text. CheckFavoriteChanged sets it and BuildEditText reads it, so the check
// has to run before the box is painted.
constexpr char kChanged[] = "IsFavoriteChanged";
// The feature whose options are the predefined entries. It supplies their icons and the entry
// taken when none is chosen.
constexpr char kDefaultList[] = "FavoriteDefaultList";
// The model's strings: the mark before a changed entry's name, and the
// header and footer font an entry without one means.
constexpr UINT kChangedMarker = 20627;
constexpr UINT kDefaultHeaderFooterFont = 20540;
// The icon of a user's entry, and the group icon that finds the module.
constexpr UINT kUserEntryIcon = 20642;
constexpr UINT kIconModuleProbe = 20503;

// Settings that may differ from the chosen entry without marking it
// changed: where the sheet was opened from, what the job alone decides and
// what the driver derives.
constexpr std::string_view kNeverCompared[] = {"FavoriteCurrentSelName",
                                               "OutputBin",
                                               "PJLOutputBin",
                                               "DocPropFileName",
                                               "SelectedOutputFormCRC",
                                               "SelectedFormName",
                                               "SelectedFormType",
                                               "ICMMethod",
                                               "PrinterPreference",
                                               "MixPageSize_RM",
                                               "ResConversionThreshold",
                                               "FontThreshold",
                                               "DefaultSource",
                                               "SelectedLocalFormWidth",
                                               "SelectedLocalFormLength",
                                               "Resolution",
                                               "TTOption",
                                               "ColorMode"};

// A failed read gives an empty name, so callers treat it just like a sheet without a chosen entry.
std::u16string CurrentEntry(CDataMgr& dataMgr) {
  std::u16string name;
  if (dataMgr.GetCurrentOptionW(kCurrentEntry, name) != S_OK) name.clear();
  return name;
}

// The solutions are written in list order, so of two for the same feature the later one stays.
void SetSolutions(CDataMgr& dataMgr, const CFinalSolutionsInfo& solutions) {
  for (const CstFeatureOption& solution : solutions.GetSolutions())
    dataMgr.SetCurrentOptionA(solution.feature, solution.option);
}

}  // namespace

// Draws nothing when the layout module or the icon cannot be found; the caller gets no sign of it.
void DrawFavoriteIcon(CDataMgr& dataMgr, CUICmd_Favorite& store, const std::u16string& name, HDC dc, int x, int y,
                      SIZE size) {
  UINT id = kUserEntryIcon;
  std::string option;
  std::vector<std::string> words;
  // The icon number is the second word of "*Bitmap:". A predefined entry with fewer than two words
  // there keeps the user entry's icon.
  if (store.IsDefaultFavorite(name) && store.FindDefaultOption(name, option) &&
      dataMgr.GetOptionAttributeList(kDefaultList, option, "*Bitmap:", words) == S_OK && words.size() >= 2)
    id = static_cast<UINT>(std::strtoul(words[1].c_str(), nullptr, 10));
  std::u16string layout;
  if (dataMgr.GetDefaultResourceDllName("Layout", layout) != S_OK) return;
  // The module is found by one known group icon and then asked for the icon wanted, so both have
  // to be in the same module.
  HMODULE module = dataMgr.FindResource(layout, kIconModuleProbe, RT_GROUP_ICON);
  // A shared icon: it stays loaded for the module's life.
  HICON icon = module != nullptr ? LoadIconW(module, MAKEINTRESOURCEW(id)) : nullptr;
  if (icon == nullptr) return;
  DrawIconEx(dc, x, y, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
}

// Shortens a text to a number of bytes in the system's ANSI code page without splitting a
// double-byte character. With a limit of 5, three double-byte characters take 6 bytes: the end
// moves to 2 and then 4, 4 + 2 exceeds 5, and two characters remain.
std::u16string CutToAnsiLength(const std::u16string& text, size_t maxBytes) {
  const UINT codePage = GetACP();
  std::string bytes = WideToMultiByte(text, codePage);
  // A text for which the conversion yields nothing is returned whole rather than as an empty one.
  if (bytes.empty() && !text.empty()) return text;
  // A text that fits is returned as it came, not converted back, so characters the code page lacks
  // are kept.
  if (bytes.size() <= maxBytes) return text;
  size_t end = 0;
  while (end < bytes.size()) {
    const size_t width = IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[end])) ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return MultiByteToWide(bytes.substr(0, end), codePage);
}

bool CDspInfo_SelectFavoriteName::SetKeyword(const std::string& keyword) {
  if (!CDspInfo::SetKeyword(keyword)) return false;
  ClearOptions();
  BuildFavoriteOptions();
  return true;
}

// The options have an empty keyword, so an entry can be found again by its display name alone, as
// ReadValue does.
void CDspInfo_SelectFavoriteName::BuildFavoriteOptions() {
  FavoriteNames names;
  CUICmd_Favorite(GetDataMgr()).GetFavoriteNames(names);
  // Each option goes in front of the others: from the last, so the list
  // ends in stored order.
  for (auto name = names.rbegin(); name != names.rend(); ++name) AddOption(std::string(), *name, kDspStateNormal);
}

// Returns true when the list was built again. Names are compared position by position, so a mere
// change of order counts as well.
bool CDspInfo_SelectFavoriteName::ReadOptionStates() {
  FavoriteNames names;
  CUICmd_Favorite(GetDataMgr()).GetFavoriteNames(names);
  // The counts are compared first; the loop runs only when they are equal, which keeps the index
  // within the names.
  bool same = static_cast<int>(names.size()) == GetOptionCount();
  for (int index = 0; same && index < GetOptionCount(); ++index) same = names[index] == GetOptionDisplayName(index);
  if (same) return false;
  ClearOptions();
  BuildFavoriteOptions();
  return true;
}

// Returns true when the selection moved. With no entry chosen, the name of the predefined list's
// default option is also stored as the current entry, so a read can change the setting.
bool CDspInfo_SelectFavoriteName::ReadValue() {
  CDataMgr& dataMgr = *GetDataMgr();
  std::u16string name = CurrentEntry(dataMgr);
  std::string option;
  if (name.empty() && GetFirstAttribute(dataMgr, kDefaultList, "DefaultOption", option) &&
      dataMgr.GetOptionDisplayNameW(kDefaultList, option, name))
    dataMgr.SetCurrentOptionW(kCurrentEntry, name);
  const int index = FindOptionByDisplayName(name);
  if (index == GetSelectedIndex()) return false;
  SetSelectedIndex(index);
  return true;
}

CComboBox_SelectFavoriteName::CComboBox_SelectFavoriteName(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog,
                                                           std::string name)
    : CComboBox(info, dataMgr, dialog, std::move(name)) {}

std::unique_ptr<CCtrlBase> CComboBox_SelectFavoriteName::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_SelectFavoriteName>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox_SelectFavoriteName::Init(CToolTip* toolTip) {
  // A repeated call keeps the store and the options already made.
  if (HasDspInfo()) return true;
  // For PostScript the box hides before a store or options exist. The other methods therefore test
  // for both before they use them.
  if (IsFeatureValue(*GetDataMgr(), "PDLKind", "PS")) {
    SetState(kDspStateHidden, nullptr);
    return false;
  }
  m_pStore = std::make_unique<CUICmd_Favorite>(GetDataMgr());
  SetDspInfo(std::make_unique<CDspInfo_SelectFavoriteName>(GetDataMgr()));
  SetToolTip(toolTip);
  ApplyLayoutShift(*this);
  if (IsAvailable()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

// The order matters: ReadValue may first store the default entry's name, CheckFavoriteChanged then
// compares against that entry, and the redraw shows the mark that results.
LRESULT CComboBox_SelectFavoriteName::Refresh(CMsgInfo* /*message*/) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const BYTE flags = GetUpdateFlags();
  const bool valueChanged = info->ReadValue();
  CheckFavoriteChanged();
  // Done even when the selection stayed the same, because the mark before the name can change on
  // its own.
  RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOFRAME);
  // The family's update ends with the tooltip's text.
  Update(flags, valueChanged);
  return 0;
}

LRESULT CComboBox_SelectFavoriteName::OnSelChange(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const auto position = static_cast<int>(SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0));
  // Without a selection the list box answers with a negative number; nothing is applied then, but
  // the refresh is still posted.
  if (position >= 0) {
    const std::u16string name = info->GetOptionDisplayName(OptionOfPosition(position));
    ApplyFavorite(name);
    // Stored after the values are applied, so that nothing written by ApplyFavorite can replace
    // the name just chosen.
    GetDataMgr()->SetCurrentOptionW(kCurrentEntry, name);
  }
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

// Works in three steps: it writes the entry's values to the sheet, lets the constraints correct
// them, and then reports what was refused or adjusted. The sheet has changed by the time a message
// shows, so the answer decides only about the saved entry.
void CComboBox_SelectFavoriteName::ApplyFavorite(const std::u16string& name) {
  if (!m_pStore || !m_pStore->FavoriteExists(name)) return;
  CDataMgr& dataMgr = *GetDataMgr();
  FeatureList keywords = m_pStore->GetFeatureList();
  m_pStore->FilterHeaderFooter(keywords);
  // A refused value keeps the sheet's present one and does not stop the rest; it is reported once,
  // after the loop.
  bool refused = false;
  for (const std::string& keyword : keywords) {
    // A value the entry does not hold is the setting's default.
    std::u16string value;
    // Required by the call but not used: defaults are written too, or settings of the entry chosen
    // before would stay in force.
    bool isDefault = true;
    m_pStore->GetFavoriteValue(name, keyword, value, isDefault);
    if (IsChangeAllowedByCustomization(dataMgr, keyword, WideToUtf8(value)))
      dataMgr.SetCurrentOptionW(keyword, value);
    else
      refused = true;
  }
  // What the applied values make of the resolution and of the sheet's
  // opening rules, with the header and footer the user has now.
  CFinalSolutionsInfo opening;
  // Keywords to be taken out of the saved entry, which happens only if the user agrees to the
  // update below.
  std::vector<std::string> dropped;
  bool adjusted = false;
  if (ICstHandler* constraints = dataMgr.GetCstHandler()) {
    // Kept apart from the opening solutions: these are applied at once, but neither count as an
    // adjustment nor reach the saved entry.
    CFinalSolutionsInfo resolution;
    if (constraints->ResolveChange(0, 0, "DriverResolution", ReadOptionText(dataMgr, "DriverResolution"), resolution))
      SetSolutions(dataMgr, resolution);
    // A check that fails proposes nothing to apply.
    if (!constraints->ResolveChange(0, 0, "DocProp", "OPEN", opening)) opening = CFinalSolutionsInfo();
  }
  CFavoriteFromReg saved(*m_pStore, name);
  m_pStore->ReconcileHeaderFooter(saved, opening, dropped, adjusted);
  SetSolutions(dataMgr, opening);
  // Solutions for other features are applied without a message; only one that touches a saved
  // setting counts as an adjustment.
  for (const CstFeatureOption& solution : opening.GetSolutions())
    adjusted = adjusted || IsFavoriteFeature(solution.feature);
  std::u16string strings;
  if (dataMgr.GetDefaultResourceDllName("String", strings) != S_OK) return;
  // A refusal takes precedence: its message is the only one shown, and the saved entry stays as it
  // is even when values were also adjusted.
  if (refused) {
    CCstMessage_112(&dataMgr, strings, GetDlgHwnd()).Show();
    return;
  }
  if (!adjusted) return;
  // For a predefined entry the user is only told of the adjustment; the entry is not rewritten.
  if (m_pStore->IsDefaultFavorite(name)) {
    CCstMessage_60(&dataMgr, strings, GetDlgHwnd(), kFavoritesMessageFeature, name)
        .ShowWithContext(opening.GetSolutions());
    return;
  }
  if (!CCstMessage_59(&dataMgr, strings, GetDlgHwnd(), kFavoritesMessageFeature, name)
           .ShowWithContext(opening.GetSolutions()))
    return;
  UpdateFavorite(saved, name, dropped, opening);
}

// Brings the saved entry in line with the adjusted sheet: dropped values are removed first, then
// each solution is stored under its feature.
void CComboBox_SelectFavoriteName::UpdateFavorite(CFavoriteFromReg& saved, const std::u16string& name,
                                                  const std::vector<std::string>& dropped,
                                                  const CFinalSolutionsInfo& solutions) {
  for (const std::string& keyword : dropped) saved.RemoveSavedValue(keyword);
  for (const CstFeatureOption& solution : solutions.GetSolutions()) {
    // "DocProp" is the name under which the opening rules are asked, not a setting to store.
    if (solution.feature == "DocProp") continue;
    const std::u16string value = Utf8ToWide(solution.option);
    if (solution.feature == "PaperSize")
      m_pStore->SetFavoritePaperSize(name, solution.feature, value);
    else
      m_pStore->SetFavoriteValue(name, solution.feature, value);
  }
}

// True when a difference in this setting marks the entry as changed. PCL leaves out one more
// setting than the fixed list does.
bool CComboBox_SelectFavoriteName::IsComparedFeature(const std::string& keyword, bool pcl) const {
  if (pcl && keyword == "WarningDisplaying") return false;
  return std::find(std::begin(kNeverCompared), std::end(kNeverCompared), keyword) == std::end(kNeverCompared);
}

// The flag is cleared first, so it also ends as "False" when no entry is chosen or the chosen one
// no longer exists. The first real difference sets it and ends the search.
void CComboBox_SelectFavoriteName::CheckFavoriteChanged() {
  CDataMgr& dataMgr = *GetDataMgr();
  dataMgr.SetCurrentOptionA(kChanged, "False");
  const std::u16string name = CurrentEntry(dataMgr);
  if (!m_pStore || !m_pStore->FavoriteExists(name)) return;
  const bool pcl = IsFeatureValue(dataMgr, "PDLKind", "PCL");
  std::u16string defaultFont;
  for (const std::string& keyword : m_pStore->GetFeatureList()) {
    if (!IsComparedFeature(keyword, pcl)) continue;
    std::u16string current;
    std::u16string saved;
    bool isDefault = true;
    // A setting that cannot be read is passed over and does not count as a difference.
    if (dataMgr.GetCurrentOptionW(keyword, current) != S_OK) continue;
    m_pStore->GetFavoriteValue(name, keyword, saved, isDefault);
    if (m_pStore->IsSameValue(keyword, current, saved)) continue;
    // An entry without a header and footer font means the model's own.
    if (keyword == "HFFont" && saved.empty() && dataMgr.GetModelResourceString(kDefaultHeaderFooterFont, defaultFont) &&
        current == defaultFont)
      continue;
    dataMgr.SetCurrentOptionA(kChanged, "True");
    return;
  }
}

// The mark goes in front before the cut, so a text that is too long loses the end of the name and
// not the mark. Without a limit in the description nothing is cut.
std::u16string CComboBox_SelectFavoriteName::BuildEditText(const std::u16string& entry) {
  CDataMgr& dataMgr = *GetDataMgr();
  if (!IsFeatureValue(dataMgr, kChanged, "True")) return entry;
  std::u16string marker;
  if (!dataMgr.GetModelResourceString(kChangedMarker, marker)) marker.clear();
  std::string maxLength;
  if (!GetFirstAttribute(dataMgr, kCurrentEntry, "*MaxLength:", maxLength)) return marker + entry;
  return CutToAnsiLength(marker + entry, std::strtoul(maxLength.c_str(), nullptr, 10));
}

void CComboBox_SelectFavoriteName::DrawItemImage(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  const std::u16string& name = info->GetOptionDisplayName(OptionOfPosition(static_cast<int>(item->itemID)));
  DrawFavoriteIcon(*GetDataMgr(), *m_pStore, name, item->hDC, item->rcItem.left - 1, item->rcItem.top - 1,
                   {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)});
}

void CComboBox_SelectFavoriteName::DrawItemText(DRAWITEMSTRUCT* item) {
  const CDspInfo* info = GetDspInfo();
  std::u16string text = NormalizeText(info->GetOptionDisplayName(OptionOfPosition(static_cast<int>(item->itemID))));
  // The mark belongs to the closed box alone; the rows of the open list show the plain names.
  if ((item->itemState & ODS_COMBOBOXEDIT) != 0) text = BuildEditText(text);
  // Lets the item's background show behind the letters; the earlier mode is put back at the end
  // because the device context is not ours.
  const int mode = SetBkMode(item->hDC, TRANSPARENT);
  RECT place = item->rcItem;
  // Leaves room for the icon: with small icons 16 pixels wide the text starts at 20.
  place.left = GetSystemMetrics(SM_CXSMICON) + 4;
  // DT_NOPREFIX shows an "&" in a name as typed instead of underlining the next letter.
  DrawTextW(item->hDC, text.c_str(), static_cast<int>(text.size()), &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(item->hDC, mode);
}

// Makes the current entry's comment the tooltip of the box.
void CComboBox_SelectFavoriteName::ApplyExtendedStyle() {
  CToolTip* toolTip = GetToolTip();
  if (toolTip == nullptr || GetHwnd() == nullptr || !m_pStore) return;
  // Without a comment the text is emptied, or the tip would go on showing that of the entry
  // before.
  if (!m_pStore->GetFavoriteComment(CurrentEntry(*GetDataMgr()), m_toolText)) m_toolText.clear();
  // The text is a member, so the pointer passed here stays valid after this method returns, until
  // the text is next changed.
  toolTip->UpdateToolText(GetHwnd(), m_toolText.data());
}

}  // namespace Qvpf
