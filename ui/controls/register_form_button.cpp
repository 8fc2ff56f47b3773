// The Watermark/Form page's buttons for registering a form overlay and for
// the secure-marking settings.
#include "ui/controls/register_form_button.h"

#include <win/commdlg.h>
#include <win/shobjidl.h>

#include "framework/base/system_queries.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/model/device_model_mgr.h"
#include "ui/controls/form_file_controls.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/dialogs/form_registration.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {
namespace {

// Lets the user pick a form file, sends it through a command and, after a confirmation, stores the
// form's name as FormOverlayName; a second button opens the secure-marking settings. The file
// dialog carries its own OK label, set directly on the shell dialog, while the classic dialog
// needs a hook that finds the dialog object through the record's custom data. Both buttons react
// to clicks only, and post a refresh only once a form has been taken over or the settings call has
// answered 1.
constexpr UINT kOkLabelId = 23083;

// A null manager and a missing string both give an empty text, which the callers take as a sign to
// leave the system's label alone.
std::u16string ModelString(CDataMgr* dataMgr, UINT id) {
  std::u16string text;
  if (dataMgr == nullptr || !dataMgr->GetModelResourceString(id, text)) text.clear();
  return text;
}

// The form could not be sent: the user hears of it, and nothing changed.
using CCstMessage_FormNotSent = CCstValueMessage<CstBoxSpec{23086, 23087, kCstStyleWarning, {kInsertValue}}>;

}  // namespace

// ------------------------------------------------------------ the dialog

std::u16string CCommOpenFileDlg_SubmitForm::OkLabel() const { return ModelString(GetDataMgr(), kOkLabelId); }

// The base class prepares the dialog first. A missing label still counts as success, but a label
// the dialog refuses makes the preparation fail.
bool CCommOpenFileDlg_SubmitForm::PrepareShellDialog(IFileDialog* dialog) {
  if (!CCommOpenFileDlg::PrepareShellDialog(dialog)) return false;
  const std::u16string label = OkLabel();
  return label.empty() || SUCCEEDED(dialog->SetOkButtonLabel(label.c_str()));
}

// The base class fills the record first, so the flags here are added to its own. The record keeps
// a bare pointer to this object, which must therefore live until the dialog closes; ChooseFormFile
// does so by holding it on the stack across Run.
bool CCommOpenFileDlg_SubmitForm::PrepareClassicDialog(CClassicDialogBlock& block, OPENFILENAMEW& record) {
  if (!CCommOpenFileDlg::PrepareClassicDialog(block, record)) return false;
  record.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
  record.lCustData = reinterpret_cast<LPARAM>(this);
  record.lpfnHook = &SubmitFormDialogHook;
  return true;
}

UINT_PTR CALLBACK SubmitFormDialogHook(HWND window, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
  if (message == WM_INITDIALOG && lParam != 0) {
    // Only the initialisation message brings the record, so the object's pointer is stored in the
    // window for the later notification.
    SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<const OPENFILENAMEW*>(lParam)->lCustData);
    return 0;
  }
  if (message != WM_NOTIFY || lParam == 0 || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE) return 0;
  const auto* dialog = reinterpret_cast<const CCommOpenFileDlg_SubmitForm*>(GetWindowLongPtrW(window, DWLP_USER));
  // The stored pointer is null if no initialisation message has left one.
  if (dialog == nullptr) return 0;
  const std::u16string label = dialog->OkLabel();
  // With OFN_EXPLORER the hook receives a child window of the real dialog; the OK button belongs
  // to the parent.
  if (!label.empty()) SetDlgItemTextW(GetParent(window), IDOK, label.c_str());
  return 0;
}

// ------------------------------------------------------------ registration

std::unique_ptr<CCtrlBase> CButton_OpenRegisterForm::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_OpenRegisterForm>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

// Returns false and leaves path untouched when the dialog is not completed.
bool CButton_OpenRegisterForm::ChooseFormFile(std::u16string& path, std::u16string& fileName) {
  CDataMgr& dataMgr = *GetDataMgr();
  CCommOpenFileDlg_SubmitForm dialog(GetHwnd(), &dataMgr);
  PrepareFormFileDialog(dialog, dataMgr, OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
  std::u16string chosenFolder;
  if (!dialog.Run(chosenFolder, fileName)) return false;
  // No separator is inserted, so the join relies on Run giving a folder that ends in one.
  path = chosenFolder + fileName;
  return true;
}

// Runs in a fixed order: choose, send, confirm, store. A send that answers 0 ends it, with a
// message unless the user cancelled the command, since a cancel needs no explanation.
LRESULT CButton_OpenRegisterForm::OnCommand(CMsgInfo* message) {
  if (message == nullptr || !message->IsButtonClick()) return 0;
  std::u16string path;
  std::u16string fileName;
  if (!ChooseFormFile(path, fileName)) return 0;
  CDataMgr& dataMgr = *GetDataMgr();
  auto command = std::make_unique<CUICmd_RegisterForm>(&dataMgr, GetDlgHwnd(), path);
  if (command->Execute() == 0) {
    if (!command->WasCancelled())
      CCstMessage_FormNotSent(&dataMgr, StringModuleOf(dataMgr), GetDlgHwnd()).ShowWithValues(fileName);
    return 0;
  }
  // The form has been sent by now; any answer but OK just leaves the overlay setting as it was.
  if (CCstMessage_Completed(&dataMgr, StringModuleOf(dataMgr), GetDlgHwnd()).ShowWithValues(fileName) != IDOK) return 0;
  dataMgr.SetCurrentOptionW("FormOverlayName", FormNameOfFile(fileName));
  message->PostRefreshOnce();
  return 0;
}

// ------------------------------------------------------------ secure marking

CButton_OpenSealwiseSettings::CButton_OpenSealwiseSettings(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog,
                                                           std::string name, std::string pageName)
    : CButton(info, dataMgr, dialog, std::move(name), std::move(pageName)) {
  // The cast gives null if the device model manager is of another type, and the handler is then
  // built with that null.
  auto* manager = dynamic_cast<CDeviceModelMgr*>(dataMgr->GetDeviceModelMgr());
  m_pSlwHandler = std::make_unique<CSlwHandler>(dataMgr->GetPrinter(), manager);
}

std::unique_ptr<CCtrlBase> CButton_OpenSealwiseSettings::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_OpenSealwiseSettings>(args.info, args.dataMgr, args.dialog, args.name,
                                                        args.windowName);
}

// Replaces the state before the base class sees it, so each caller is covered. It can only turn a
// state into hidden; with the module available the state passes through unchanged.
void CButton_OpenSealwiseSettings::SetState(DWORD state, HWND window) {
  if (state != kDspStateHidden && !m_pSlwHandler->IsAvailable()) state = kDspStateHidden;
  CButton::SetState(state, window);
}

// The page is refreshed only when the settings call answers 1; the return value is 1 in either
// case.
LRESULT CButton_OpenSealwiseSettings::OnCommand(CMsgInfo* message) {
  if (message == nullptr || !message->IsButtonClick()) return 1;
  if (m_pSlwHandler->DisplayUI(GetDlgHwnd()) == 1) message->PostRefreshOnce();
  return 1;
}

}  // namespace Qvpf
