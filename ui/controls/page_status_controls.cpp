// The status and link controls of the Paper/Output, Basic and tray pages.
#include "ui/controls/page_status_controls.h"

#include <cstdint>
#include <utility>

#include <win/shellapi.h>
#include <win/winuser.h>

#include "framework/base/text_convert.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "ui/dialogs/dlg_about.h"
#include "ui/host/adc_infomation_control.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// The link state is read again this often.
constexpr UINT_PTR kLinkTimer = 1;
constexpr UINT kLinkPollMilliseconds = 5000;
// The read-back mode that only answers the device's address.
constexpr WORD kAddressOnly = 2;

// These three helpers differ in what they pass on: buttons also take the window name, pictures
// only the common four arguments, and menu entries the menu id.
template <class Control>
std::unique_ptr<CCtrlBase> MakeButton(const CCtrlArgs& args) {
  return std::make_unique<Control>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

template <class Control>
std::unique_ptr<CCtrlBase> MakePicture(const CCtrlArgs& args) {
  return std::make_unique<Control>(args.info, args.dataMgr, args.dialog, args.name);
}

template <class Entry>
std::unique_ptr<CCtrlBase> MakeMenuAction(const CCtrlArgs& args) {
  return std::make_unique<Entry>(args.info, args.dataMgr, args.dialog, args.name, args.menuId);
}

// Adds the check mark to the state it is given, so the bits the base class set stay as they were.
UINT CheckedIf(UINT state, bool checked) { return checked ? state | MF_CHECKED : state; }

}  // namespace

void ApplyLayoutShift(CCtrlBase& control) {
  std::pair<int, int> offset;
  if (!ReadSideTrayOutputLimits(*control.GetDataMgr(), offset)) return;
  // The first offset goes in the low 32 bits and the second in the high 32. Each passes through
  // uint32_t before widening, since the sign bits of a negative first value would otherwise
  // overwrite the second. Offsets 0 and -20 pack to 0xFFFFFFEC00000000.
  const auto packed = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(offset.second)) << 32) |
                                           static_cast<uint32_t>(offset.first));
  // The caption gets the same packed offset as the control, so the two keep their distance. Either
  // window may be missing.
  if (control.GetHwnd() != nullptr) control.OffsetWindow(packed, control.GetHwnd());
  if (control.GetTitleHwnd() != nullptr) control.OffsetWindow(packed, control.GetTitleHwnd());
}

// Both failures, a read that does not succeed and an address that does not pass the check, end in
// an empty string, so callers need to test only for that.
std::u16string DeviceWebPageAddress(HWND page, CDataMgr& dataMgr) {
  CADCInfomationControl readBack(page, &dataMgr);
  std::string address;
  if (!IsAdcSuccess(readBack.ReadDeviceConfiguration(kAddressOnly, address))) return {};
  // The address goes into a URL the desktop opens: anything but a plain
  // host could make it another site's address or a command's argument.
  if (!IsValidDeviceAddress(address)) return {};
  return u"http://" + Utf8ToWide(address) + u"/";
}

void StartStatusToolForUser(CDataMgr& dataMgr) {
  CBidiExe tool;
  if (FindBidiTool(tool, dataMgr)) tool.Run(true);
}

std::unique_ptr<CCtrlBase> CButton_PrinterStatus::Make(const CCtrlArgs& args) {
  return MakeButton<CButton_PrinterStatus>(args);
}

// The keyword alone decides between the tool and the web page. The address is read back at each
// click and not kept, and an empty one opens nothing. Either way the focus returns to the button
// and the base class still handles the command.
LRESULT CButton_PrinterStatus::OnCommand(CMsgInfo* message) {
  if (GetKeyword() == "InvokeBidi") {
    StartStatusToolForUser(*GetDataMgr());
  } else {
    const std::u16string page = DeviceWebPageAddress(GetDlgHwnd(), *GetDataMgr());
    if (!page.empty()) ShellExecuteW(nullptr, u"open", page.c_str(), nullptr, nullptr, SW_SHOW);
  }
  SetFocus(GetHwnd());
  return CButton::OnCommand(message);
}

std::unique_ptr<CCtrlBase> CActionBitmap_Corporation::Make(const CCtrlArgs& args) {
  return MakePicture<CActionBitmap_Corporation>(args);
}

