// Push buttons and the actions their feature names: menus, dialogs, help and
// the defaults of the page or the sheet.
#include "ui/controls/button.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <win/htmlhelp.h>

#include "framework/base/text_convert.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_base.h"
#include "ui/host/dsp_creator.h"
#include "ui/host/menu.h"
#include "ui/host/msg_info.h"
#include "ui/host/system_ui_info.h"
#include "ui/host/ui_command.h"

namespace Qvpf {
namespace {

// The text id that BuildDisplayText sets for a caption ending in the model's string 4; 0 stands
// for no such ending.
constexpr int kSuffixTextId = 4;
constexpr UINT kSummaryIcon = 3045;

// Without UI info the sheet counts as the document sheet, so the default commands still get a
// kind.
DWORD SheetKindOf(const CSystemUIInfo* info) { return info != nullptr ? info->GetSheetKind() : kSheetDocument; }

// Whether a release point lies outside the client rectangle.
bool IsOutside(HWND window, LPARAM point) {
  RECT client{};
  GetClientRect(window, &client);
  // The coordinates are signed. While the button holds the mouse, a release 5 pixels left of it
  // arrives as 0xFFFB, which must read as -5 and not 65531.
  const auto x = static_cast<short>(LOWORD(point));
  const auto y = static_cast<short>(HIWORD(point));
  // The right and bottom edges are exclusive: a client area 75 pixels wide takes x from 0 to 74.
  return x < 0 || y < 0 || x >= client.right || y >= client.bottom;
}

}  // namespace

CButton::CButton(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), 0), m_pageName(std::move(pageName)) {}

std::unique_ptr<CCtrlBase> CButton::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

// Skips a null window, since SetFocus(nullptr) would leave the keyboard without a target.
void CButton::FocusButton() const {
  if (HWND focus = GetFocusWindow()) SetFocus(focus);
}

