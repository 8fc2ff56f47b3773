// One store of user-defined paper forms: the forms it loaded, in load order,
// with the printer and the decimal separator of the manager that attached
// last. The local store keeps the user's forms in the user's registry, the
// common store those of the spooler's forms database; the collection
// (CForm) reaches both through this interface, under its lock.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/model/forms/paper_form_info.h"

namespace Qvpf {

class CAbstractForm {
 public:
  // `formType` is kFormTypeCommon or kFormTypeLocal; the handle is borrowed.
  CAbstractForm(HANDLE printer, LONG formType, LONG maxForms, std::u16string decimalComma);
  virtual ~CAbstractForm() = default;
  CAbstractForm(const CAbstractForm&) = delete;
  CAbstractForm& operator=(const CAbstractForm&) = delete;

  // Writes the form to the store and reloads it; false, the list unchanged,
  // when the store refuses.
  virtual bool AddForm(const PaperFormInfo& form) = 0;
  virtual bool SetForm(const PaperFormInfo& form) = 0;
  virtual bool DeleteForm(const PaperFormInfo& form) = 0;
  // The first loaded form whose name (respectively option keyword) is
  // exactly the one given.
  virtual bool FindByFormName(const std::u16string& name, PaperFormInfo& form);
  virtual bool FindByOptionKeyword(const std::string& keyword, PaperFormInfo& form);
  // Appends copies of GetFormList(others).
  virtual void AppendForms(std::vector<PaperFormInfo>& forms, bool others);
  // True when the form is of this store's type.
  virtual bool IsKind(const PaperFormInfo& form);
  // Reads the store anew.
  virtual bool Load() = 0;
  // True when a form of that name and type exists; `flags` gets its
  // database flags.
  virtual bool IsFormNameTaken(const std::u16string& name, LONG formType, DWORD& flags) = 0;
  virtual bool CanModify(const PaperFormInfo& form, int mode) = 0;
  virtual void SetPrinter(HANDLE printer) { m_hPrinter = printer; }
  virtual void SetDecimalComma(const std::u16string& text) { m_sDecimalComma = text; }
  // This store's forms; the common store answers the database's other forms
  // when asked for `others`.
  virtual const std::vector<PaperFormInfo>& GetFormList(bool others);
  virtual void SetFormList(const std::vector<PaperFormInfo>& forms) { m_Forms = forms; }
  // The option keyword of the form numbered `number`.
  virtual std::string MakeFormName(int number) = 0;
  virtual LONG GetMaxCount() { return m_lMaxForms; }
  virtual std::u16string GetDecimalComma() { return m_sDecimalComma; }

 protected:
  // The form's name with its size in the user's units.
  std::u16string MakeDisplayName(const std::u16string& formName, LONG width, LONG length) const;

  std::vector<PaperFormInfo> m_Forms;
  HANDLE m_hPrinter;
  std::u16string m_sDecimalComma;
  LONG m_lFormType;
  LONG m_lMaxForms;
};

}  // namespace Qvpf