// The picture is refreshed before its size is asked for, so the window follows the bitmap of the
// current setting. Only the size changes: SWP_NOMOVE makes the two zero coordinates meaningless.
void CActionBitmap_Corporation::RefreshFromSetting(CMsgInfo* message) {
  CBitmapCtrl::Refresh(message);
  int width = 0;
  int height = 0;
  GetPictureSize(width, height);
  // A bitmap that cannot be loaded leaves the picture at its layout size.
  if (width > 0 && height > 0 && GetHwnd() != nullptr)
    SetWindowPos(GetHwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

LRESULT CActionBitmap_Corporation::OnClick(CMsgInfo* /*message*/) { return OpenWebSite(*GetDataMgr()); }

std::unique_ptr<CCtrlBase> CActionBitmap_BidiLink::Make(const CCtrlArgs& args) {
  return MakePicture<CActionBitmap_BidiLink>(args);
}

bool CActionBitmap_BidiLink::Init(CToolTip* toolTip) {
  // The holder doubles as the sign that polling is on: WindowProc reads nothing without it, and a
  // second Init does not make another. When communication is not "On" here, no timer starts,
  // m_linkState stays 0 and Refresh keeps the picture hidden.
  if (IsFeatureValue(*GetDataMgr(), "BiDirectionalCommunication", "On") && m_pKey == nullptr) {
    m_pKey = std::make_unique<CBidiKeyHolder>();
    m_pKey->printer = GetDataMgr()->GetPrinter();
    if (GetHwnd() != nullptr) SetTimer(GetHwnd(), kLinkTimer, kLinkPollMilliseconds, nullptr);
  }
  return CActionBitmap::Init(toolTip);
}

LRESULT CActionBitmap_BidiLink::WindowProc(CMsgInfo* message) {
  if (message->GetMessage() == WM_TIMER && m_pKey != nullptr) {
    DWORD state = 0;
    // A failed read counts as 0, so a link that was shown disappears when its value can no longer
    // be read.
    m_linkState = GetPrinterUserDword(m_pKey->printer, m_pKey->subKey, u"BidiLink", state) ? state : 0;
    // The tick only stores the state and posts a request with this control's id to the dialog. The
    // picture changes when Refresh runs, not inside the timer message.
    PostMessageW(GetDlgHwnd(), kMsgRefreshControls, static_cast<WPARAM>(GetResourceId()), 0);
  }
  return CActionBitmap::WindowProc(message);
}

LRESULT CActionBitmap_BidiLink::Refresh(CMsgInfo* message) {
  CActionBitmap::Refresh(message);
  // Set after the base refresh so that the link state has the last word on visibility. Only
  // exactly 1 shows the picture. Before the first tick, about five seconds after Init, the state
  // is still 0 and the picture is hidden.
  SetState(m_linkState == 1 ? kDspStateNormal : kDspStateHidden, GetHwnd());
  return 1;
}

LRESULT CActionBitmap_BidiLink::OnClick(CMsgInfo* /*message*/) {
  StartStatusToolForUser(*GetDataMgr());
  return 1;
}

UINT CMenuAction_TransparencySeparators::GetState() {
  const std::string separators = ReadOptionText(*GetDataMgr(), "SeparatorOptions");
  // Only these two values check the entry; with any other option text it keeps the base state.
  return CheckedIf(CMenuAction::GetState(), separators == "Blank" || separators == "Printed");
}

UINT CMenuAction_MixedSizeSettings::GetState() {
  return CheckedIf(CMenuAction::GetState(), IsFeatureValue(*GetDataMgr(), "EnableMixSizePrint", "True"));
}

UINT CMenuAction_SeparatorsCovers::GetState() {
  CDataMgr& dataMgr = *GetDataMgr();
  // One of the three settings is enough for the check mark.
  const bool any = IsFeatureValue(dataMgr, "AddFrontCover", "On") || IsFeatureValue(dataMgr, "AddBackCover", "On") ||
                   IsFeatureValue(dataMgr, "InsertSeparators", "On");
  return CheckedIf(CMenuAction::GetState(), any);
}

std::unique_ptr<CCtrlBase> CMenuAction_TransparencySeparators::Make(const CCtrlArgs& args) {
  return MakeMenuAction<CMenuAction_TransparencySeparators>(args);
}

std::unique_ptr<CCtrlBase> CMenuAction_MixedSizeSettings::Make(const CCtrlArgs& args) {
  return MakeMenuAction<CMenuAction_MixedSizeSettings>(args);
}

std::unique_ptr<CCtrlBase> CMenuAction_SeparatorsCovers::Make(const CCtrlArgs& args) {
  return MakeMenuAction<CMenuAction_SeparatorsCovers>(args);
}

std::unique_ptr<CCtrlBase> CButton_DefaultPaperOutput::Make(const CCtrlArgs& args) {
  return MakeButton<CButton_DefaultPaperOutput>(args);
}

LRESULT CButton_DefaultPaperOutput::OnCommand(CMsgInfo* message) {
  CDataMgr& dataMgr = *GetDataMgr();
  const std::string pdl = ReadOptionText(dataMgr, "PDLKind");
  // The two tests overlap without being equal. PCL clears the saved entry's name and resets
  // everything, MRQ clears it but resets only the page, PS resets everything and leaves the name,
  // and any other value resets only the page.
  if (pdl == "PCL" || pdl == "MRQ") dataMgr.SetCurrentOptionA("FavoriteCurrentSelName", "");
  if (pdl == "PS" || pdl == "PCL")
    ApplyAllDefaults();
  else
    ApplyDefaults();
  // The refresh is requested after the defaults are applied, so the controls show the new values.
  // A call without a message applies them but requests no refresh here.
  if (message != nullptr) message->PostRefreshOnce();
  return 1;
}

}  // namespace Qvpf
