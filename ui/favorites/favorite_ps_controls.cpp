// The controls of the PostScript saved-settings dialogs.
#include "ui/favorites/favorite_ps_controls.h"

#include <algorithm>

#include <win/windows.h>

#include "framework/constraints/cst_message_kinds.h"
#include "framework/jobcontrol/check_string_code.h"
#include "framework/jobcontrol/device_code_page.h"
#include "ui/favorites/favorite_ui_info.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {

namespace {

// Lets the user type, pick and delete the names of saved settings, with the "SettingName" option
// as the value the name boxes and the Delete button share. The boxes write it on selection, on
// leaving the edit field and on validation; the Delete button reads it to know what to remove and
// whether to be greyed. Items are addressed by position: below m_listedCount they are saved names,
// and m_listedCount itself is the placeholder, which stands for an empty "SettingName". Deleting
// marks the list dirty, and the next FillList rebuilds it and renews that count.
constexpr char kSaveButton[] = "BTN_D018_SaveSetting";
// The most characters the box's text is read with.
constexpr int kNameReadLimit = 255;

// The context pointer is untyped and the cast checks nothing, so whoever fills CCtrlArgs for these
// controls must put a CDspFavoriteInfo there or null.
CDspFavoriteInfo* FavoritesOf(const CCtrlArgs& args) { return static_cast<CDspFavoriteInfo*>(args.context); }

}  // namespace

// ---- CEditComboBox_Favorite_PS

CEditComboBox_Favorite_PS::CEditComboBox_Favorite_PS(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog,
                                                     std::string name, CDspFavoriteInfo& favorites)
    : CEditComboBox_Favorite(info, dataMgr, dialog, std::move(name)), m_favorites(favorites) {}

CEditComboBox_Favorite_PS::~CEditComboBox_Favorite_PS() = default;

std::unique_ptr<CCtrlBase> CEditComboBox_Favorite_PS::Make(const CCtrlArgs& args) {
  CDspFavoriteInfo* favorites = FavoritesOf(args);
  if (favorites == nullptr) return nullptr;
  return std::make_unique<CEditComboBox_Favorite_PS>(args.info, args.dataMgr, args.dialog, args.name, *favorites);
}

CFavoriteRegInfo& CEditComboBox_Favorite_PS::RegInfo() { return m_favorites.GetRegInfo(); }

CFavoriteUIInfo& CEditComboBox_Favorite_PS::UIInfo() { return m_favorites.GetUIInfo(); }

int CEditComboBox_Favorite_PS::GetMaxNameLength() { return UIInfo().GetMaxLength(); }

int CEditComboBox_Favorite_PS::GetMinNameLength() { return UIInfo().GetMinLength(); }

// The placeholder is the display name of the feature's first option; with no display info or no
// options it is an empty text.
std::u16string CEditComboBox_Favorite_PS::PlaceholderText() {
  const CDspInfo* info = GetDspInfo();
  return info != nullptr && info->GetOptionCount() > 0 ? info->GetOptionDisplayName(0) : std::u16string();
}

std::u16string CEditComboBox_Favorite_PS::CurrentSettingName() {
  std::u16string name;
  if (GetDataMgr()->GetCurrentOptionW(kSettingNameFeature, name) != S_OK) name.clear();
  return name;
}

// A name can be saved and still lie past the listed part, because FillList stops at the maximum
// count. With 10 names listed, one found at index 12 gives 10, the placeholder, just as an unknown
// or empty name does.
int CEditComboBox_Favorite_PS::IndexOfName(const std::u16string& name) {
  DWORD index = 0;
  if (!name.empty() && RegInfo().Find(name, index) && static_cast<int>(index) < m_listedCount)
    return static_cast<int>(index);
  return m_listedCount;
}

void CEditComboBox_Favorite_PS::SetSettingNameByIndex(int index) {
  const std::u16string name = index < m_listedCount ? RegInfo().GetName(static_cast<DWORD>(index)) : u"";
  GetDataMgr()->SetCurrentOptionW(kSettingNameFeature, name);
}