// Help is handled by keyword before the action is read. Help returns 0 and an unreadable or empty
// action 1, both without posting a refresh.
LRESULT CButton::OnCommand(CMsgInfo* message) {
  if (GetKeyword() == "Help") {
    ShowPageHelp();
    FocusButton();
    return 0;
  }
  std::vector<std::string> action;
  if (GetDataMgr()->GetTextEntryAttributes(GetKeyword(), "*Action:", action) != S_OK || action.empty()) return 1;
  const std::string& word = action.front();
  const std::string target = action.size() > 1 ? action[1] : std::string();
  if (word == "OpenMenu") {
    OpenMenu(target);
    FocusButton();
  } else if (word == "OpenDialog") {
    RunUICommand(target);
    FocusButton();
  } else if (word == "Default") {
    // The focus moves first here, so an edit box that still holds it gets its EN_KILLFOCUS before
    // the defaults change the settings.
    FocusButton();
    ApplyDefaults();
  } else if (word == "DefaultAll") {
    ApplyAllDefaults();
    FocusButton();
  } else {
    FocusButton();
  }
  // Posted whatever the action returned, and also for an action word that matched none of the
  // branches.
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

void CButton::OpenMenu(const std::string& menu) {
  // A name that makes no menu opens nothing.
  ShowMenuBelow(GetUIInfo(), GetDataMgr(), GetDlgHwnd(), menu, GetMenuAnchor());
}

LRESULT CButton::RunUICommand(const std::string& name) {
  // The pointer owns the dialog until Execute has returned; the commands below only borrow it.
  const std::unique_ptr<CDspDlg> made = CDspCreator().CreateOwnedDialog(GetUIInfo(), GetDataMgr(), name, GetDlgHwnd());
  CDspDlg* dialog = made.get();
  if (dialog == nullptr) return 0;
  std::vector<std::string> action;
  // Read again because only the target name is passed in. A property sheet with exactly three
  // words hands the third to its command; every other case runs as a plain dialog.
  if (GetDataMgr()->GetTextEntryAttributes(GetKeyword(), "*Action:", action) != S_OK) return 0;
  // Either command puts every setting back when the dialog is cancelled.
  if (auto* sheet = dynamic_cast<CDspPropSheet*>(dialog); sheet != nullptr && action.size() == 3)
    return static_cast<LRESULT>(CUICmd_OpenPropSheet(sheet, GetDataMgr(), action[2]).Execute());
  return static_cast<LRESULT>(CUICmd_OpenDlg(dialog, GetDataMgr()).Execute());
}

LRESULT CButton::ApplyDefaults() {
  return static_cast<LRESULT>(CUICmd_Default(GetDataMgr(), SheetKindOf(GetUIInfo()), m_pageName).Execute());
}

LRESULT CButton::ApplyAllDefaults() {
  return static_cast<LRESULT>(CUICmd_DefaultAll(GetDataMgr(), SheetKindOf(GetUIInfo())).Execute());
}

void CButton::ShowPageHelp() {
  std::string hotKey;
  // The flag works once: a command that finds it "True" resets it and shows no topic, and the next
  // one opens the help.
  if (GetDataMgr()->GetCurrentOptionA("IsHelpHotKeyDown", hotKey) == S_OK && hotKey == "True") {
    GetDataMgr()->SetCurrentOptionA("IsHelpHotKeyDown", "False");
    FocusButton();
    return;
  }
  std::string topic;
  // The result is not checked; a topic left empty is what stops the help from opening.
  GetDataMgr()->GetLayoutAttrID(topic, "*HelpTopic:", m_pageName);
  std::u16string path;
  if (topic.empty() || GetUIInfo() == nullptr || !GetUIInfo()->GetHelpFile(path)) return;
  path += u"::" + Utf8ToWide(topic);
  HtmlHelpW(GetDesktopWindow(), path.c_str(), HH_DISPLAY_TOPIC, 0);
}

// The caption is rebuilt only when the keyword flag is set, but the state is renewed each time.
// Subclassing does nothing once it has succeeded, so repeating it covers a window that did not
// exist earlier.
void CButton::Update(BYTE flags, bool valueChanged) {
  if ((flags & kUpdateKeyword) != 0) UpdateDisplay(flags, valueChanged);
  UpdateEnableState();
  SubclassButton();
}

std::u16string CButton::BuildDisplayText() {
  // Set before the base class builds the text, and put back to 0 otherwise so that an id from an
  // earlier build does not linger.
  SetTextId(HasOpenAction() && GetKeyword() == "OpenVersions" ? kSuffixTextId : 0);
  return CCtrlBase::BuildDisplayText();
}

// These buttons keep the state they are given; the others go through the base class.
DWORD CButton::GetExternalDataState(DWORD state) {
  if (IsKeywordOneOf(GetKeyword(), {"OK", "Cancel", "Help"}) || HasOpenAction()) return state;
  return CCtrlBase::GetExternalDataState(state);
}

bool CButton::TakesPartInPress() const { return IsKeywordOneOf(GetKeyword(), {"Defaults", "Cancel", "DefaultAll"}); }

LRESULT CButton::WindowProc(CMsgInfo* message) {
  switch (message->GetMessage()) {
    case kMsgPendingEdit: m_pendingEditId = static_cast<int>(static_cast<DWORD>(message->GetLParam())); return 1;
    case WM_LBUTTONDOWN:
      // Must precede the saved procedure: the button takes the focus there, and the edit box
      // losing it has to find the flag already set.
      if (TakesPartInPress()) GetDataMgr()->SetCurrentOptionA("IsDefultCancelBtnDown", "True");
      break;
    case WM_LBUTTONUP:
      if (!TakesPartInPress()) break;
      // Cleared before the saved procedure reports the click, so the click's command and the
      // reposted check both run with the flag down.
      GetDataMgr()->SetCurrentOptionA("IsDefultCancelBtnDown", "False");
      // Released outside, the press is no click: the postponed check runs.
      if (m_pendingEditId != 0 && IsOutside(GetHwnd(), message->GetLParam())) {
        // Posted rather than sent, so the check runs after this release is finished. For edit id
        // 1005 (0x3ED), wParam is 0x020003ED, the notification code above the id.
        PostMessageW(GetDlgHwnd(), WM_COMMAND, MAKEWPARAM(m_pendingEditId, EN_KILLFOCUS), 0);
        m_pendingEditId = 0;
      }
      break;
    default: break;
  }
  return CallSavedProc(message);
}

CButtonSummary::CButtonSummary(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name,
                               std::string pageName, std::string anchorName)
    : CButton(info, dataMgr, dialog, std::move(name), std::move(pageName)), m_anchorName(std::move(anchorName)) {}

std::unique_ptr<CCtrlBase> CButtonSummary::Make(const CCtrlArgs& args) {
  return std::make_unique<CButtonSummary>(args.info, args.dataMgr, args.dialog, args.name, args.windowName,
                                          args.summaryName);
}

// The icon is optional: when a lookup fails the face stays as it was and the refresh still runs.
// LR_SHARED leaves the icon to the system, so nothing here destroys it.
void CButtonSummary::RefreshFromSetting(CMsgInfo* message) {
  std::u16string modules;
  if (GetHwnd() != nullptr && GetDataMgr()->GetDescriptionList("Layout", modules) == S_OK)
    if (HMODULE module = GetDataMgr()->FindResource(modules, kSummaryIcon, RT_GROUP_ICON))
      if (HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(kSummaryIcon), IMAGE_ICON, 0, 0, LR_SHARED))
        SendMessageW(GetHwnd(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  Refresh(message);
}

// OpenMenu calls this through the virtual method. An unresolved name, an invalid_argument
// exception or an item absent from the dialog all fall back to the button, so the menu still has a
// place to open.
HWND CButtonSummary::GetMenuAnchor() const {
  std::u16string module;
  UINT id = 0;
  try {
    if (!GetDataMgr()->GetResource(m_anchorName, "Resource", module, id)) return GetHwnd();
  } catch (const std::invalid_argument&) {
    return GetHwnd();
  }
  HWND anchor = GetDlgItem(GetDlgHwnd(), static_cast<int>(id));
  return anchor != nullptr ? anchor : GetHwnd();
}

std::unique_ptr<CCtrlBase> CButton_DOT::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_DOT>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

std::u16string CButton_DOT::BuildDisplayText() {
  SetTextId(kSuffixTextId);
  // Calls the base class directly, because CButton's version would set the text id again and could
  // drop the ending.
  return CCtrlBase::BuildDisplayText();
}

}  // namespace Qvpf
