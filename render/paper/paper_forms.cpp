// The spooler's forms as the page geometry reads them.
#include "render/paper/paper_forms.h"

#include <vector>

#include <win/wcsicmp.h>
#include <win/winspool.h>

#include "framework/base/printer_forms.h"

namespace Qvpf {

namespace {

// Reads the spooler's forms and hands them on as FormRecords, with lengths rounded from microns to
// tenths of a millimetre. A form asked for by name comes from the spooler in one query, while the
// look-ups by index and FindFormSize read the whole list. The FORM_INFO_1W entries and their names
// live in a local buffer or list, so whatever the caller needs is copied out before the function
// returns. Status codes tell bad arguments, missing forms and spooler failures apart.
SHORT Tenths(LONG microns) { return static_cast<SHORT>((microns + 50) / 100); }

void FillForm(const FORM_INFO_1W& info, FormRecord& form) {
  form = {};
  form.width = Tenths(info.Size.cx);
  form.height = Tenths(info.Size.cy);
  form.left = Tenths(info.ImageableArea.left);
  form.top = Tenths(info.ImageableArea.top);
  form.right = Tenths(info.ImageableArea.right);
  form.bottom = Tenths(info.ImageableArea.bottom);
  CopyFormName(info.pName, form.name);
}

// A buffer of `size` bytes aligned for the spooler's structures.
std::vector<ULONGLONG> FormBuffer(DWORD size) { return std::vector<ULONGLONG>((size + 7) / 8 + 1); }

// The whole form list: kFormFound and the forms, or why there are none.
int ReadForms(HANDLE printer, CPrinterForms& forms) {
  // An empty list counts as a spooler failure, so callers can rely on at least one form.
  return forms.Read(printer) && forms.count() > 0 ? kFormFound : kFormSpoolerFailed;
}

// The form at a 1-based index of the list.
int WithFormAt(HANDLE printer, DWORD index, const FORM_INFO_1W*& form, CPrinterForms& forms) {
  // The pointer handed back belongs to `forms`, so the caller must keep that list alive while
  // using it. Index 1 is the first entry.
  if (!printer || index == 0) return kFormBadArgument;
  if (const int status = ReadForms(printer, forms); status != kFormFound) return status;
  if (index > forms.count()) return kFormNotFound;
  form = &forms.at(index);
  return kFormFound;
}

}  // namespace

// A null text gives an empty name, and a long one is cut so that a terminator remains. The text
// must not be the target array itself, which is cleared first.
void CopyFormName(LPCWSTR text, WCHAR (&name)[kFormNameLength]) {
  for (WCHAR& c : name) c = 0;
  for (DWORD i = 0; text && i + 1 < kFormNameLength && text[i]; ++i) name[i] = text[i];
}

int GetFormInfo(HANDLE printer, LPCWSTR name, FormRecord& form) {
  if (!printer || !name) return kFormBadArgument;
  DWORD needed = 0;
  // The call without a buffer is expected to fail and report the bytes needed. Any other outcome
  // is answered as form not found.
  if (GetFormW(printer, name, 1, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return kFormNotFound;
  // The size is rounded up to whole 8-byte units plus one: 100 bytes give 14 units, or 112 bytes.
  std::vector<ULONGLONG> buffer = FormBuffer(needed);
  if (!GetFormW(printer, name, 1, reinterpret_cast<LPBYTE>(buffer.data()), needed, &needed)) return kFormSpoolerFailed;
  FillForm(*reinterpret_cast<const FORM_INFO_1W*>(buffer.data()), form);
  return kFormFound;
}

int GetFormInfo(HANDLE printer, DWORD index, FormRecord& form) {
  CPrinterForms forms;
  const FORM_INFO_1W* info = nullptr;
  const int status = WithFormAt(printer, index, info, forms);
  if (status == kFormFound) FillForm(*info, form);
  return status;
}

bool FindFormSize(HANDLE printer, LPCWSTR name, SIZEL& size) {
  CPrinterForms forms;
  if (!printer || !name || ReadForms(printer, forms) != kFormFound) return false;
  for (DWORD index = 1; index <= forms.count(); ++index) {
    const FORM_INFO_1W& form = forms.at(index);
    // Names are compared without regard to case, and the first match wins. Its size stays in
    // microns, unrounded.
    if (!form.pName || _wcsicmp(form.pName, name) != 0) continue;
    size = form.Size;
    return true;
  }
  return false;
}

int GetFormNameByIndex(HANDLE printer, DWORD index, WCHAR (&name)[kFormNameLength]) {
  CPrinterForms forms;
  const FORM_INFO_1W* info = nullptr;
  const int status = WithFormAt(printer, index, info, forms);
  if (status == kFormFound) CopyFormName(info->pName, name);
  return status;
}

bool IsBuiltInForm(HANDLE printer, DWORD index) {
  CPrinterForms forms;
  const FORM_INFO_1W* info = nullptr;
  return WithFormAt(printer, index, info, forms) == kFormFound && (info->Flags & FORM_BUILTIN) != 0;
}

}  // namespace Qvpf
