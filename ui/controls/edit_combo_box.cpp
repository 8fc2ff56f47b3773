// Combo boxes whose value may be picked or typed, with the check of what was
// typed when the field is left.
#include "ui/controls/edit_combo_box.h"

#include <algorithm>

#include <win/windows.h>

#include "framework/jobcontrol/check_string_code.h"
#include "framework/jobcontrol/device_code_page.h"
#include "framework/model/display_text.h"
#include "ui/controls/decimal_text.h"
#include "ui/controls/hot_key_event.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

namespace {

// The items whose focus takes nothing typed: the dialog's Cancel and the
// two buttons that cancel a saved-settings dialog.
constexpr int kNoCheckFocusItems[] = {IDCANCEL, 3110, 3033};

// A null message, or one other than WM_COMMAND, yields 0. None of the CBN_ codes tested below is
// 0, so such a message takes the default branch of the switches.
WORD NotificationOf(const CMsgInfo* message) {
  return message != nullptr && message->GetMessage() == WM_COMMAND ? HIWORD(message->GetWParam()) : 0;
}

BOOL CALLBACK KeepFirstEditChild(HWND child, LPARAM found) {
  WCHAR name[16] = {};
  GetClassNameW(child, name, 16);
  // A class name longer than the buffer arrives cut to 15 characters, which still cannot equal
  // "Edit". Returning FALSE after a match ends the enumeration, so the first edit child is kept.
  if (std::u16string_view(name) != u"Edit") return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

}  // namespace

CEditComboBox::CEditComboBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CComboBox(info, dataMgr, dialog, std::move(name)) {}

// The edit field gets its own procedure back from the subclass base.
CEditComboBox::~CEditComboBox() = default;

std::unique_ptr<CCtrlBase> CEditComboBox::Make(const CCtrlArgs& args) {
  return std::make_unique<CEditComboBox>(args.info, args.dataMgr, args.dialog, args.name);
}

// While this bit is set, NeedsCheckOnKillFocus asks for no check when the focus moves to another
// control of the dialog. RefreshFromSetting clears it again.
void CEditComboBox::Commit() { m_flags |= kFlagCommitted; }

void CEditComboBox::RefreshFromSetting(CMsgInfo* message) {
  m_flags &= static_cast<BYTE>(~(kFlagReporting | kFlagCommitted));
  CComboBox::RefreshFromSetting(message);
}

LRESULT CEditComboBox::Refresh(CMsgInfo* message) {
  const LRESULT result = CCtrlBase::Refresh(message);
  // This may run on every refresh: SubclassEdit returns at once when the edit field is already
  // taken over, and looks again if an earlier call found none.
  SubclassEdit();
  return result;
}

LRESULT CEditComboBox::OnCommand(CMsgInfo* message) {
  switch (NotificationOf(message)) {
    case CBN_KILLFOCUS: return OnEditKillFocus(message);
    case CBN_EDITUPDATE: return OnEditUpdate(message);
    default: return CComboBox::OnCommand(message);
  }
}

void CEditComboBox::Update(BYTE flags, bool valueChanged) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  HWND box = GetHwnd();
  if ((flags & (kUpdateKeyword | kUpdateOptionStates)) != 0) {
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (int index = 0; index < info->GetOptionCount(); ++index) {
      // A hidden option gets no list entry, so list positions can lag behind option indexes: with
      // option 1 of 0 to 2 hidden, option 2 sits at position 1. CB_SETCURSEL takes a position,
      // hence PositionOfOption below.
      if (info->GetOptionState(index) == kDspStateHidden) continue;
      const std::u16string text = NormalizeText(info->GetOptionDisplayName(index));
      SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
  }
  // A typed value matches no option: the index is then the option count.
  if ((flags != 0 || valueChanged) && info->GetSelectedIndex() < info->GetOptionCount())
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(PositionOfOption(info->GetSelectedIndex())), 0);
  // CB_RESETCONTENT empties the edit field and CB_SETCURSEL fills it with the list entry's text,
  // so UpdateEnableState must follow both to put the held text there. UpdateDisplay goes first
  // because CEditComboBox_FontSize renews in it the separator that NormalizeText needs.
  UpdateDisplay(flags, valueChanged);
  UpdateEnableState();
  ApplyExtendedStyle();
}

void CEditComboBox::UpdateEnableState() {
  // This replaces whatever is in the edit field, so text that was typed but not yet taken into the
  // display information is lost here.
  if (const CDspInfo* info = GetDspInfo()) SetEditText(NormalizeText(info->GetText()));
  RefreshState();
}

void CEditComboBox::SetEditText(const std::u16string& text) {
  SetDlgItemTextW(GetDlgHwnd(), GetResourceId(), text.c_str());
  // CB_SETEDITSEL packs both ends of the selection into 16-bit words. The cap keeps a long text
  // from wrapping or turning negative: 40,000 characters give 32,767.
  const auto end = static_cast<WORD>(std::min<size_t>(text.size(), 0x7FFF));
  SendMessageW(GetHwnd(), CB_SETEDITSEL, 0, MAKELPARAM(end, end));
}

