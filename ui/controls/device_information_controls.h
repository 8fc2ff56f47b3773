// The device-information dialog's controls: the button that reads the
// installed options back from the printer, the bidirectional-communication
// buttons that read them when switched on, and the box that shows the
// outcome of the last read.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/radio_buttons.h"

namespace Qvpf {

class CButton_GetprinterInfomation : public CButton {
 public:
  using CButton::CButton;
  // Reads the device, then the button's own click; the page refresh that
  // follows shows the stored outcome.
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Runs a read-back with its outcome recorded over the dialog.
void ReadDeviceInformationInto(CDataMgr* dataMgr, HWND dialog);

class CRadioButtons_Option : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  virtual bool IsButtonChecked(const std::string& controlName) = 0;
  virtual void ReadDeviceInformation() = 0;
};

class CRadioButtons_BiDirectionalCommunication : public CRadioButtons_Option {
 public:
  using CRadioButtons_Option::CRadioButtons_Option;
  // Switched on, the device is read first; the buttons then follow what
  // the read stored before the click is taken.
  LRESULT OnCommand(CMsgInfo* message) override;
  bool IsButtonChecked(const std::string& controlName) override;
  void ReadDeviceInformation() override;
};

class CEdit_ADCResult : public CEditBox {
 public:
  using CEditBox::CEditBox;
  // Each opening starts with an empty outcome.
  void RefreshFromSetting(CMsgInfo* message) override;
  // Readable for every user, whatever their rights.
  DWORD GetExternalDataState(DWORD state) override { return state; }
};

}  // namespace Qvpf
