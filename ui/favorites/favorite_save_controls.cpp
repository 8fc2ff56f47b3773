// The save dialog's name and comment boxes.
#include "ui/favorites/favorite_save_controls.h"

#include <win/windows.h>

#include "framework/constraints/cst_message_kinds.h"
#include "framework/jobcontrol/check_string_code.h"
#include "ui/favorites/favorite_ui_info.h"
#include "ui/favorites/ui_cmd_favorite.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

// ---- CDspInfo_SaveSettings_EditComboBox

bool CDspInfo_SaveSettings_EditComboBox::SetKeyword(const std::string& keyword) {
  // A keyword the base class refuses leaves options and text untouched. Otherwise the old options
  // go first, so setting a keyword twice does not list the names twice.
  if (!CDspInfo_SelectText::SetKeyword(keyword)) return false;
  ClearOptions();
  FillOptions();
  SetText({});
  return true;
}

bool CDspInfo_SaveSettings_EditComboBox::UpdateOptions() {
  FavoriteNames names;
  CUICmd_Favorite(GetDataMgr()).GetUserFavoriteNames(names);
  bool same = static_cast<int>(names.size()) == GetOptionCount();
  for (int index = 0; same && index < GetOptionCount(); ++index)
    same = GetOptionDisplayName(index) == names[static_cast<size_t>(index)];
  if (same) return false;
  ClearOptions();
  FillOptions();
  return true;
}

void CDspInfo_SaveSettings_EditComboBox::FillOptions() {
  FavoriteNames names;
  CUICmd_Favorite(GetDataMgr()).GetUserFavoriteNames(names);
  for (auto name = names.rbegin(); name != names.rend(); ++name) AddOption({}, *name, kDspStateNormal);
}

// ---- CEditComboBox_Favoriate_PCLMRQ

std::unique_ptr<CCtrlBase> CEditComboBox_Favoriate_PCLMRQ::Make(const CCtrlArgs& args) {
  return std::make_unique<CEditComboBox_Favoriate_PCLMRQ>(args.info, args.dataMgr, args.dialog, args.name);
}

CEditComboBox_Favoriate_PCLMRQ::~CEditComboBox_Favoriate_PCLMRQ() = default;

bool CEditComboBox_Favoriate_PCLMRQ::Init(CToolTip* toolTip) {
  // A display info already present means the box was set up before, and a second one would drop
  // its text and options.
  if (HasDspInfo()) return true;
  SetDspInfo(std::make_unique<CDspInfo_SaveSettings_EditComboBox>(GetDataMgr()));
  SetToolTip(toolTip);
  if (IsAvailable()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

void CEditComboBox_Favoriate_PCLMRQ::FocusBox() {
  // A combo box with an edit field takes the focus there; otherwise the box itself gets it.
  if (HWND edit = GetEditHwnd() ? GetEditHwnd() : GetHwnd()) SetFocus(edit);
}

int CEditComboBox_Favoriate_PCLMRQ::GetMaxNameLength() { return GetDspInfo() ? GetDspInfo()->GetMaxLength() : 0; }

int CEditComboBox_Favoriate_PCLMRQ::GetMinNameLength() { return GetDspInfo() ? GetDspInfo()->GetMinLength() : 0; }

// Three checks run in turn: the name rules, the default entries' names and the room left in the
// store. The first to fail shows its message and returns the focus, and nothing is stored until
// the name has passed them all.
bool CEditComboBox_Favoriate_PCLMRQ::Validate() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr || info->GetState() != kDspStateNormal) return true;
  const std::u16string text = GetEditText();
  CDataMgr* dataMgr = GetDataMgr();
  const std::u16string module = FavoriteStringModule(*dataMgr);
  if (!IsNameAcceptable(text, true)) {
    SetFlags(GetFlags() | kFlagReporting);
    CCstMessage_24(dataMgr, module, GetDlgHwnd(), GetKeyword()).Show();
    FocusBox();
    // Just this refusal replaces the text; the two below leave it in the box for the user to
    // change. The reporting flag covers the message, the focus change and this write.
    SetEditText(m_lastAccepted);
    SetFlags(GetFlags() & static_cast<BYTE>(~kFlagReporting));
    return false;
  }
  CUICmd_Favorite store(dataMgr);
  if (store.IsDefaultFavorite(text)) {
    CCstMessage_57(dataMgr, module, GetDlgHwnd(), kFavoritesMessageFeature, text).Show();
    FocusBox();
    return false;
  }
  FavoriteNames names;
  store.GetUserFavoriteNames(names);
  std::vector<std::string> slots;
  // The number of options is the number of names that fit: with 20 options and 20 saved names, a
  // new name is refused. If the options cannot be read the limit is 0, and just names already
  // saved pass.
  if (dataMgr->GetOptionKeywords("SelectFavoriteName", slots) != S_OK) slots.clear();
  // A name already saved may always be saved again.
  if (names.size() >= slots.size() && !store.FavoriteExists(text)) {
    CCstMessage_29(dataMgr, module, GetDlgHwnd(), kFavoritesMessageFeature, static_cast<LONG>(slots.size())).Show();
    FocusBox();
    return false;
  }
  // A name accepted with OK is kept as leaving the box would keep it.
  info->SetText(text);
  info->StoreValue();
  m_lastAccepted = text;
  return true;
}

