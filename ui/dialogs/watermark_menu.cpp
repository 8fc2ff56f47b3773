// Choosing the job's watermark by name: the summary box, its menu and the
// actions of that menu.
#include "ui/dialogs/watermark_menu.h"

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message.h"
#include "framework/constraints/cst_message_kinds.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/dialogs/paper_summaries.h"
#include "ui/docevent/watermark_list.h"
#include "ui/host/data_mgr.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// Connects the watermark list with the setting "wmName", which is the one record of what is
// chosen. A page that becomes active first reconciles that name with the list and then lets its
// controls read it; the menu's display info offers the list's names and writes the chosen
// definition into the settings. New and Edit only set "IsNewWatermark" before the base class runs
// the action, and the editor reads that flag to decide how it starts. The summary box shows
// whatever name results.
constexpr char kMenuWatermarkFeature[] = "Watermark";
constexpr char kMenuWatermarkName[] = "wmName";

// Messages 32: a name added as a user watermark, or cleared.
constexpr UINT kAddedCaption = 4063;
constexpr UINT kAddedBody = 4064;
constexpr UINT kClearedCaption = 4065;
constexpr UINT kClearedBody = 4066;

// Fetched by device model manager, the same way as in the editor, so both work on one list.
CWaterMarkList& WatermarkListForMenu(CDataMgr& dataMgr) {
  return CWaterMarkList::GetInstance(*dataMgr.GetDeviceModelMgr());
}

// The settings a watermark definition holds.
constexpr const char* kDefinitionSettings[] = {
    "wmType",  "wmText",     "wmBitmap",     "wmTimeFormat", "wmLogfont",           "wmColor", "wmAngle", "wmDensity",
    "wmScale", "wmPosition", "wmHorizontal", "wmVertical",   "wmRepeatOnWholePage", "wmBorder"};

// Those a DEVMODE does not carry: they live only while the sheet is open.
std::vector<const char*> UnstoredDefinitionSettings(CDataMgr& dataMgr) {
  // Goes by the first "*OEMDataType:" value of each setting. One without that attribute counts as
  // stored and is left to the comparison with the user's definition. The returned pointers refer
  // to string literals, so they remain valid.
  std::vector<const char*> unstored;
  for (const char* feature : kDefinitionSettings) {
    std::vector<std::string> kind;
    if (dataMgr.GetTextEntryAttributes(feature, "*OEMDataType:", kind) == S_OK && !kind.empty() &&
        kind.front() == "TEMPORARY")
      unstored.push_back(feature);
  }
  return unstored;
}

// An empty result stands for "no watermark", and a failed read is treated the same way.
std::u16string CurrentWatermarkName(CDataMgr& dataMgr) {
  std::u16string name;
  if (dataMgr.GetCurrentOptionW(kMenuWatermarkName, name) != S_OK) name.clear();
  return name;
}

// The display name of the first value of the feature's "*DefaultOption:".
std::u16string DefaultOptionDisplayName(CDataMgr& dataMgr, const std::string& feature) {
  // Gives an empty string when the attribute or the display name is missing, so callers need no
  // separate error path.
  std::vector<std::string> values;
  std::u16string name;
  if (dataMgr.GetTextEntryAttributes(feature, "*DefaultOption:", values) != S_OK || values.empty() ||
      !dataMgr.GetOptionDisplayNameW(feature, values.front(), name))
    return {};
  return name;
}

// A control without UI info counts as editable; only an explicit read-only state blocks the user.
bool MenuUserMayChange(const CCtrlBase& control) {
  return control.GetUIInfo() == nullptr || control.GetUIInfo()->IsEditable();
}

LRESULT ActivateWatermarkPage(CDspTab& page, CMsgInfo& message) {
  CDataMgr& data = *page.GetDataMgr();
  // The check may save, clear or restore settings, so it precedes the base call that activates the
  // page; the controls then start from settled values.
  CheckSelectedWatermark(data, page.GetHwnd());
  ResetWatermarkPreviewDefaults(data);
  // The qualified name is essential: a plain OnSetActive call would dispatch to the page's own
  // override, which calls this function, and recurse without end.
  return page.CDspTab::OnSetActive(message);
}

}  // namespace

