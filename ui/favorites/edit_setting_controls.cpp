// The edit-settings dialog's controls, all over the dialog's working copy of
// the entries.
#include "ui/favorites/edit_setting_controls.h"

#include <win/windows.h>

#include <algorithm>
#include <utility>

#include "framework/base/number_text.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/jobcontrol/device_code_page.h"
#include "ui/controls/decimal_text.h"
#include "ui/favorites/dlg_favorite_save_setting.h"
#include "ui/favorites/favorite_data_cache.h"
#include "ui/favorites/favorite_ui_info.h"
#include "ui/favorites/select_favorite_name.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/tool_tip.h"

namespace Qvpf {

namespace {

// The buffer has one place more than the reported length, for the terminating zero. For "abc" the
// length is 3, the buffer 4, and the resize to the copied count drops the zero. The reported
// length may exceed the real one, so the count that was copied decides. A null window gives an
// empty text.
std::u16string WindowText(HWND window) {
  const int length = window ? GetWindowTextLengthW(window) : 0;
  std::u16string text(static_cast<size_t>(std::max(length, 0)) + 1, u'\0');
  if (window) text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text.substr(0, static_cast<size_t>(std::max(length, 0)));
}

// A negative index is read as 0, the first entry. With no entry at all the answer is true, which
// dims the controls that need an entry to work on.
bool IsPredefinedCurrent(CFavoriteDataCache& cache) {
  const FavoriteCacheEntry* entry = cache.GetEntry(static_cast<size_t>(std::max(cache.GetCurrentIndex(), 0)));
  return entry == nullptr || cache.GetStore().IsDefaultFavorite(entry->name);
}

FavoriteCacheEntry* CurrentEntryOf(CFavoriteDataCache& cache) {
  return cache.GetEntry(static_cast<size_t>(std::max(cache.GetCurrentIndex(), 0)));
}

// The entries a user saved or imported, against the number the store takes.
bool IsUserEntryLimitReached(CDataMgr& dataMgr, CFavoriteDataCache& cache) {
  // The number of options of "SelectFavoriteName" is the limit, and predefined entries do not use
  // it up. With 5 options, 2 predefined and 4 user entries, 4 is below 5 and one more fits. If the
  // options cannot be read or there are none, the limit counts as reached.
  std::vector<std::string> slots;
  if (dataMgr.GetOptionKeywords("SelectFavoriteName", slots) != S_OK || slots.empty()) return true;
  size_t users = 0;
  for (size_t i = 0; i < cache.GetEntryCount(); ++i)
    if (!cache.GetStore().IsDefaultFavorite(cache.GetEntry(i)->name)) ++users;
  return users >= slots.size();
}

}  // namespace

// The cast is not checked at run time, so the context must be a CFavoriteDataCache or null. On
// null the Make functions create no control.
CFavoriteDataCache* FavoriteCacheOf(const CCtrlArgs& args) { return static_cast<CFavoriteDataCache*>(args.context); }

// ---- CCstHandler_EditSetting

DWORD CCstHandler_EditSetting::GetFeatureConstraintLevel(const std::string& feature) {
  // The level comes from the cache alone and the inner handler is not asked; a feature not named
  // below gets 0. With 3 entries, index 0 dims Up and index 2 dims Down, as 2 >= 3 - 1. With a
  // single entry both are dimmed.
  const int current = m_cache.GetCurrentIndex();
  const auto count = static_cast<int>(m_cache.GetEntryCount());
  bool dimmed = false;
  if (feature == "FavoriteNameEdit" || feature == "FavoriteCommentEdit" || feature == "FavoriteDelete" ||
      feature == "OpenFavoriteFileSave")
    dimmed = IsPredefinedCurrent(m_cache);
  else if (feature == "OpenFavoriteFileRead")
    dimmed = IsUserEntryLimitReached(*m_pDataMgr, m_cache);
  else if (feature == "FavoriteUp")
    dimmed = current <= 0;
  else if (feature == "FavoriteDown")
    dimmed = current >= count - 1;
  return dimmed ? static_cast<DWORD>(kCstDimout) : 0;
}

// ---- CListBox_FavoriteList

CListBox_FavoriteList::CListBox_FavoriteList(const CCtrlArgs& args, CFavoriteDataCache& cache)
    : CCtrlBase(args.info, args.dataMgr, args.dialog, args.name, args.textId), m_cache(cache) {}

std::unique_ptr<CCtrlBase> CListBox_FavoriteList::Make(const CCtrlArgs& args) {
  CFavoriteDataCache* cache = FavoriteCacheOf(args);
  return cache ? std::make_unique<CListBox_FavoriteList>(args, *cache) : nullptr;
}

LRESULT CListBox_FavoriteList::Refresh(CMsgInfo* /*message*/) {
  HWND list = GetHwnd();
  if (list == nullptr) return 0;
  std::vector<std::u16string> names;
  m_cache.GetEntryNames(names);
  // The list is compared with the cache first and rebuilt only if the count or a text differs,
  // because a reset would also lose the selection and scroll position.
  bool same = static_cast<size_t>(SendMessageW(list, LB_GETCOUNT, 0, 0)) == names.size();
  for (size_t i = 0; same && i < names.size(); ++i) {
    std::u16string shown(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)), u'\0');
    // The length does not include the terminating zero that LB_GETTEXT writes; it lands on the
    // string's own terminator.
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(shown.data()));
    same = shown == names[i];
  }
  if (!same) {
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const std::u16string& name : names)
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  const int current = m_cache.GetCurrentIndex();
  // An index outside the list falls back to the first row.
  const int wanted = current >= 0 && static_cast<size_t>(current) < names.size() ? current : 0;
  // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not come back through OnCommand and post
  // another refresh.
  if (SendMessageW(list, LB_GETCURSEL, 0, 0) != wanted) SendMessageW(list, LB_SETCURSEL, wanted, 0);
  return 0;
}

