// The browse button and name boxes of the background-form and form-overlay
// dialogs.
#include "ui/controls/form_file_controls.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include <win/commdlg.h>

#include "framework/base/system_queries.h"
#include "framework/base/text_cleanup.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/jobcontrol/device_code_page.h"
#include "ui/controls/comm_file_dlg.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"
#include "ui/host/msg_info.h"

namespace Qvpf {
namespace {

// Lets the user pick a form file and turns the choice into two settings, the folder and the bare
// file name. Browse sets up one dialog through PrepareFormFileDialog, runs it until
// CheckFormFileName accepts the choice, and only then writes "FormFolder" and the keyword that
// GetNameKeyword derives from the button's name. That keyword also selects the name's length
// limit, so the check and the store concern the same setting. The name boxes at the end add their
// own warnings and, for the overlay, their own storing on focus loss.
constexpr UINT kFilterTextId = 20413;

// Cuts at the last dot only: "a.b.frm" becomes "a.b", ".frm" becomes empty, and a name without a
// dot is returned whole.
std::u16string WithoutExtension(const std::u16string& fileName) {
  const size_t dot = fileName.rfind(u'.');
  return dot == std::u16string::npos ? fileName : fileName.substr(0, dot);
}

// The chosen folder goes into a setting that later jobs use as a place to
// write: only an absolute local folder is taken.
bool IsLocalFolder(const std::u16string& folder) {
  std::u16string path = folder;
  // One trailing backslash is dropped before the test, but a root such as "C:\" has just three
  // characters and keeps it.
  if (path.size() > 3 && path.back() == u'\\') path.pop_back();
  return IsCreatableLocalFolder(path);
}

// Counts UTF-16 units; a text exactly as long as the limit still fits.
bool FitsLimit(const std::u16string& text, int limit) { return limit < 0 || static_cast<int>(text.size()) <= limit; }

}  // namespace

int ReadMaxLength(CDataMgr& dataMgr, const std::string& feature) {
  std::vector<std::string> values;
  if (feature.empty() || dataMgr.GetTextEntryAttributes(feature, "*MaxLength:", values) != S_OK || values.empty())
    return -1;
  char* end = nullptr;
  const long limit = std::strtol(values.front().c_str(), &end, 10);
  // Only the first value counts, and parsing stops at the first non-digit, so "32x" gives 32. Text
  // without a leading number leaves `end` at the start and gives -1, while "0" is a real limit
  // that only an empty text meets.
  return end == values.front().c_str() || limit < 0 ? -1 : static_cast<int>(limit);
}

bool CheckFormFileName(CDataMgr& dataMgr, const std::u16string& folder, const std::u16string& name,
                       const std::string& nameKeyword) {
  if (folder.empty() && name.empty()) return true;
  // Each setting's limit is its own: a setting without one sets none, and
  // cannot lend the other's.
  if (!IsLocalFolder(folder) || !FitsLimit(folder, ReadMaxLength(dataMgr, "FormFolder"))) return false;
  // The converted text is not kept; the conversion serves only to show that the name can be
  // expressed on the device.
  const std::optional<std::string> converted = ToDeviceCodePage(dataMgr.GetDeviceModelMgr(), name);
  return converted.has_value() && FitsLimit(name, ReadMaxLength(dataMgr, nameKeyword));
}

// ------------------------------------------------------------ browse

std::unique_ptr<CCtrlBase> CButton_BrowseForm::Make(const CCtrlArgs& args) {
  return std::make_unique<CButton_BrowseForm>(args.info, args.dataMgr, args.dialog, args.name, args.windowName);
}

std::string CButton_BrowseForm::GetNameKeyword() const {
  if (GetName() == "BTN_D047_Browse") return "FormName";
  if (GetName() == "BTN_D053_Browse") return "FormOverlayName";
  return {};
}

LRESULT CButton_BrowseForm::OnCommand(CMsgInfo* message) {
  if (message == nullptr || !message->IsButtonClick()) return 1;
  Browse();
  // Posted after every click, even when the dialog was cancelled and no setting changed.
  message->PostRefreshOnce();
  SetFocus(GetHwnd());
  return 1;
}

void PrepareFormFileDialog(CCommOpenFileDlg& dialog, CDataMgr& dataMgr, DWORD flags) {
  dialog.SetCreateFolders(true);
  std::u16string pattern;
  dataMgr.GetFeatureDisplayNameW("FormBrowseFilter", pattern);
  std::u16string description;
  if (!dataMgr.GetModelResourceString(kFilterTextId, description)) description.clear();
  // Only the first "%s" is replaced, as plain text: "Forms (%s)" with "*.frm" becomes "Forms
  // (*.frm)".
  if (const size_t mark = description.find(u"%s"); mark != std::u16string::npos) description.replace(mark, 2, pattern);
  dialog.AddFilter(description, pattern);
  std::u16string start;
  if (dataMgr.GetCurrentOptionW("FormFolder", start) != S_OK) start.clear();
  dialog.SetInitialPath(start);
  std::u16string title;
  dataMgr.GetFeatureDisplayNameW("FormBrowseTitle", title);
  dialog.SetTitle(title);
  dialog.SetFlags(IsVistaOrLater() ? flags : flags | OFN_HIDEREADONLY);
}

bool CButton_BrowseForm::CheckName(const std::u16string& folder, const std::u16string& name) {
  return CheckFormFileName(*GetDataMgr(), folder, name, GetNameKeyword());
}

void CButton_BrowseForm::Browse() {
  CDataMgr& dataMgr = *GetDataMgr();
  CCommOpenFileDlg dialog(GetHwnd(), &dataMgr);
  // The background-form button accepts a file that does not exist yet, as long as its path does;
  // the other requires an existing file.
  PrepareFormFileDialog(dialog, dataMgr,
                        GetName() == "BTN_D047_Browse" ? OFN_PATHMUSTEXIST : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
  std::u16string folder;
  std::u16string name;
  for (;;) {
    std::u16string fileName;
    // Cancelling leaves here, also after a rejected choice, before any setting has been written.
    if (!dialog.Run(folder, fileName)) return;
    name = WithoutExtension(fileName);
    if (CheckName(folder, name)) break;
    CCstMessage_48(&dataMgr, StringModuleOf(dataMgr), GetHwnd()).Show();
    // `folder` is handed to the next Run, so the rejected one must not remain in it.
    folder.clear();
    name.clear();
  }
  if (folder.empty() && name.empty()) return;
  dataMgr.SetCurrentOptionW("FormFolder", folder);
  const std::string keyword = GetNameKeyword();
  if (!keyword.empty()) dataMgr.SetCurrentOptionW(keyword, name);
}

// ------------------------------------------------------------ names

bool CEditBox_FormName::IsValueInRange(const std::u16string& text) {
  return text.empty() || CEditBoxSBCS::IsValueInRange(text);
}

void CEditBox_FormName::ShowInputWarning() {
  CCstMessage_41(GetDataMgr(), StringModule(), GetDlgHwnd(), GetKeyword()).Show();
}

LRESULT CEditBox_FormOverlayName::OnKillFocus(CMsgInfo* message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  // The typed text has to reach the display info first, because StoreValue takes no text of its
  // own.
  info->SetText(GetText());
  if (info->StoreValue() && message != nullptr) message->PostRefreshOnce();
  return 1;
}

void CEditBox_FormOverlayName::ShowInputWarning() {
  CCstMessage_05(GetDataMgr(), StringModule(), GetDlgHwnd(), GetKeyword())
      .ShowWithValues(StripAccessKeys(NormalizeText(GetValueText())));
}

// Goes straight to the saved procedure, without calling the base class's WindowProc.
LRESULT CEditBox_FormOverlayName::WindowProc(CMsgInfo* message) { return CallSavedProc(message); }

}  // namespace Qvpf