// Leaves the name empty or known to the list, as far as saving succeeds. The given window owns the
// messages, so it should be the page being shown.
void CheckSelectedWatermark(CDataMgr& dataMgr, HWND owner) {
  const std::u16string name = CurrentWatermarkName(dataMgr);
  if (name.empty()) return;
  const std::u16string module = StringModuleOf(dataMgr);
  IDeviceModelMgr& manager = *dataMgr.GetDeviceModelMgr();
  CWaterMarkList& list = WatermarkListForMenu(dataMgr);
  if (!list.Contains(name)) {
    // Room is tested before the message, because the two outcomes announce different things: the
    // name was added, or it was cleared.
    if (list.Count() < list.MaxCount(manager)) {
      CCstMessage_32(&dataMgr, module, owner).ShowWithValues(kAddedCaption, kAddedBody);
      list.SaveAsUserDefinition(manager, name);
    } else {
      CCstMessage_32(&dataMgr, module, owner).ShowWithValues(kClearedCaption, kClearedBody);
      list.Select(manager, {});
    }
    // The settings have just been saved or cleared, so comparing them with the list would tell
    // nothing new.
    return;
  }
  // A sheet opened again has lost what the DEVMODE does not carry; that is
  // no change of the user's watermark and must not be saved over it.
  list.User().ApplySettings(manager, name, UnstoredDefinitionSettings(dataMgr));
  // With the unstored settings filled in above, a remaining difference is a real one and worth a
  // question.
  if (!list.IsCurrentModified(manager)) return;
  // The flag passed on is the reverse of the answer: OK gives false and saves the changed
  // settings, another answer gives true and applies the list's definition again.
  const bool keep = CCstMessage_31(&dataMgr, module, owner).Show() == IDOK;
  list.SaveOrApplyCurrent(manager, !keep);
}

// The preview has paper and orientation settings of its own, so it can be changed without touching
// the job. A source that cannot be read leaves the former preview value in place.
void ResetWatermarkPreviewDefaults(CDataMgr& dataMgr) {
  std::vector<std::string> colour;
  if (dataMgr.GetTextEntryAttributes("wmPreviewInColor", "*DefaultOption:", colour) == S_OK && !colour.empty())
    dataMgr.SetCurrentOptionA("wmPreviewInColor", colour.front());
  const struct {
    const char* from;
    const char* to;
  } copies[] = {{"PaperSize", "wmPreviewPaperSize"}, {"Orientation", "wmPreviewOrientation"}};
  for (const auto& copy : copies) {
    std::string value;
    if (dataMgr.GetCurrentOptionA(copy.from, value) == S_OK) dataMgr.SetCurrentOptionA(copy.to, value);
  }
}

// ------------------------------------------------------ CDspInfo_WaterMarkList

CDspInfo_WaterMarkList::CDspInfo_WaterMarkList(CDataMgr* dataMgr)
    : CDspInfo_Select(dataMgr, nullptr), m_list(WatermarkListForMenu(*dataMgr)) {}

// Option 0 exists even when the feature names no default; it then has an empty value. With two
// names in the list the indices run from 0 to 2. The option value is UTF-8, while the display name
// keeps the wide text that ReadValue compares and Select passes on.
bool CDspInfo_WaterMarkList::BuildOptionList(std::vector<DspOption>& options) {
  options.clear();
  std::vector<std::string> none;
  if (GetDataMgr()->GetTextEntryAttributes(GetKeyword(), "*DefaultOption:", none) != S_OK || none.empty())
    none.assign(1, std::string());
  options.push_back(DspOption{none.front(), DefaultOptionDisplayName(*GetDataMgr(), GetKeyword()), kDspStateNormal});
  WatermarkNames names;
  m_list.GetNames(names);
  for (const std::u16string& name : names) options.push_back(DspOption{WideToUtf8(name), name, kDspStateNormal});
  return true;
}

bool CDspInfo_WaterMarkList::ReadValue() {
  const std::u16string name = CurrentWatermarkName(*GetDataMgr());
  int index = 0;
  // Starts at 1 because option 0 carries the default's display name, which must not be taken for a
  // watermark of the same name.
  for (int option = 1; option < GetOptionCount() && index == 0; ++option)
    if (GetOptionDisplayName(option) == name) index = option;
  // Index 0 covers an empty name as well as an unknown one; both clear the settings, even if
  // option 0 was already selected.
  if (index == 0) {
    m_list.Select(*GetDataMgr()->GetDeviceModelMgr(), {});
    ResetWatermarkPreviewDefaults(*GetDataMgr());
  }
  if (index == GetSelectedIndex()) return false;
  SetSelectedIndex(index);
  return true;
}

