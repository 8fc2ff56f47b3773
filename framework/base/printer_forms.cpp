// The spooler's forms of a printer (FORM_INFO_1W records with their names),
// read through the two-call protocol of EnumFormsW into one buffer aligned for
// the records.
#include "framework/base/printer_forms.h"

#include <algorithm>

namespace Qvpf {

bool CPrinterForms::Read(HANDLE printer) {
  m_words.clear();
  m_count = 0;
  DWORD needed = 0;
  DWORD returned = 0;
  if (!EnumFormsW(printer, 1, nullptr, 0, &needed, &returned) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return false;
  const DWORD size = needed;
  if (size == 0) return false;
  m_words.assign((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t), 0);
  if (!EnumFormsW(printer, 1, reinterpret_cast<LPBYTE>(m_words.data()), size, &needed, &returned)) return false;
  m_count = std::min<DWORD>(returned, size / sizeof(FORM_INFO_1W));
  return true;
}

}  // namespace Qvpf
