// The paper forms shared by every user of the printer, kept in the spooler's
// forms database. Of the database's forms, in its order, this driver's own
// are the first GetMaxCount() that are neither built-in nor named with a
// leading "\" and that are either FORM_USER forms or FORM_PRINTER forms
// with one of the reserved names (strings 20110 to 20129 of the
// description's string module); every other form is one of the "other"
// forms. Each is offered as "QVC_" and its 1-based database position.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/model/forms/abstract_form.h"
#include "framework/model/forms/form_db_access.h"

namespace Qvpf {

class CFormCommon : public CAbstractForm {
 public:
  // Reads the reserved names from the resources of the description of the
  // printer given.
  CFormCommon(HANDLE printer, LONG maxForms, std::u16string decimalComma);
  ~CFormCommon() override = default;

  // Each writes the database and, when the spooler agrees, reloads.
  bool AddForm(const PaperFormInfo& form) override;
  // Under the form's name.
  bool SetForm(const PaperFormInfo& form) override;
  bool DeleteForm(const PaperFormInfo& form) override;
  // False, the lists kept, when the database cannot be read.
  bool Load() override;
  // Only for kFormTypeCommon: asks the database itself, so forms added
  // since the last load count too.
  bool IsFormNameTaken(const std::u16string& name, LONG formType, DWORD& flags) override;
  // Only mode 3, for a form that is not built-in and, when it is a
  // FORM_PRINTER form, has a reserved name.
  bool CanModify(const PaperFormInfo& form, int mode) override;
  void SetPrinter(HANDLE printer) override;
  const std::vector<PaperFormInfo>& GetFormList(bool others) override;
  // "QVC_" and the number.
  std::string MakeFormName(int number) override;

 private:
  bool IsReservedName(const std::u16string& name) const;
  bool IsDriverForm(DWORD flags, const std::u16string& name) const;

  std::vector<PaperFormInfo> m_OtherForms;
  std::unique_ptr<CFormDBAccess> m_pDatabase;
  std::vector<std::u16string> m_ReservedNames;
};

}  // namespace Qvpf
