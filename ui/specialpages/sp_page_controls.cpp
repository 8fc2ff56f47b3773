// The page-list box, the OK buttons and the inserts' position choice of the
// Add Inserts and Add Exceptions dialogs.
#include "ui/specialpages/sp_page_controls.h"

#include <cstdlib>

#include "framework/base/text_convert.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/jobcontrol/check_string_code.h"
#include "ui/host/ctr_creator.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/specialpages/page_list.h"
#include "ui/specialpages/sp_list_view_display_info.h"

namespace Qvpf {

namespace {

// Takes a page list from typing to its setting in two stages. OnChange holds the typed text in the
// display info and switches the OK button; CheckHeldText, reached from OnKillFocus or Validate,
// then checks it and either stores it or restores the stored one. The OK button's own refresh
// reads the box directly and combines that with which dialog is open and where inserts go. The
// page box and the position choice each own a constraint handler that dims them while several
// elements are edited, and their display infos are built on it.
constexpr size_t kPagesButtonTextLimit = 512;

// Caption and text of each page-list fault's message.
struct PageListMessage {
  int code;
  UINT caption;
  UINT text;
};
// The first three faults share one message, so the user sees the same text for them. A code that
// is not in this table shows nothing.
constexpr PageListMessage kPageListMessages[] = {
    {1, 4051, 4052}, {2, 4051, 4052}, {3, 4051, 4052}, {4, 4053, 4054}, {5, 4055, 4056},
};

bool SettingIs(CDataMgr& data, const char* feature, const char* value) {
  std::string current;
  return data.GetCurrentOptionA(feature, current) == S_OK && current == value;
}

int FirstNumberOf(CDataMgr& data, const std::string& feature, const char* attribute, int fallback) {
  std::vector<std::string> values;
  // The fallback covers a missing attribute only. One that is present but not a number becomes 0
  // through atoi.
  if (FAILED(data.GetTextEntryAttributes(feature, attribute, values)) || values.empty()) return fallback;
  return std::atoi(values.front().c_str());
}

}  // namespace

// ------------------------------------------------- CCstHandler_InsertOptions

DWORD CCstHandler_InsertOptions::GetFeatureConstraintLevel(const std::string& feature) {
  // The answer is the same for whatever feature is asked about, so each control given this handler
  // is dimmed in multi-edit.
  if (FindSpecialPagesData(GetSpecialPagesRegistry(), 0).IsMultiEdit()) return kCstDimout;
  return CCstHandler_Override::GetFeatureConstraintLevel(feature);
}

// ------------------------------------------------------------ CDspInfo_Pages

bool CDspInfo_Pages::SetKeyword(const std::string& keyword) {
  const bool bound = CDspInfo_Text::SetKeyword(keyword);
  // The limits belong to the keyword, so they are read again at each binding; otherwise a rebound
  // box would check against the previous feature's range.
  m_maxPage = FirstNumberOf(*GetDataMgr(), keyword, "*MaxValue:", 0);
  m_minPage = FirstNumberOf(*GetDataMgr(), keyword, "*MinValue:", 0);
  return bound;
}

// ------------------------------------------------------------ CEditBox_Pages

std::unique_ptr<CCtrlBase> CEditBox_Pages::Make(const CCtrlArgs& args) { return MakeEditBox<CEditBox_Pages>(args); }

bool CEditBox_Pages::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CEditBox::Init(toolTip)) return false;
  // The member owns the handler and the display info receives a bare pointer to it, so the handler
  // is made first and must stay as long as the info uses it.
  m_pHandler = std::make_unique<CCstHandler_InsertOptions>(GetDataMgr()->GetCstHandler());
  SetDspInfo(std::make_unique<CDspInfo_Pages>(GetDataMgr(), m_pHandler.get()));
  return true;
}

int CEditBox_Pages::ParsePageRanges(const std::u16string& text) {
  const CDspInfo* info = GetDspInfo();
  // Without a character checker each text passes this part, and only the page syntax and limits
  // are judged.
  const bool charactersOk = GetCheckStringCode() == nullptr || GetCheckStringCode()->IsValidText(text, true);
  return CheckPageText(WideToUtf8(text), charactersOk, info ? info->GetMinValue() : 0, info ? info->GetMaxValue() : 0);
}

void CEditBox_Pages::ShowPageListError(int code) {
  for (const PageListMessage& m : kPageListMessages)
    if (m.code == code) {
      CCstMessage_90(GetDataMgr(), StringModule(), GetDlgHwnd(), GetKeyword()).ShowWithValues(m.caption, m.text);
      return;
    }
}