LRESULT CListBox_FavoriteList::OnCommand(CMsgInfo* message) {
  if (message == nullptr || HIWORD(message->GetWParam()) != LBN_SELCHANGE) return 0;
  const auto selected = static_cast<int>(SendMessageW(GetHwnd(), LB_GETCURSEL, 0, 0));
  // Without a selection the list box answers -1, and the cache then keeps its current entry. The
  // refresh posted next lets the boxes and buttons show the new one.
  if (selected >= 0) m_cache.SetCurrentIndex(selected);
  message->PostRefreshOnce();
  return 1;
}

LRESULT CListBox_FavoriteList::OnDrawItem(DRAWITEMSTRUCT* item) {
  // An item number of -1 means an empty list, which has no row to draw. The message still counts
  // as handled.
  if (item == nullptr || item->itemID == static_cast<UINT>(-1)) return 1;
  const FavoriteCacheEntry* entry = m_cache.GetEntry(item->itemID);
  if (entry == nullptr) return 1;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  FillRect(item->hDC, &item->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetTextColor(item->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // The icon fits the row, so that no name lies under it.
  const int side = item->rcItem.bottom - item->rcItem.top;
  DrawFavoriteIcon(*GetDataMgr(), m_cache.GetStore(), entry->name, item->hDC, item->rcItem.left, item->rcItem.top,
                   {side, side});
  // The name is drawn over the fill without a background of its own, and the previous mode is put
  // back because the device context belongs to the caller.
  const int mode = SetBkMode(item->hDC, TRANSPARENT);
  RECT place = item->rcItem;
  // The name starts 2 pixels after the square icon: in a row 20 high at left 0, the icon takes 0
  // to 20 and the text begins at 22.
  place.left += side + 2;
  // DT_NOPREFIX shows an ampersand in a name as typed instead of underlining the next letter.
  DrawTextW(item->hDC, entry->name.c_str(), static_cast<int>(entry->name.size()), &place,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(item->hDC, mode);
  return 1;
}

// ---- CEditBox_FavoriteText

CEditBox_FavoriteText::CEditBox_FavoriteText(const CCtrlArgs& args, CFavoriteDataCache& cache)
    : CCtrlBase(args.info, args.dataMgr, args.dialog, args.name, args.textId), m_cache(cache) {}

bool CEditBox_FavoriteText::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  m_pHandler = std::make_unique<CCstHandler_EditSetting>(GetDataMgr()->GetCstHandler(), GetDataMgr(), m_cache);
  if (!CCtrlBase::Init(toolTip)) return false;
  // The keyword must be known before the two limits are read, since TextLimit looks them up under
  // it.
  GetDataMgr()->GetFeature(GetName(), m_keyword);
  m_minLength = TextLimit("*MinLength:");
  m_maxLength = TextLimit("*MaxLength:");
  // This stops typing at the limit, but it counts characters only, so FitsLimits still has to
  // check the bytes. A 0 is not sent because the edit control would take it as its own largest
  // size.
  if (m_maxLength > 0 && GetHwnd()) SendMessageW(GetHwnd(), EM_LIMITTEXT, static_cast<WPARAM>(m_maxLength), 0);
  return true;
}

LRESULT CEditBox_FavoriteText::Refresh(CMsgInfo* /*message*/) {
  FavoriteCacheEntry* entry = CurrentEntryOf(m_cache);
  const bool dimmed = m_pHandler && m_pHandler->GetFeatureConstraintLevel(m_keyword) == kCstDimout;
  SetState(dimmed ? kDspStateDisabled : kDspStateNormal, nullptr);
  // EntryText goes straight through the current entry, so it may be called only when there is one;
  // otherwise the box is emptied.
  const std::u16string text = entry ? EntryText() : std::u16string();
  // Setting an equal text would still move the caret, so the box is written only when it differs.
  if (GetHwnd() && WindowText(GetHwnd()) != text) SetWindowTextW(GetHwnd(), text.c_str());
  return 0;
}

// An attribute that is missing or has no value gives 0, which as a minimum demands nothing.
int CEditBox_FavoriteText::TextLimit(const char* attribute) {
  std::vector<std::string> values;
  if (GetDataMgr()->GetTextEntryAttributes(m_keyword, attribute, values) != S_OK || values.empty()) return 0;
  return static_cast<int>(ParseNumber(values.front()));
}

// The maximum is applied twice, to characters and then to device code-page bytes. With a maximum
// of 10, six characters of two bytes each pass the first test but make 12 bytes and are refused. A
// text that cannot be converted is refused too. An empty text passes the blank check, so only the
// minimum length can refuse it.
bool CEditBox_FavoriteText::FitsLimits(const std::u16string& text, bool blankCheck) {
  const int length = static_cast<int>(text.size());
  if (length < m_minLength || length > m_maxLength) return false;
  const std::optional<std::string> bytes = ToDeviceCodePage(GetDataMgr()->GetDeviceModelMgr(), text);
  if (!bytes || static_cast<int>(bytes->size()) > m_maxLength) return false;
  return !(blankCheck && !text.empty() && IsBlankText(text));
}

void CEditBox_FavoriteText::ShowLengthMessage() {
  CCstMessage_24(GetDataMgr(), FavoriteStringModule(*GetDataMgr()), GetDlgHwnd(), m_keyword).Show();
}

bool CEditBox_FavoriteText::Take(CMsgInfo* message) {
  FavoriteCacheEntry* entry = CurrentEntryOf(m_cache);
  // With no entry, no window or a dimmed box there is nothing to take, and that counts as success
  // so that Validate does not hold up OK.
  if (entry == nullptr || GetHwnd() == nullptr || !IsWindowEnabled(GetHwnd())) return true;
  const std::u16string text = WindowText(GetHwnd());
  // An unchanged text is not put through the checks again.
  if (text == EntryText()) return true;
  // The message box shown by Accept takes the focus from this box, which sends EN_KILLFOCUS while
  // Accept is still running. The flag makes OnCommand ignore it, so the same text is not checked
  // and reported a second time.
  m_bReporting = true;
  const bool accepted = Accept(text);
  m_bReporting = false;
  if (!accepted) {
    SetFocus(GetHwnd());
    return false;
  }
  EntryText() = text;
  // Validate passes no message, so a text taken on OK posts no refresh.
  if (message != nullptr) message->PostRefreshOnce();
  return true;
}

LRESULT CEditBox_FavoriteText::OnCommand(CMsgInfo* message) {
  if (message == nullptr || HIWORD(message->GetWParam()) != EN_KILLFOCUS || m_bReporting) return 0;
  // The result is not needed here, as Take has already brought the focus back after a refusal.
  Take(message);
  return 1;
}

bool CEditBox_FavoriteText::Validate() { return Take(nullptr); }

// ---- CEditBox_SettingName

std::unique_ptr<CCtrlBase> CEditBox_SettingName::Make(const CCtrlArgs& args) {
  CFavoriteDataCache* cache = FavoriteCacheOf(args);
  return cache ? std::make_unique<CEditBox_SettingName>(args, *cache) : nullptr;
}

std::u16string& CEditBox_SettingName::EntryText() { return CurrentEntryOf(Cache())->name; }

bool CEditBox_SettingName::Accept(const std::u16string& text) {
  // A name of unfitting length is replaced by the entry's old one, whereas a name already in use,
  // refused further down, stays in the box for the user to change.
  if (!FitsLimits(text, true)) {
    ShowLengthMessage();
    SetWindowTextW(GetHwnd(), EntryText().c_str());
    return false;
  }
  // Any other entry's name, a predefined one's included.
  const int first = Cache().IndexOfEntry(text);
  // The entry may keep its own name, so a match at the current index is no clash. With A, B and C
  // listed and B current at index 1, typing "C" finds index 2 and is refused. The store is asked
  // as well, which covers a predefined name that the copy does not list.
  if ((Cache().HasEntry(text) && first != Cache().GetCurrentIndex()) || Cache().GetStore().IsDefaultFavorite(text)) {
    CCstMessage_57(GetDataMgr(), FavoriteStringModule(*GetDataMgr()), GetDlgHwnd(), kFavoritesMessageFeature, text)
        .Show();
    return false;
  }
  return true;
}

// ---- CEditBox_CommentEdit

std::unique_ptr<CCtrlBase> CEditBox_CommentEdit::Make(const CCtrlArgs& args) {
  CFavoriteDataCache* cache = FavoriteCacheOf(args);
  return cache ? std::make_unique<CEditBox_CommentEdit>(args, *cache) : nullptr;
}

std::u16string& CEditBox_CommentEdit::EntryText() { return CurrentEntryOf(Cache())->comment; }

// Comments need not be unique and may consist of blanks, so the length is the only test.
bool CEditBox_CommentEdit::Accept(const std::u16string& text) {
  if (FitsLimits(text, false)) return true;
  ShowLengthMessage();
  SetWindowTextW(GetHwnd(), EntryText().c_str());
  return false;
}

// ---- the buttons

CButton_FavoriteEdit::CButton_FavoriteEdit(const CCtrlArgs& args, CFavoriteDataCache& cache)
    : CButton(args.info, args.dataMgr, args.dialog, args.name, args.windowName), m_cache(cache) {}

bool CButton_FavoriteEdit::Init(CToolTip* toolTip) {
  // A button that already has its display info is complete; a second call must not replace the
  // handler that this info was created with.
  if (HasDspInfo()) return true;
  m_pHandler = std::make_unique<CCstHandler_EditSetting>(GetDataMgr()->GetCstHandler(), GetDataMgr(), m_cache);
  std::string keyword;
  if (!GetDataMgr()->GetFeature(GetName(), keyword)) keyword.clear();
  // The display info gets a bare pointer to the handler, which the button itself owns and must
  // keep as long as the info is in use.
  SetDspInfo(CreateDspInfo(GetDataMgr(), keyword, m_pHandler.get()));
  SubclassButton();
  if (toolTip != nullptr && GetHwnd() != nullptr) toolTip->AddTool(GetHwnd());
  // An unavailable button is hidden, and false tells the caller that it is not usable.
  if (IsAvailable()) return true;
  SetState(kDspStateHidden, nullptr);
  return false;
}

std::unique_ptr<CCtrlBase> CButton_FavoriteMove::MakeUp(const CCtrlArgs& args) {
  CFavoriteDataCache* cache = FavoriteCacheOf(args);
  return cache ? std::make_unique<CButton_FavoriteMove>(args, *cache, -1) : nullptr;
}

std::unique_ptr<CCtrlBase> CButton_FavoriteMove::MakeDown(const CCtrlArgs& args) {
  CFavoriteDataCache* cache = FavoriteCacheOf(args);
  return cache ? std::make_unique<CButton_FavoriteMove>(args, *cache, 1) : nullptr;
}

LRESULT CButton_FavoriteMove::OnCommand(CMsgInfo* message) {
  if (message == nullptr || !message->IsButtonClick()) return 0;
  CFavoriteDataCache& cache = Cache();
  const int current = cache.GetCurrentIndex();
  const FavoriteCacheEntry* entry = cache.GetEntry(static_cast<size_t>(std::max(current, 0)));
  // An imported entry whose name is still another's has no place of its own.
  if (entry == nullptr || cache.IndexOfEntry(entry->name) != current) {
    SetFocus(GetHwnd());
    return 1;
  }
  const int target = current + m_step;
  // Down on the last of 3 entries gives target 3, which is outside the list, and Up on the first
  // gives -1; neither moves anything.
  if (target >= 0 && static_cast<size_t>(target) < cache.GetEntryCount()) {
    cache.SwapEntries(static_cast<size_t>(current), static_cast<size_t>(target));
    // The current index follows the moved entry, so repeated clicks carry the same entry further.
    cache.SetCurrentIndex(target);
  }
  message->PostRefreshOnce();
  return 1;
}

void CButton_FavoriteMove::RefreshState() {
  // The focus has to leave before the base class updates the button, because a disabled window
  // that keeps the focus leaves the dialog without keyboard input. A 0 with FALSE asks the dialog
  // for the next control in tab order.
  if (GetHwnd() != nullptr && GetState(nullptr) == kDspStateDisabled && GetFocus() == GetHwnd())
    SendMessageW(GetDlgHwnd(), WM_NEXTDLGCTL, 0, FALSE);
  CButton_FavoriteEdit::RefreshState();
}

std::unique_ptr<CCtrlBase> CButton_FavoriteDelete::Make(const CCtrlArgs& args) {
  CFavoriteDataCache* cache = FavoriteCacheOf(args);
  return cache ? std::make_unique<CButton_FavoriteDelete>(args, *cache) : nullptr;
}

LRESULT CButton_FavoriteDelete::OnCommand(CMsgInfo* message) {
  if (message == nullptr || !message->IsButtonClick()) return 0;
  const FavoriteCacheEntry* entry = CurrentEntryOf(Cache());
  if (entry == nullptr) return 1;
  // The name is copied because the entry belongs to the cache and may be gone when the failure
  // message needs it.
  const std::u16string name = entry->name;
  CCstMessage_36 question(GetDataMgr(), FavoriteStringModule(*GetDataMgr()), GetDlgHwnd());
  // Nothing is deleted unless the question is accepted, and the failure message appears only after
  // an attempted deletion.
  if (IsAccepted(question.ShowWithValues(name)) && !Cache().DeleteCurrentEntry())
    ShowFavoriteStoreFailure(*GetDataMgr(), GetDlgHwnd(), name, true);
  // The refresh is posted whatever the outcome, so the controls show the cache as it now stands.
  message->PostRefreshOnce();
  return 1;
}

}  // namespace Qvpf