std::u16string CEditComboBox::GetEditText() {
  const auto length = static_cast<int>(SendMessageW(GetHwnd(), WM_GETTEXTLENGTH, 0, 0));
  if (length <= 0) return {};
  // The extra character is room for the terminating null that GetDlgItemTextW writes; the resize
  // below drops it again.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const UINT copied = GetDlgItemTextW(GetDlgHwnd(), GetResourceId(), text.data(), length + 1);
  text.resize(std::min<size_t>(copied, static_cast<size_t>(length)));
  return text;
}

bool CEditComboBox::NeedsCheckOnKillFocus(CMsgInfo* message) {
  if (message == nullptr) return false;
  if (NotificationOf(message) != CBN_KILLFOCUS) return true;
  HWND focus = GetFocus();
  // GetFocus returns null when the focus is in no window of this thread, for instance after a
  // switch to another program. Testing it first also matters below, where GetDlgItem returns null
  // for an item the dialog lacks and would otherwise match.
  if (focus == nullptr) return true;
  const bool cancels = std::any_of(std::begin(kNoCheckFocusItems), std::end(kNoCheckFocusItems),
                                   [&](int item) { return GetDlgItem(GetDlgHwnd(), item) == focus; });
  return !cancels && m_flags == 0;
}

void CEditComboBox::SubclassEdit() {
  if (IsSubclassed() || GetHwnd() == nullptr) return;
  HWND edit = nullptr;
  EnumChildWindows(GetHwnd(), &KeepFirstEditChild, reinterpret_cast<LPARAM>(&edit));
  // Without an edit field the box goes without the key filter.
  if (edit == nullptr) return;
  // The handle is kept before the window is subclassed, because WindowProc passes m_hEdit on from
  // the first message it receives.
  m_hEdit = edit;
  SubclassWindow(edit);
}

LRESULT CEditComboBox::WindowProc(CMsgInfo* message) {
  if (CHotKeyEvent(message, GetDataMgr(), this, m_hEdit, GetDlgHwnd()).OnKey()) return 0;
  return CallSavedProc(message);
}

// ---- CEditComboBox_Favorite

CEditComboBox_Favorite::~CEditComboBox_Favorite() = default;

LRESULT CEditComboBox_Favorite::OnCommand(CMsgInfo* message) {
  LRESULT result = 0;
  switch (NotificationOf(message)) {
    case CBN_EDITUPDATE: result = OnEditUpdate(message); break;
    case CBN_CLOSEUP: result = OnCloseUp(message); break;
    case CBN_SELENDOK:
      result = OnSelChange(message);
      // Set only after OnSelChange has run, and kept until the next edit update, close-up or
      // cancelled selection. Notifications that go to the base class leave it as it is.
      m_selectionMade = true;
      return result;
    case CBN_SELENDCANCEL: break;
    default: return CEditComboBox::OnCommand(message);
  }
  // Cleared after the handlers have run, since OnCloseUp reads it to tell a pick from a plain
  // closing of the list.
  m_selectionMade = false;
  return result;
}

LRESULT CEditComboBox_Favorite::OnCloseUp(CMsgInfo* message) {
  return m_selectionMade ? Refresh(message) : OnEditUpdate(message);
}

// The length here counts UTF-16 units, while FitsDeviceCodePage limits the bytes. With a maximum
// of 16, ten characters of two bytes each pass the first limit but fail the second with 20 bytes.
bool CEditComboBox_Favorite::IsNameAcceptable(const std::u16string& text, bool blankCheck) {
  const auto length = static_cast<int>(text.size());
  if (!FitsDeviceCodePage(text) || length < GetMinNameLength() || length > GetMaxNameLength()) return false;
  return !(blankCheck && IsBlankText(text));
}

bool CEditComboBox_Favorite::FitsDeviceCodePage(const std::u16string& text) {
  // Until PrepareNameEdit has created the checker, the character rules are skipped and only the
  // conversion and the byte length decide.
  if (m_pCheckStringCode != nullptr && !m_pCheckStringCode->IsValidText(text, false)) return false;
  const std::optional<std::string> bytes = ToDeviceCodePage(GetDataMgr()->GetDeviceModelMgr(), text);
  return bytes && static_cast<int>(bytes->size()) <= GetMaxNameLength();
}

void CEditComboBox_Favorite::PrepareNameEdit(const std::string& keyword) {
  UpdateTitle();
  // CB_LIMITTEXT counts characters, not bytes, so a name within this limit can still be too long
  // for the device and needs the byte check as well.
  SendMessageW(GetHwnd(), CB_LIMITTEXT, static_cast<WPARAM>(std::max(GetMaxNameLength(), 0)), 0);
  m_pCheckStringCode = std::make_unique<CCheckStringCode>(GetDataMgr()->GetDeviceModelMgr(), keyword);
}

bool CEditComboBox_Favorite::TruncateName(std::u16string& text) {
  const UINT codePage = GetDescriptionCodePage(GetDataMgr()->GetDeviceModelMgr());
  // A negative maximum must become 0 before the cast: -1 would turn into the largest unsigned
  // number and nothing would be cut.
  return TruncateToMultiByteLength(text, codePage, static_cast<unsigned>(std::max(GetMaxNameLength(), 0)));
}

}  // namespace Qvpf