LRESULT CEditBox_Pages::OnChange(CMsgInfo* /*message*/) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  std::u16string text = GetText();
  // Only the local copy is cut: with a limit of 5, "1-3,5,7" is held as "1-3,5". A limit of 0 cuts
  // nothing.
  if (info->GetMaxLength() > 0 && text.size() > static_cast<size_t>(info->GetMaxLength()))
    text.resize(static_cast<size_t>(info->GetMaxLength()));
  if (HWND ok = GetDlgItem(GetDlgHwnd(), IDOK)) EnableWindow(ok, text.empty() ? FALSE : TRUE);
  const auto length = static_cast<int>(text.size());
  // Text of a permitted length is only held in the display info here; the setting waits for the
  // check. Text outside the limits is not held, and the last edit is undone in the box.
  if (length >= info->GetMinLength() && length <= info->GetMaxLength()) {
    if (text != info->GetText()) info->SetText(text);
  } else {
    SendMessageW(GetHwnd(), EM_UNDO, 0, 0);
  }
  // Emptying the undo buffer after each change means that a later EM_UNDO takes back only the
  // newest edit, not one already accepted.
  SendMessageW(GetHwnd(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 0;
}

bool CEditBox_Pages::CheckHeldText() {
  CDspInfo* info = GetDspInfo();
  const std::u16string text = info->GetText();
  const int code = ParsePageRanges(text);
  if (code == 0) {
    std::u16string stored;
    GetDataMgr()->GetCurrentOptionW(GetKeyword(), stored);
    // Writing only a different text keeps a mere visit to the box from counting as a change of the
    // setting.
    if (stored != text) GetDataMgr()->SetCurrentOptionW(GetKeyword(), text);
    return true;
  }
  std::u16string stored;
  GetDataMgr()->GetCurrentOptionW(GetKeyword(), stored);
  // The display info gets the stored text before the box does, so a change notice raised by the
  // box finds both equal and holds nothing new. The message comes after that, and the focus
  // returns last, once the message is closed.
  info->SetText(stored);
  SetText(stored);
  ShowPageListError(code);
  KeepFocus();
  return false;
}

LRESULT CEditBox_Pages::OnKillFocus(CMsgInfo* message) {
  // A focus loss while a validation is running does not start a second check. The result is 1
  // whether or not the text passed.
  if (GetDspInfo() == nullptr || !NeedsCheckOnKillFocus(message) || IsValidating()) return 1;
  CheckHeldText();
  return 1;
}

bool CEditBox_Pages::Validate() {
  // A box that is not in the normal state passes unchecked, so the dimmed box of multi-edit does
  // not stop the dialog from closing.
  if (GetDspInfo() == nullptr || GetDspState() != kDspStateNormal) return true;
  GetDspInfo()->SetText(GetText());
  return CheckHeldText();
}

void CEditBox_Pages::RefreshState() {
  CDataMgr& data = *GetDataMgr();
  // Inserts placed "Before" take no page list, so box, display info and setting are emptied
  // together; clearing only some would let an old list come back.
  if (SettingIs(data, "InsertOptions", "Before") && SettingIs(data, "IsOpenAddInsertsDialog", "True")) {
    SetWindowTextW(GetHwnd(), u"");
    if (GetDspInfo() != nullptr) GetDspInfo()->SetText(u"");
    data.SetCurrentOptionW("InsertPages", u"");
  }
  CEditBox::RefreshState();
}

// -------------------------------------------------------- CButton_AddSPPages

std::unique_ptr<CCtrlBase> CButton_AddSPPages::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_AddSPPages>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

void CButton_AddSPPages::RefreshState() {
  CDataMgr& data = *GetDataMgr();
  DWORD state = GetDspState();
  const std::string box = GetName() == "BTN_D036_OK" ? "EDT_D036_InsertPages" : "EDT_D037_ExceptionPages";
  std::u16string module;
  UINT id = 0;
  std::u16string text(kPagesButtonTextLimit, u'\0');
  if (data.GetResource(box, "Resource", module, id)) {
    const int length = GetDlgItemTextW(GetDlgHwnd(), static_cast<int>(id), text.data(), kPagesButtonTextLimit);
    // GetDlgItemTextW returns the length without the terminator, so the resize drops the unused
    // part of the buffer. It returns 0 for an empty box or on failure, and both count as no pages.
    text.resize(static_cast<size_t>(std::max(length, 0)));
  } else {
    text.clear();
  }
  // An empty box blocks OK for exceptions and for inserts placed "After". With "Before" the button
  // keeps its state, since no pages are needed.
  const bool waitsForPages =
      (SettingIs(data, "IsOpenAddInsertsDialog", "True") && SettingIs(data, "InsertOptions", "After")) ||
      SettingIs(data, "IsOpenAddExceptionsDialog", "True");
  if (text.empty() && waitsForPages) state = kDspStateDisabled;
  // These tests come last because they outrank the empty box: an unavailable button is hidden even
  // if it would also be disabled.
  if (!IsAvailable())
    state = kDspStateHidden;
  else if (GetUIInfo() != nullptr && !GetUIInfo()->IsEditable())
    state = kDspStateDisabled;
  SetState(state, nullptr);
}

// --------------------------------------------------- CComboBox_InsertOptions

std::unique_ptr<CCtrlBase> CComboBox_InsertOptions::Make(const CCtrlArgs& args) {
  return std::make_unique<CComboBox_InsertOptions>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CComboBox_InsertOptions::Init(CToolTip* toolTip) {
  if (HasDspInfo()) return true;
  if (!CComboBox::Init(toolTip)) return false;
  CDataMgr& data = *GetDataMgr();
  m_pHandler = std::make_unique<CCstHandler_InsertOptions>(data.GetCstHandler());
  std::string keyword;
  // If the control has no feature, the display info is still created, with an empty keyword.
  if (!data.GetFeature(GetName(), keyword)) keyword.clear();
  SetDspInfo(CreateDspInfo(&data, keyword, m_pHandler.get()));
  return true;
}

}  // namespace Qvpf
