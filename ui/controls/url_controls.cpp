// The web-page dialog's address box and OK button, and the fax page's phone
// book button.
#include "ui/controls/url_controls.h"

#include <algorithm>

#include "ui/host/data_mgr.h"
#include "ui/host/system_ui_info.h"

namespace Qvpf {
namespace {

// Checks a typed web address, keeps the OK button in step with the typing, and opens the fax phone
// book. CEditBox_URL applies its base class's check and then IsWebPageAddress, and has its own
// warning text. CButton_FaxExeTool owns a CFaxPageOwner, which answers the fax proxy from the UI
// information.
constexpr UINT kUrlWarningString = 13750;

// Only the letters of text are lowered, so prefix must be given in lower case; the size test keeps
// std::equal inside text.
bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char16_t a, char16_t b) { return (b >= u'A' && b <= u'Z' ? b - u'A' + u'a' : b) == a; });
}

}  // namespace

bool IsWebPageAddress(const std::u16string& text) {
  if (text.empty()) return true;
  size_t host = 0;
  // Neither scheme is a prefix of the other, so host becomes 7 or 8, or stays 0 without a match.
  for (const std::u16string scheme : {u"http://", u"https://"})
    if (StartsWithNoCase(text, scheme)) host = scheme.size();
  if (host == 0 || host == text.size() || text[host] == u'/') return false;
  return std::none_of(text.begin(), text.end(), [](char16_t c) { return c <= u' ' || c == 0x7F; });
}

std::unique_ptr<CCtrlBase> CEditBox_URL::Make(const CCtrlArgs& args) { return MakeEditBox<CEditBox_URL>(args); }

LRESULT CEditBox_URL::OnChange(CMsgInfo* message) {
  const LRESULT result = CEditBoxSBCS::OnChange(message);
  EnableWhileTyped(*this, "BTN_D075_OK");
  return result;
}

bool CEditBox_URL::IsTextAcceptable(const std::u16string& text) {
  return CEditBoxSBCS::IsTextAcceptable(text) && IsWebPageAddress(text);
}

void CEditBox_URL::ShowInputWarning() {
  std::u16string text;
  GetDataMgr()->LoadResourceString(StringModule(), kUrlWarningString, text);
  MessageBoxW(GetDlgHwnd(), text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

std::unique_ptr<CCtrlBase> CButton_URLOk::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_URLOk>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

bool CFaxPageOwner::GetHelpFile(std::u16string& path) { return m_pUIInfo != nullptr && m_pUIInfo->GetHelpFile(path); }

HANDLE CFaxPageOwner::GetPrinterHandle() { return m_pUIInfo != nullptr ? m_pUIInfo->GetPrinter() : nullptr; }

CButton_FaxExeTool::CButton_FaxExeTool(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name,
                                       std::string pageName)
    : CButton_DOT(info, dataMgr, dialog, std::move(name), std::move(pageName)), m_owner(info) {
  // m_owner is declared before m_pProxy, so it is built first and destroyed last. Without a device
  // model manager there is no proxy.
  if (dataMgr->GetDeviceModelMgr() != nullptr)
    m_pProxy = std::make_unique<CDFaxHandlerProxy>(m_owner, *dataMgr->GetDeviceModelMgr());
}

LRESULT CButton_FaxExeTool::OnCommand(CMsgInfo* message) {
  // Without a proxy the click still gets the plain button handling.
  if (m_pProxy != nullptr) m_pProxy->ShowPhonebook(GetDlgHwnd());
  return CButton_DOT::OnCommand(message);
}

std::unique_ptr<CCtrlBase> CButton_FaxExeTool::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_FaxExeTool>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

}  // namespace Qvpf
