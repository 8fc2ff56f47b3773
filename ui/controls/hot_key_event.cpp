// The keyboard filter of edit windows that turns help, Cancel, Defaults and
// access keys into the flags the buttons and edit checks read.
#include "ui/controls/hot_key_event.h"

#include <string>

#include <win/winuser.h>

#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

namespace {

bool IsDigitOrLetterKey(WPARAM key) { return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'); }

}  // namespace

UINT AccessKeyCode(char character) {
  if (character >= '0' && character <= '9') return static_cast<UINT>(character);
  if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
  if (character < 'A' || character > 'Z' || character == 'D' || character == 'H') return 0;
  return static_cast<UINT>(character);
}

bool CHotKeyEvent::IsSysKeyDown(UINT key) const {
  return m_pMessage->GetMessage() == WM_SYSKEYDOWN && m_pMessage->GetWParam() == key;
}

bool CHotKeyEvent::InputIsValid() const { return m_pControl->ValidateOnApply(); }

void CHotKeyEvent::KeepFocus() const {
  if (m_hFocus != nullptr) SetFocus(m_hFocus);
}

bool CHotKeyEvent::OnKey() {
  const UINT message = m_pMessage->GetMessage();
  const WPARAM key = m_pMessage->GetWParam();
  if (message == WM_KEYDOWN && key == VK_F1) {
    m_pDataMgr->SetCurrentOptionA("IsHelpHotKeyDown", "True");
    if (InputIsValid()) m_pControl->OnHelpKey(m_pMessage);
    return true;
  }
  if (message == WM_SYSKEYUP && key == 'D') {
    m_pDataMgr->SetCurrentOptionA("IsDefultCancelBtnDown", "False");
    return true;
  }
  if (message != WM_SYSKEYDOWN || !IsDigitOrLetterKey(key)) return false;
  if (key == 'D') {
    // The same mark as a press on Cancel or Defaults: a box left now
    // postpones its check.
    m_pDataMgr->SetCurrentOptionA("IsDefultCancelBtnDown", "True");
  } else if (key == 'H') {
    // The help button's click then only resets the flag.
    if (!InputIsValid()) m_pDataMgr->SetCurrentOptionA("IsHelpHotKeyDown", "True");
  } else {
    OnAccessKey(static_cast<UINT>(key));
  }
  return true;
}

void CHotKeyEvent::OnAccessKey(UINT key) const {
  SendMessageW(m_hDlg, kMsgBuildHotKeyTable, 0, 0);
  std::string table;
  if (m_pDataMgr->GetCurrentOptionA("HotKeyTable", table) != S_OK) return;
  for (char character : table) {
    if (AccessKeyCode(character) != key) continue;
    if (!InputIsValid()) KeepFocus();
    return;
  }
}

bool CHotKeyEvent_DeleteAction::OnKey() {
  if (IsSysKeyDown('D') && !InputIsValid()) {
    KeepFocus();
    return true;
  }
  return CHotKeyEvent::OnKey();
}

}  // namespace Qvpf