void CEditComboBox_Favoriate_PCLMRQ::RefreshFromSetting(CMsgInfo* message) {
  CEditComboBox_Favorite::RefreshFromSetting(message);
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  std::u16string selected;
  if (GetDataMgr()->GetCurrentOptionW("FavoriteCurrentSelName", selected) != S_OK) selected.clear();
  // Validate refuses a default entry's name, so the box opens empty instead of offering one.
  if (CUICmd_Favorite(GetDataMgr()).IsDefaultFavorite(selected)) selected.clear();
  info->SetText(selected);
  info->StoreValue();
  // The opening name counts as accepted, so a refused name has something to return to before
  // anything else was accepted.
  m_lastAccepted = selected;
  SetEditText(selected);
}

void CEditComboBox_Favoriate_PCLMRQ::UpdateDisplay(BYTE flags, bool valueChanged) {
  // A keyword update just prepares the edit field; the base class's display update is skipped for
  // it.
  if ((flags & kUpdateKeyword) == 0) {
    CEditComboBox_Favorite::UpdateDisplay(flags, valueChanged);
    return;
  }
  PrepareNameEdit(GetKeyword());
}

LRESULT CEditComboBox_Favoriate_PCLMRQ::OnSelChange(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  const auto position = static_cast<int>(SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0));
  // The range test also catches the -1 that CB_GETCURSEL gives for no selection. The position is
  // used directly as an option index, so the list's items must stand in the options' order.
  if (info != nullptr && position >= 0 && position < info->GetOptionCount()) {
    info->SetSelectedIndex(position);
    info->SetText(info->GetOptionDisplayName(position));
    info->StoreValue();
    m_lastAccepted = info->GetText();
  }
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

LRESULT CEditComboBox_Favoriate_PCLMRQ::OnEditUpdate(CMsgInfo* /*message*/) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text = GetEditText();
  // The display info follows the typing, cut text included, because leaving the box reads the name
  // from there. It is not stored yet; that waits for OnEditKillFocus or Validate.
  info->SetText(text);
  if (TruncateName(text)) {
    info->SetText(text);
    SetEditText(text);
  }
  return 1;
}

LRESULT CEditComboBox_Favoriate_PCLMRQ::OnEditKillFocus(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr || !NeedsCheckOnKillFocus(message)) return 1;
  // OK checks the name itself: one message, not one for leaving the box too.
  if (HWND focus = GetFocus(); focus != nullptr && focus == GetDlgItem(GetDlgHwnd(), IDOK)) return 1;
  const std::u16string text = info->GetText();
  HWND edit = GetEditHwnd();
  // An empty name may be left in the box without a message; it is stored like an accepted one.
  if (!text.empty() && !IsNameAcceptable(text, false)) {
    CCstMessage_24(GetDataMgr(), FavoriteStringModule(*GetDataMgr()), GetDlgHwnd(), GetKeyword()).Show();
    // Undo takes back the last edit, so the rest of the text survives where Validate would put
    // back the last accepted name.
    if (edit != nullptr) SendMessageW(edit, EM_UNDO, 0, 0);
    FocusBox();
  } else if (info->StoreValue()) {
    message->PostRefreshOnce();
    m_lastAccepted = text;
  }
  // Emptying the undo buffer keeps a later refusal from undoing edits made before this point.
  if (edit != nullptr) SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

// ---- CEditBox_CommentSave

std::unique_ptr<CCtrlBase> CEditBox_CommentSave::Make(const CCtrlArgs& args) {
  return MakeEditBox<CEditBox_CommentSave>(args);
}

// The selected entry's comment has to be in "FavoriteCommentSave" before the base class refreshes
// the box. An entry without a readable comment empties it, while with no entry selected the
// current comment is kept.
void CEditBox_CommentSave::RefreshFromSetting(CMsgInfo* message) {
  std::u16string selected;
  if (GetDataMgr()->GetCurrentOptionW("FavoriteCurrentSelName", selected) == S_OK && !selected.empty()) {
    std::u16string comment;
    if (!CUICmd_Favorite(GetDataMgr()).GetFavoriteComment(selected, comment)) comment.clear();
    GetDataMgr()->SetCurrentOptionW("FavoriteCommentSave", comment);
  }
  CEditBoxMBCS::RefreshFromSetting(message);
}

}  // namespace Qvpf