// The digit test refuses "007" but lets "7a" through. It also holds for an empty text, which has
// no character to fail it, so callers that accept an empty name must test for that first.
bool CEditComboBox_Favorite_PS::PassesNameRules(const std::u16string& text) {
  if (!IsNameAcceptable(text, false)) return false;
  return !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The reporting flag is raised just while the message is up; the masks leave the other flag bits
// as they were.
void CEditComboBox_Favorite_PS::ShowNameMessage() {
  SetFlags(GetFlags() | kFlagReporting);
  CCstMessage_24(GetDataMgr(), FavoriteStringModule(*GetDataMgr()), GetDlgHwnd(), kSettingNameFeature).Show();
  SetFlags(GetFlags() & static_cast<BYTE>(~kFlagReporting));
}

// The button is found through its resource name, and a dialog without it is left alone. Any text
// enables it, even one the rules refuse, because the rules are checked later in Validate.
void CEditComboBox_Favorite_PS::EnableSaveButton() {
  std::u16string module;
  UINT id = 0;
  if (!GetDataMgr()->GetResource(kSaveButton, "Resource", module, id)) return;
  if (HWND button = GetDlgItem(GetDlgHwnd(), static_cast<int>(id)))
    EnableWindow(button, GetEditText().empty() ? FALSE : TRUE);
}

void CEditComboBox_Favorite_PS::ShowNameInList(const std::u16string& name) {
  const int index = IndexOfName(name);
  // Choosing the placeholder item would put its text into the edit field.
  if (index < m_listedCount) {
    SendMessageW(GetHwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return;
  }
  // Clearing the selection also empties the edit field, so the typed name has to be written after
  // it.
  SendMessageW(GetHwnd(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetEditText(name);
}

// Does nothing while the list is clean, so the frequent calls from Update neither flicker nor
// disturb what is being typed.
bool CEditComboBox_Favorite_PS::FillList() {
  CFavoriteUIInfo& rules = UIInfo();
  if (!rules.IsListDirty()) return false;
  HWND box = GetHwnd();
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  // With 12 saved names and a maximum of 10, items 0 to 9 are names, the placeholder is item 10
  // and m_listedCount becomes 10.
  const DWORD most = std::min(RegInfo().GetCount(), rules.GetMaxCountUnsigned());
  for (DWORD index = 0; index < most; ++index) {
    const std::u16string name = RegInfo().GetName(index);
    // Items must stand in the order of the registry list, since selection and drawing look a name
    // up by its item position.
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  const std::u16string placeholder = PlaceholderText();
  SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(placeholder.c_str()));
  m_listedCount = static_cast<int>(most);
  rules.SetListDirty(false);
  return true;
}

void CEditComboBox_Favorite_PS::Update(BYTE flags, bool /*valueChanged*/) {
  if ((flags & kUpdateKeyword) != 0) PrepareNameEdit(kSettingNameFeature);
  // Refilling empties the box, so the current name is shown again; without a refill the text in
  // the box stays untouched.
  if (FillList()) ShowNameInList(CurrentSettingName());
  RefreshState();
  EnableSaveButton();
}

void CEditComboBox_Favorite_PS::RefreshFromSetting(CMsgInfo* message) {
  SetFlags(0);
  Refresh(message);
  // The index m_listedCount is the placeholder's, so this empties "SettingName"; the empty name
  // below then clears both selection and edit field.
  SetSettingNameByIndex(m_listedCount);
  ShowNameInList({});
  EnableSaveButton();
}

bool CEditComboBox_Favorite_PS::Validate() {
  // A box that is not in its normal state supplies no name: the setting is emptied and the dialog
  // may go on.
  if (GetDspState() != kDspStateNormal) {
    GetDataMgr()->SetCurrentOptionW(kSettingNameFeature, {});
    return true;
  }
  std::u16string text = GetEditText();
  if (static_cast<int>(text.size()) > kNameReadLimit) text.resize(kNameReadLimit);
  // The placeholder left in the box means that no name was given, so it must not be stored as one.
  if (text == PlaceholderText()) text.clear();
  if (text.empty() || PassesNameRules(text)) {
    GetDataMgr()->SetCurrentOptionW(kSettingNameFeature, text);
    return true;
  }
  ShowNameMessage();
  // "SettingName" was not written on this path, so it still holds the earlier name to go back to.
  SetEditText(CurrentSettingName());
  if (HWND edit = GetEditHwnd()) SetFocus(edit);
  return false;
}

// An empty box passes without writing "SettingName"; other text gets the full check, with its
// message and its write.
bool CEditComboBox_Favorite_PS::ValidateOnApply() { return GetEditText().empty() || Validate(); }

// The text is written back only when it was cut, so ordinary typing is not disturbed.
// "SettingName" waits until the box is left or validated.
LRESULT CEditComboBox_Favorite_PS::OnEditUpdate(CMsgInfo* /*message*/) {
  std::u16string text = GetEditText();
  if (TruncateName(text)) SetEditText(text);
  EnableSaveButton();
  return 1;
}

// An empty text returns early and leaves "SettingName" as it was. The other three cases end by
// showing "SettingName" again, so a typed name that matches a saved one gets its item selected and
// a refused one gives way to the stored name.
LRESULT CEditComboBox_Favorite_PS::OnEditKillFocus(CMsgInfo* message) {
  if (!NeedsCheckOnKillFocus(message)) return 1;
  const std::u16string text = GetEditText();
  if (text.empty()) return 1;
  if (text == PlaceholderText()) {
    GetDataMgr()->SetCurrentOptionW(kSettingNameFeature, {});
  } else if (PassesNameRules(text)) {
    GetDataMgr()->SetCurrentOptionW(kSettingNameFeature, text);
  } else {
    ShowNameMessage();
    SetEditText(CurrentSettingName());
  }
  ShowNameInList(CurrentSettingName());
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

LRESULT CEditComboBox_Favorite_PS::OnSelChange(CMsgInfo* message) {
  const auto index = static_cast<int>(SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL answers -1 when nothing is selected; the setting then stays as it is.
  if (index < 0) return 1;
  SetSettingNameByIndex(index);
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

LRESULT CEditComboBox_Favorite_PS::OnDrawItem(DRAWITEMSTRUCT* item) {
  // Windows passes -1 as the item when the list is empty, and there is no text to draw for it.
  if (item == nullptr || item->itemID == static_cast<UINT>(-1)) return 0;
  const auto index = static_cast<int>(item->itemID);
  const std::u16string text = index < m_listedCount ? RegInfo().GetName(item->itemID) : PlaceholderText();
  SetBkMode(item->hDC, TRANSPARENT);
  RECT area = item->rcItem;
  DrawTextW(item->hDC, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE | DT_VCENTER);
  return 1;
}

// ---- CComboBox_Favorite_PS

std::unique_ptr<CCtrlBase> CComboBox_Favorite_PS::Make(const CCtrlArgs& args) {
  CDspFavoriteInfo* favorites = FavoritesOf(args);
  if (favorites == nullptr) return nullptr;
  return std::make_unique<CComboBox_Favorite_PS>(args.info, args.dataMgr, args.dialog, args.name, *favorites);
}

// Unlike the save box, this one keeps the current name if it is listed. A name that has been
// deleted maps to the placeholder, and writing the index back empties "SettingName" to match.
void CComboBox_Favorite_PS::RefreshFromSetting(CMsgInfo* message) {
  SetFlags(0);
  Refresh(message);
  const int index = IndexOfName(CurrentSettingName());
  SetSettingNameByIndex(index);
  SendMessageW(GetHwnd(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// ---- the Delete button

DWORD CCstHandler_DeleteSetting::GetFeatureConstraintLevel(const std::string& feature) {
  // The name is looked up at each call, so the answer follows the box and the deletions. A saved
  // name does not enable the button by itself: the base class still has its say.
  std::u16string name;
  DWORD index = 0;
  if (m_pDataMgr->GetCurrentOptionW(kSettingNameFeature, name) != S_OK || !m_regInfo.Find(name, index))
    return kCstDimout;
  return CCstHandler_Override::GetFeatureConstraintLevel(feature);
}

CButton_DeleteSetting::CButton_DeleteSetting(const CCtrlArgs& args, CDspFavoriteInfo& favorites)
    : CButton(args.info, args.dataMgr, args.dialog, args.name, args.windowName), m_favorites(favorites) {}

std::unique_ptr<CCtrlBase> CButton_DeleteSetting::Make(const CCtrlArgs& args) {
  CDspFavoriteInfo* favorites = FavoritesOf(args);
  if (favorites == nullptr) return nullptr;
  return std::make_unique<CButton_DeleteSetting>(args, *favorites);
}

bool CButton_DeleteSetting::Init(CToolTip* toolTip) {
  // A second call must not subclass the button or add its tool tip again.
  if (HasDspInfo()) return true;
  // The display info gets a bare pointer to this handler, so the handler is made first and kept in
  // a member.
  m_pHandler = std::make_unique<CCstHandler_DeleteSetting>(GetDataMgr()->GetCstHandler(), m_favorites.GetRegInfo(),
                                                           GetDataMgr());
  std::string keyword;
  if (!GetDataMgr()->GetFeature(GetName(), keyword)) keyword.clear();
  SetDspInfo(CreateDspInfo(GetDataMgr(), keyword, m_pHandler.get()));
  SubclassButton();
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  if (IsAvailable()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

LRESULT CButton_DeleteSetting::OnCommand(CMsgInfo* message) {
  if (message == nullptr || HIWORD(message->GetWParam()) != BN_CLICKED) return 0;
  std::u16string name;
  if (GetDataMgr()->GetCurrentOptionW(kSettingNameFeature, name) != S_OK) return 1;
  CCstMessage_36 question(GetDataMgr(), FavoriteStringModule(*GetDataMgr()), GetDlgHwnd(), kSettingNameFeature);
  if (!IsAccepted(question.Show())) return 1;
  // The name goes before the list is marked dirty, so that the refill reads the shortened list.
  m_favorites.GetRegInfo().Delete(name);
  m_favorites.GetUIInfo().SetListDirty(true);
  const int comboId = m_favorites.GetUIInfo().GetComboId();
  // Posted rather than sent, so the dialog handles it after this click handler has returned.
  PostMessageW(GetDlgHwnd(), WM_APP + 1, static_cast<WPARAM>(comboId), 0);
  if (HWND box = GetDlgItem(GetDlgHwnd(), comboId)) SetFocus(box);
  message->PostRefreshOnce();
  return 1;
}

// ---- the Save button

std::unique_ptr<CCtrlBase> CButton_FavoriteOk_PS::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_FavoriteOk_PS>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

void CButton_FavoriteOk_PS::RefreshFromSetting(CMsgInfo* message) {
  CButton::RefreshFromSetting(message);
  // Disabling comes after the base class's refresh so that the refresh cannot undo it.
  if (HWND button = GetHwnd()) EnableWindow(button, FALSE);
}

}  // namespace Qvpf
