// The spooler's forms database as the common forms see it.
#include "framework/model/forms/form_db_access.h"

namespace Qvpf {

namespace {

// The spooler takes the structure as bytes it only reads.
LPBYTE FormBytes(const FORM_INFO_1W& form) { return reinterpret_cast<LPBYTE>(const_cast<FORM_INFO_1W*>(&form)); }

}  // namespace

BOOL CFormDBAccess::AddForm(const FORM_INFO_1W& form) { return AddFormW(m_hPrinter, 1, FormBytes(form)); }

BOOL CFormDBAccess::DeleteForm(const std::u16string& name) { return DeleteFormW(m_hPrinter, name.c_str()); }

BOOL CFormDBAccess::EnumForms(BYTE* buffer, DWORD size, DWORD& needed, DWORD& returned) {
  return EnumFormsW(m_hPrinter, 1, buffer, size, &needed, &returned);
}

BOOL CFormDBAccess::SetForm(const std::u16string& name, const FORM_INFO_1W& form) {
  return SetFormW(m_hPrinter, name.c_str(), 1, FormBytes(form));
}

BOOL CFormDBAccess::GetForm(const std::u16string& name, BYTE* buffer, DWORD size, DWORD& needed) {
  return GetFormW(m_hPrinter, name.c_str(), 1, buffer, size, &needed);
}

}  // namespace Qvpf
