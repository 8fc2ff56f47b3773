// The spooler's forms database as the common forms see it: thin calls of
// the spooler's form functions at level 1 (FORM_INFO_1W) on one printer
// handle. Each answers the spooler's result, non-zero on success, with the
// error in GetLastError.
#pragma once

#include <string>

#include <win/windows.h>

namespace Qvpf {

class CFormDBAccess {
 public:
  // The handle is borrowed.
  explicit CFormDBAccess(HANDLE printer) : m_hPrinter(printer) {}
  virtual ~CFormDBAccess() = default;

  virtual BOOL AddForm(const FORM_INFO_1W& form);
  virtual BOOL DeleteForm(const std::u16string& name);
  // The two-call protocol of EnumFormsW: a size-0 call answers the size needed.
  virtual BOOL EnumForms(BYTE* buffer, DWORD size, DWORD& needed, DWORD& returned);
  virtual BOOL SetForm(const std::u16string& name, const FORM_INFO_1W& form);
  virtual BOOL GetForm(const std::u16string& name, BYTE* buffer, DWORD size, DWORD& needed);
  virtual void SetPrinter(HANDLE printer) { m_hPrinter = printer; }

 private:
  HANDLE m_hPrinter;
};

}  // namespace Qvpf
