// The About dialog: the model's name, the driver's version from the
// version resource of the plug-in's own resource module, the
// customisation comment and the copyright lines, with a button that opens
// the maker's web site.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/button.h"
#include "ui/controls/static_text.h"
#include "ui/host/dsp_base.h"

namespace Qvpf {

class CDataMgr;
class CSystemUIInfo;

class CDlgAbout : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  // The newer design hides the logo's height reference.
  LRESULT InitControls(CMsgInfo& message) override;
};

// Registers the About dialog's three layouts with the dialog factory.
void RegisterAboutDialogs();

// The product version's two words and the module's copyright line; false
// when the copyright is missing (the words are then 0 or what was read).
bool ReadModuleVersion(CDataMgr& dataMgr, DWORD version[2], std::u16string& copyright);
std::u16string ComposeVersionText(CDataMgr& dataMgr, CSystemUIInfo* info, HWND dialog);
std::u16string BuildVersionComment(CDataMgr& dataMgr);
std::u16string ComposeCopyrightText(CDataMgr& dataMgr);
std::u16string ReadModelName(CDataMgr& dataMgr);
std::string EscapeAmpersands(const std::string& text);
// The core driver's version and copyright line for the PostScript core;
// empty when its configuration module carries no version information.
std::u16string ReadVersionStrings(CDataMgr& dataMgr);
// Black when the logo's "*FontColor:" says "Black", else white.
COLORREF GetLogoFontColor(CDataMgr& dataMgr);

class CStaticText_VersionInfo : public CStaticText {
 public:
  CStaticText_VersionInfo(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName,
                          int textId);
  ~CStaticText_VersionInfo() override;

  LRESULT Refresh(CMsgInfo* message) override;
  // The newer design draws the texts over the logo in its colour.
  LRESULT OnCtlColor(CMsgInfo* message) override;
  // The state the display information gives, whatever the user's rights.
  DWORD GetState(HWND window) override;

  const std::u16string& GetText() const { return m_text; }
  const LOGFONTW& GetLogFont() const { return m_font; }

 private:
  std::u16string m_text;
  LOGFONTW m_font{};
  HFONT m_hFont = nullptr;
};

// The maker's logo: the dialog is fitted to the picture at its first
// refresh, and the customisation comment is painted over it.
class CBitmapCtrl_CorporationLogo : public CBitmapCtrl {
 public:
  CBitmapCtrl_CorporationLogo(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name,
                              std::u16string comment);

  void RefreshFromSetting(CMsgInfo* message) override;
  LRESULT OnPaint() override;

  // The window's rectangle in its parent's client coordinates.
  virtual bool GetChildRectInParent(HWND window, RECT& rect);
  virtual bool MoveItemBy(int id, int dx, int dy);
  virtual bool ScaleItem(int id, float sx, float sy);
  virtual void DrawLogo(HDC dc);

  const std::u16string& GetComment() const { return m_comment; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  // Grows or shrinks the dialog to the logo and moves the items with it.
  void FitDialogToLogo();

  std::u16string m_comment;
  CMemoryBitmap m_logo;
};

class CButton_ExecuteWebSite : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo* message) override;
  DWORD GetExternalDataState(DWORD state) override { return state; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// Opens the model's web address (model text 8311) only when it is an
// absolute http or https address; 1.
LRESULT OpenWebSite(CDataMgr& dataMgr);

}  // namespace Qvpf
