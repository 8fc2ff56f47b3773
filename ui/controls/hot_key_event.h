// The keyboard filter an edit window runs before its own procedure: F1,
// Alt+D, Alt+H and the page's access keys become the shared flags that the
// help, Cancel and Defaults buttons and the edit boxes' checks read.
#pragma once

#include <win/windows.h>

namespace Qvpf {

class CCtrlBase;
class CDataMgr;
class CMsgInfo;

// The virtual-key code of an access-key character: digits and letters of
// either case, except D and H, which the filter keeps for itself; 0 for
// any other character.
UINT AccessKeyCode(char character);

class CHotKeyEvent {
 public:
  // `focus`: the window that keeps the focus while its input is invalid.
  CHotKeyEvent(CMsgInfo* message, CDataMgr* dataMgr, CCtrlBase* control, HWND focus, HWND dialog)
      : m_pMessage(message), m_pDataMgr(dataMgr), m_pControl(control), m_hFocus(focus), m_hDlg(dialog) {}
  virtual ~CHotKeyEvent() = default;
  // True when the message was handled and goes no further.
  virtual bool OnKey();

 protected:
  bool IsSysKeyDown(UINT key) const;
  bool InputIsValid() const;
  void KeepFocus() const;

 private:
  void OnAccessKey(UINT key) const;

  CMsgInfo* m_pMessage;
  CDataMgr* m_pDataMgr;
  CCtrlBase* m_pControl;
  HWND m_hFocus;
  HWND m_hDlg;
};

// For dialogs whose Alt+D is a Delete button: it keeps the focus in an
// invalid box instead of marking a press.
class CHotKeyEvent_DeleteAction : public CHotKeyEvent {
 public:
  using CHotKeyEvent::CHotKeyEvent;
  bool OnKey() override;
};

}  // namespace Qvpf
