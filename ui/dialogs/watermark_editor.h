// The watermark editor: a modal dialog over the "wm" settings that makes a
// new user watermark or changes one, with its name and text boxes, the
// nine anchors, the font, colour and bitmap choosers and the defaults
// button. Nothing reaches the user's watermark list before OK, and OK
// keeps the dialog open while a rule refuses the result or the list
// cannot store it.
#pragma once

#include <memory>
#include <string>

#include <win/wingdiapi.h>

#include "ui/controls/button.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/radio_buttons.h"
#include "ui/host/dsp_base.h"
#include "ui/minigdi/mini_gdi.h"

namespace Qvpf {

class CWaterMarkList;

inline constexpr int kWatermarkNameItem = 41002;
inline constexpr int kWatermarkBitmapItem = 41011;

class CDlgEditWatermark : public CDspDlg {
 public:
  // Remembers the name the watermark has now in "wmOldName" and marks the
  // dialog open.
  CDlgEditWatermark(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, const std::string& name);

  // A new watermark starts from the dialog's defaults with the default
  // name and text.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  void OnOK() override;

  static std::unique_ptr<CDspBasic> Make(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable,
                                         const std::string& name);

 private:
  // The checks of OK before anything is written; false when one refused.
  bool AcceptName(const std::u16string& name);
  // What the chosen kind does not use goes back to its neutral value.
  void ClearUnusedFields();
  void FocusItem(int id);

  CWaterMarkList& m_list;
};

// The name and the text boxes: every character is taken, a text that is
// blank or too long is refused with message 96 and the last accepted one
// comes back. The preview follows the typing.
class CEditBox_WmName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;

  LRESULT OnChange(CMsgInfo* message) override;
  bool IsValueInRange(const std::u16string& text) override;
  bool IsTextAcceptable(const std::u16string& /*text*/) override { return true; }
  void ShowInputWarning() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// A new anchor starts without offsets.
class CRadioButtons_WmPosition : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  LRESULT OnCommand(CMsgInfo* message) override;
};

// A button that runs its chooser and then refreshes the dialog once.
class CButton_OpenChooser : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo* message) override;
  virtual void OnClick() = 0;
};

// The font dialog within the sizes "wmLogfont" allows; the font is stored
// with its height and width in points.
class CButton_OpenStampFont : public CButton_OpenChooser {
 public:
  using CButton_OpenChooser::CButton_OpenChooser;

  void OnClick() override;
  // "wmLogfont" with its sizes in the screen's pixels.
  virtual bool GetLogFont(LOGFONTW& font);
  virtual void SetLogFont(const LOGFONTW& font);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  GDIInfo m_screen;
};

class CButton_OpenStampColor : public CButton_OpenChooser {
 public:
  using CButton_OpenChooser::CButton_OpenChooser;
  void OnClick() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// A bitmap file that the watermark's loader reads becomes "wmBitmap"; the
// click that closes the file dialog starts no drag in the preview.
class CButton_OpenSelectBitmap : public CButton_OpenChooser {
 public:
  using CButton_OpenChooser::CButton_OpenChooser;
  LRESULT OnCommand(CMsgInfo* message) override;
  void OnClick() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// A new or user watermark goes back to the dialog's defaults; a changed
// predefined one to its definition.
class CButton_DefaultWatermark : public CButton {
 public:
  using CButton::CButton;
  LRESULT ApplyDefaults() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
