// The status and link controls of the Paper/Output, Basic and tray pages:
// the button to the device's status (its web page, or the device-status
// tool), the logo sized to its bitmap that opens the maker's web site, the
// status-link picture shown while the tool reports a link, the menu
// entries that show a check mark, the page's defaults button, and the move of the controls below the
// finishing area when the device has no finisher.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/button.h"
#include "ui/host/bidi_exe.h"
#include "ui/host/menu_action.h"

namespace Qvpf {

// Moves the control's window (and its caption) up by the amount the model
// gives for a device without finisher; nothing otherwise.
void ApplyLayoutShift(CCtrlBase& control);

// The address of the device's own web server, read back from the device;
// empty when it cannot be read or is no plain host (an IPv4 literal, a
// bracketed IPv6 literal or a host name, with an optional port).
std::u16string DeviceWebPageAddress(HWND page, CDataMgr& dataMgr);

// Starts the device-status tool with " -u"; failures are silent.
void StartStatusToolForUser(CDataMgr& dataMgr);

// "InvokeBidi" starts the device-status tool; any other feature opens the
// device's web page.
class CButton_PrinterStatus : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CActionBitmap_Corporation : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
  // The picture, then the window sized to its bitmap.
  void RefreshFromSetting(CMsgInfo* message) override;
  // Opens the maker's web site the model's strings give (an http or https
  // address only).
  LRESULT OnClick(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Shown while the device-status tool reports a link ("BidiLink" 1 in the
// printer's "Printer Bidi" key), read every five seconds.
class CActionBitmap_BidiLink : public CActionBitmap {
 public:
  using CActionBitmap::CActionBitmap;
  bool Init(CToolTip* toolTip) override;
  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT WindowProc(CMsgInfo* message) override;
  LRESULT OnClick(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CBidiKeyHolder> m_pKey;
  DWORD m_linkState = 0;
};

class CMenuAction_TransparencySeparators : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  UINT GetState() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CMenuAction_MixedSizeSettings : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  UINT GetState() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CMenuAction_SeparatorsCovers : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  UINT GetState() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The defaults of the page (or of the whole sheet under the PCL and
// PostScript flavours); outside PostScript the page no longer shows a
// saved entry as chosen.
class CButton_DefaultPaperOutput : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