bool CDspInfo_WaterMarkList::Select(CCstMessageCreator* creator, int position) {
  // The menu reports a position among the visible entries, which must be turned into an option
  // index before it is compared or stored.
  const int index = IndexFromVisiblePosition(position);
  if (index == GetSelectedIndex()) return false;
  SetSelectedIndex(index);
  // Option 0 is passed on as an empty name, since its display name is no watermark. The settings
  // have to be written before the constraint check in the next step, which judges the new state.
  m_list.Select(*GetDataMgr()->GetDeviceModelMgr(), index == 0 ? std::u16string() : GetOptionDisplayName(index));
  GetDataMgr()->ChangeOptionWithCstMessage(kMenuWatermarkFeature, "None", GetCstHandler(), creator);
  return true;
}

// ------------------------------------------------------------- menu entries

void CMenuItems_Watermark::Prepare() {
  // The display info is installed before the base class prepares the menu, because the entries
  // come from it.
  SetDspInfo(std::make_unique<CDspInfo_WaterMarkList>(GetDataMgr()));
  CMenuItems::Prepare();
}

bool CMenuAction_NewWM::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  CDataMgr& data = *GetDataMgr();
  CWaterMarkList& list = WatermarkListForMenu(data);
  IDeviceModelMgr& manager = *data.GetDeviceModelMgr();
  if (list.Count() < list.MaxCount(manager)) {
    // Must be set before the base call, since the editor reads it while it initialises.
    data.SetCurrentOptionA("IsNewWatermark", "True");
    return CMenuAction::OnCommand(id);
  }
  CCstMessage_29(&data, StringModuleOf(data), GetDlgHwnd(), kMenuWatermarkFeature,
                 static_cast<LONG>(list.MaxUserCount(manager)))
      .Show();
  // Reports the command as handled although no dialog opened; the message was the answer.
  return true;
}

UINT CMenuAction_NewWM::GetState() { return ToMenuState(MenuUserMayChange(*this) ? GetDspState() : kDspStateDisabled); }

bool CMenuAction_EditWM::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  // No test for room here: changing an entry may need none, and the editor checks it once the
  // final name is known.
  GetDataMgr()->SetCurrentOptionA("IsNewWatermark", "False");
  return CMenuAction::OnCommand(id);
}

bool CMenuAction_DelWM::OnCommand(UINT id) {
  if (!OwnsId(id)) return false;
  CDataMgr& data = *GetDataMgr();
  // A declined question still returns true, because the command was dealt with. After consent, the
  // result tells whether the deletion succeeded.
  if (CCstMessage_36(&data, StringModuleOf(data), GetDlgHwnd(), kMenuWatermarkName).Show() != IDOK) return true;
  return SUCCEEDED(
      WatermarkListForMenu(data).DeleteUserDefinition(*data.GetDeviceModelMgr(), CurrentWatermarkName(data)));
}

// A disabled or hidden state is not looked at further, which spares the list lookup. Where the
// user may not change settings, the entry is disabled whatever its own state was.
UINT CMenuAction_DelWM::GetState() {
  DWORD state = GetDspState();
  if (state != kDspStateDisabled && state != kDspStateHidden &&
      WatermarkListForMenu(*GetDataMgr()).IsPredefined(CurrentWatermarkName(*GetDataMgr())))
    state = kDspStateDisabled;
  return ToMenuState(MenuUserMayChange(*this) ? state : kDspStateDisabled);
}

// -------------------------------------------------- CEditBox_WatermarkSummary

LRESULT CEditBox_WatermarkSummary::Refresh(CMsgInfo* /*message*/) {
  if (!HasDspInfo()) return 1;
  UpdateDisplay(GetUpdateFlags(), false);
  std::u16string shown = CurrentWatermarkName(*GetDataMgr());
  if (shown.empty()) shown = DefaultOptionDisplayName(*GetDataMgr(), kMenuWatermarkFeature);
  // Written only when it differs, so a refresh without change neither redraws the box nor sends a
  // needless change notification.
  if (GetText() != shown) SetWindowTextW(GetHwnd(), shown.c_str());
  RefreshState();
  return 1;
}

std::string CEditBox_WatermarkSummary::GetMenuName() const {
  return MenuOfSummaryButton(*this, "BTN_T006_Watermark", "MN_SelectWatermark", MissingSummaryButton::kOffersMenu);
}

// ------------------------------------------------------------------- pages

LRESULT CTabLayoutWatermark::OnSetActive(CMsgInfo& message) { return ActivateWatermarkPage(*this, message); }

LRESULT CTabWatermarkForm::OnSetActive(CMsgInfo& message) { return ActivateWatermarkPage(*this, message); }

}  // namespace Qvpf
