// The forms database through a printer handle: listing, reading, adding,
// changing and deleting forms at level 1.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <win/winspool.h>

#include "base/machine_settings.h"
#include "base/string_out.h"
#include "registry/reg_key.h"
#include "spooler/form_database.h"
#include "spooler/info_packer.h"
#include "spooler/printer_handles.h"
#include "spooler/spool_result.h"

using qvplat::AnswerWith;
using qvplat::FailWith;
using qvplat::FormEntry;
using qvtest::FormAccess;

namespace {

constexpr std::size_t kMaxFormName = 31;

enum class FormChange { kAddOrDelete, kSet };

// Any open printer handle reaches the database; what may change is the
// user's right, not the handle's.
DWORD CheckHandle(HANDLE printer) {
  qvplat::PrinterHandle handle;
  qvplat::RegKey key;
  return qvplat::OpenPrinterKey(printer, 0, KEY_READ, handle, key);
}

// The machine root's knob: a file "forms-access" holding "read-only" or
// "add-delete" takes the user's rights down to that level (the spooler of a
// user who is no administrator of the print server); without it, or with
// "full", the rights are full.
FormAccess MachineRootFormAccess() {
  const std::string root = qvplat::MachineRoot();
  if (root.empty()) return FormAccess::kFull;
  std::ifstream knob(root + "/forms-access");
  std::string word;
  if (!(knob >> word)) return FormAccess::kFull;
  if (word == "read-only") return FormAccess::kNone;
  if (word == "add-delete") return FormAccess::kAddDelete;
  return FormAccess::kFull;
}

DWORD CheckAccess(FormChange change) {
  // The lower of the test's rights and the machine root's.
  const FormAccess rights = std::min(qvplat::FormAccessRights(), MachineRootFormAccess());
  const bool allowed = change == FormChange::kSet ? rights == FormAccess::kFull : rights != FormAccess::kNone;
  return allowed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

DWORD CheckName(LPCWSTR name) {
  const std::u16string_view text = qvplat::WideArg(name);
  return text.empty() || text.size() > kMaxFormName ? ERROR_INVALID_FORM_NAME : ERROR_SUCCESS;
}

// The flags, size and area of a form to be stored: FORM_USER or
// FORM_PRINTER, a size above 0 and an area that lies inside it.
DWORD EntryFromInfo(const FORM_INFO_1W& info, FormEntry& entry) {
  if (info.Flags != FORM_USER && info.Flags != FORM_PRINTER) return ERROR_INVALID_PARAMETER;
  const SIZEL& size = info.Size;
  const RECTL& area = info.ImageableArea;
  if (size.cx <= 0 || size.cy <= 0) return ERROR_INVALID_FORM_SIZE;
  if (area.left < 0 || area.top < 0 || area.right <= area.left || area.bottom <= area.top || area.right > size.cx ||
      area.bottom > size.cy)
    return ERROR_INVALID_FORM_SIZE;
  entry.flags = info.Flags;
  entry.size = size;
  entry.area = area;
  return ERROR_SUCCESS;
}

// The level-1 structure given to AddFormW and SetFormW.
DWORD ReadInfo(DWORD level, const BYTE* buffer, FORM_INFO_1W& info) {
  if (level != 1) return ERROR_INVALID_LEVEL;
  if (!buffer) return ERROR_INVALID_PARAMETER;
  std::memcpy(&info, buffer, sizeof info);
  return ERROR_SUCCESS;
}

void PackForm(const FormEntry& form, qvplat::InfoPacker& packer, std::size_t at) {
  packer.Put(at + offsetof(FORM_INFO_1W, Flags), form.flags);
  packer.PutText(at + offsetof(FORM_INFO_1W, pName), form.name);
  packer.Put(at + offsetof(FORM_INFO_1W, Size), form.size);
  packer.Put(at + offsetof(FORM_INFO_1W, ImageableArea), form.area);
}

}  // namespace

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!pcReturned) return FailWith(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (DWORD rc = CheckHandle(hPrinter); rc != ERROR_SUCCESS) return FailWith(rc);
  if (Level != 1) return FailWith(ERROR_INVALID_LEVEL);
  std::vector<FormEntry> forms;
  if (DWORD rc = qvplat::LoadForms(forms); rc != ERROR_SUCCESS) return FailWith(rc);
  qvplat::InfoPacker packer(sizeof(FORM_INFO_1W) * forms.size());
  for (std::size_t i = 0; i < forms.size(); ++i) PackForm(forms[i], packer, i * sizeof(FORM_INFO_1W));
  if (DWORD rc = packer.CopyOut(pForm, cbBuf, pcbNeeded); rc != ERROR_SUCCESS) return FailWith(rc);
  *pcReturned = static_cast<DWORD>(forms.size());
  return TRUE;
}

BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (DWORD rc = CheckHandle(hPrinter); rc != ERROR_SUCCESS) return FailWith(rc);
  if (Level != 1) return FailWith(ERROR_INVALID_LEVEL);
  if (DWORD rc = CheckName(pFormName); rc != ERROR_SUCCESS) return FailWith(rc);
  FormEntry form;
  if (DWORD rc = qvplat::FindForm(pFormName, form); rc != ERROR_SUCCESS) return FailWith(rc);
  qvplat::InfoPacker packer(sizeof(FORM_INFO_1W));
  PackForm(form, packer, 0);
  return AnswerWith(packer.CopyOut(pForm, cbBuf, pcbNeeded));
}

BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  if (DWORD rc = CheckHandle(hPrinter); rc != ERROR_SUCCESS) return FailWith(rc);
  FORM_INFO_1W info;
  if (DWORD rc = ReadInfo(Level, pForm, info); rc != ERROR_SUCCESS) return FailWith(rc);
  if (DWORD rc = CheckAccess(FormChange::kAddOrDelete); rc != ERROR_SUCCESS) return FailWith(rc);
  if (DWORD rc = CheckName(info.pName); rc != ERROR_SUCCESS) return FailWith(rc);
  FormEntry entry;
  entry.name = qvplat::WideArg(info.pName);
  if (DWORD rc = EntryFromInfo(info, entry); rc != ERROR_SUCCESS) return FailWith(rc);
  return AnswerWith(qvplat::AddStoredForm(entry));
}

BOOL SetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm) {
  if (DWORD rc = CheckHandle(hPrinter); rc != ERROR_SUCCESS) return FailWith(rc);
  FORM_INFO_1W info;
  if (DWORD rc = ReadInfo(Level, pForm, info); rc != ERROR_SUCCESS) return FailWith(rc);
  if (DWORD rc = CheckAccess(FormChange::kSet); rc != ERROR_SUCCESS) return FailWith(rc);
  if (DWORD rc = CheckName(pFormName); rc != ERROR_SUCCESS) return FailWith(rc);
  FormEntry entry;
  if (DWORD rc = EntryFromInfo(info, entry); rc != ERROR_SUCCESS) return FailWith(rc);
  return AnswerWith(qvplat::ReplaceStoredForm(pFormName, entry));
}

BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName) {
  if (DWORD rc = CheckHandle(hPrinter); rc != ERROR_SUCCESS) return FailWith(rc);
  if (DWORD rc = CheckAccess(FormChange::kAddOrDelete); rc != ERROR_SUCCESS) return FailWith(rc);
  if (DWORD rc = CheckName(pFormName); rc != ERROR_SUCCESS) return FailWith(rc);
  return AnswerWith(qvplat::DeleteStoredForm(pFormName));
}
