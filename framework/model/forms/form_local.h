// The user's own paper forms for one printer: one registry key per form
// under HKEY_CURRENT_USER, the printer's per-user key + "\CustomForms" +
// "\" + the form name as hexadecimal text (four lower-case digits per
// UTF-16 unit), with the REG_DWORD values "FormWidth" and "FormLength" in
// thousandths of a millimetre. The forms are offered as "QVL_1", "QVL_2",
// ... in the order the registry lists their keys.
#pragma once

#include <memory>
#include <string>

#include "framework/base/current_user_reg_access.h"
#include "framework/model/forms/abstract_form.h"

namespace Qvpf {

class CFormLocal : public CAbstractForm {
 public:
  // The key path is fixed here, by the printer given; when it cannot be
  // built the store can neither load nor write a form.
  CFormLocal(HANDLE printer, LONG maxForms, std::u16string decimalComma);
  ~CFormLocal() override = default;

  // Writes the form's key (length, then width) and reloads; no limit is
  // checked. A key left without both values by a failed write is deleted,
  // so that it cannot end the loading of the forms after it.
  bool AddForm(const PaperFormInfo& form) override;
  // The same as AddForm.
  bool SetForm(const PaperFormInfo& form) override;
  bool DeleteForm(const PaperFormInfo& form) override;
  // The keys in registry order, at most GetMaxCount() of them; a key
  // without both values ends the walk with false, the forms before it
  // loaded. False, the forms kept, when the keys cannot be listed.
  bool Load() override;
  // Only for kFormTypeLocal: a loaded form of exactly that name, flags 0.
  bool IsFormNameTaken(const std::u16string& name, LONG formType, DWORD& flags) override;
  bool CanModify(const PaperFormInfo&, int) override { return true; }
  // "QVL_" and the number.
  std::string MakeFormName(int number) override;

 protected:
  // Writes one size value of a form's key, making the key. Overridden by
  // tests to fail a write.
  virtual bool WriteFormValue(const std::u16string& formKey, const std::u16string& name, DWORD value);

 private:
  std::u16string FormKeyPath(const std::u16string& subKey) const;
  void DropIncompleteKey(const std::u16string& subKey);

  std::u16string m_sKeyPath;  // empty when the printer's key path could not be built
  std::unique_ptr<CCurrentUserRegAccess> m_pRegistry;
};

}  // namespace Qvpf
