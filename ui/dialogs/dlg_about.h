// The About dialog: the model's name, the driver's version from the
// version resource of the plug-in's own resource module, the
// customisation comment and the copyright lines, with a button that opens
// the maker's web site.
#pragma once

#include <memory>
#include <string>

#include <win/windows.h>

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

class CStaticText_VersionInfo : public CStaticText {
 public:
  CStaticText_VersionInfo(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName,
                          int textId);
  ~CStaticText_VersionInfo() override;

  LRESULT Refresh(CMsgInfo* message) override;
  // The state the display information gives, whatever the user's rights.
  DWORD GetState(HWND window) override;

  const std::u16string& GetText() const { return m_text; }
  const LOGFONTW& GetLogFont() const { return m_font; }

 private:
  std::u16string m_text;
  LOGFONTW m_font{};
  HFONT m_hFont = nullptr;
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
