// The device-information dialog's controls that read the installed options
// back from the printer and show how the last read went.
#include "ui/controls/device_information_controls.h"

#include "ui/host/adc_infomation_control.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {

namespace {

constexpr int kBidiOnItem = 30096;

}  // namespace

void ReadDeviceInformationInto(CDataMgr* dataMgr, HWND dialog) {
  CADCInfomationControl reader(dialog, dataMgr);
  std::string address;
  reader.RefreshFromDevice(address);
}

std::unique_ptr<CCtrlBase> CButton_GetprinterInfomation::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_GetprinterInfomation>(args.info, args.dataMgr, args.dialog, args.name,
                                                        args.windowName);
}

LRESULT CButton_GetprinterInfomation::OnCommand(CMsgInfo* message) {
  ReadDeviceInformationInto(GetDataMgr(), GetDlgHwnd());
  // The base click runs after the read, so it already finds the options the read stored. A null
  // message still gets both steps and only loses the page refresh.
  const LRESULT result = CButton::OnCommand(message);
  if (message != nullptr) message->PostRefreshOnce();
  return result;
}

// Asks the dialog's button itself, not the stored setting, which may lag behind the click. A name
// without a resource entry counts as not checked.
bool CRadioButtons_BiDirectionalCommunication::IsButtonChecked(const std::string& controlName) {
  std::u16string module;
  UINT id = 0;
  if (!GetDataMgr()->GetResource(controlName, "Resource", module, id)) return false;
  return IsDlgButtonChecked(GetDlgHwnd(), static_cast<int>(id)) == BST_CHECKED;
}

void CRadioButtons_BiDirectionalCommunication::ReadDeviceInformation() {
  ReadDeviceInformationInto(GetDataMgr(), GetDlgHwnd());
}

LRESULT CRadioButtons_BiDirectionalCommunication::OnCommand(CMsgInfo* message) {
  if (message == nullptr) return CRadioButtons::OnCommand(message);
  // Each message carries the control's id in a different place: the whole wParam, the notification
  // header, or the low word of wParam, whose high word holds the notification code.
  int id = 0;
  switch (message->GetMessage()) {
    case WM_DRAWITEM: id = static_cast<int>(message->GetWParam()); break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(message->GetLParam());
      if (header == nullptr) return CRadioButtons::OnCommand(message);
      id = static_cast<int>(header->idFrom);
      break;
    }
    case WM_COMMAND: id = LOWORD(message->GetWParam()); break;
    default: return CRadioButtons::OnCommand(message);
  }
  if (id == kBidiOnItem && IsButtonChecked("RBN_D038_BiDirectionalCommunication_On")) {
    ReadDeviceInformation();
    // The display info must reload before the buttons are updated; otherwise they would be drawn
    // from the value held before the read.
    if (CDspInfo* info = GetDspInfo()) info->ReadValue();
    UpdateEnableState();
  }
  CRadioButtons::OnCommand(message);
  return 1;
}

void CEdit_ADCResult::RefreshFromSetting(CMsgInfo* message) {
  // The outcome is cleared before the base class refreshes. In the other order the box would show
  // the last read's text until some later refresh.
  GetDataMgr()->SetCurrentOptionA("ADCResult", "");
  CEditBox::RefreshFromSetting(message);
}

}  // namespace Qvpf
