// The web-page dialog's address box and OK button, and the fax page's
// button to the fax module's phone book.
#pragma once

#include <memory>
#include <string>

#include "framework/jobcontrol/dfax_handler_proxy.h"
#include "ui/controls/button.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/job_owner_controls.h"

namespace Qvpf {

// The page is opened later with the typed address, so only an absolute
// http or https address is taken.
class CEditBox_URL : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;

  // OK follows the text as it is typed.
  LRESULT OnChange(CMsgInfo* message) override;
  bool IsTextAcceptable(const std::u16string& text) override;
  void ShowInputWarning() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// True for an empty text and for "http://" or "https://" (any case)
// followed by a host, without blanks or control characters.
bool IsWebPageAddress(const std::u16string& text);

class CCstHandler_URLOk : public CCstHandler_DimWhileEmpty {
 public:
  using CCstHandler_DimWhileEmpty::CCstHandler_DimWhileEmpty;
  std::string GetRequiredEntry() override { return "SpecifyURL"; }
};

class CButton_URLOk : public CCstWrappedControl<CButton, CCstHandler_URLOk> {
 public:
  using CCstWrappedControl::CCstWrappedControl;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// What the fax module reads of the page: the help file and the printer.
class CFaxPageOwner : public IFaxProxyOwner {
 public:
  explicit CFaxPageOwner(CSystemUIInfo* info) : m_pUIInfo(info) {}
  bool GetHelpFile(std::u16string& path) override;
  HANDLE GetPrinterHandle() override;

 private:
  CSystemUIInfo* m_pUIInfo;
};

// Opens the fax module's phone book, then does what any button does.
class CButton_FaxExeTool : public CButton_DOT {
 public:
  CButton_FaxExeTool(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, std::string pageName);

  LRESULT OnCommand(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  CFaxPageOwner m_owner;
  std::unique_ptr<CDFaxHandlerProxy> m_pProxy;
};

}  // namespace Qvpf
