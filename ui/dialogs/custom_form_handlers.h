// The constraint rules of the custom paper forms dialog's own controls, over
// the description's: whether a new form may be started (the stores' limits
// and the user's rights on the forms database) and when the share box, the
// Delete button and the size boxes are dimmed. Each forwards every other
// question to the handler it wraps, which it never deletes.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "framework/constraints/cst_message.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/ctrl_base.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

class CDataMgr;
class CForm;

class CCstHandler_CustomForm : public CCstHandler_Override {
 public:
  // Neither the data manager nor the collection is owned.
  CCstHandler_CustomForm(ICstHandler* inner, CDataMgr* dataMgr, CForm* forms)
      : CCstHandler_Override(inner), m_pDataMgr(dataMgr), m_pForms(forms) {}

 protected:
  CDataMgr& Data() const { return *m_pDataMgr; }
  CForm* Forms() const { return m_pForms; }
  // The form the list has chosen; false when none is or it is not stored.
  bool FindSelectedForm(PaperFormInfo& form) const;

 private:
  CDataMgr* m_pDataMgr;
  CForm* m_pForms;
};

// Switching "AddCustomForm" on: with the common store full and room in the
// local one a shared form is offered as a local one (message 99); with no
// room for it the change is refused (message 100); a read-only forms
// database keeps the form local.
class CCstHandler_AddCustomForm : public CCstHandler_CustomForm {
 public:
  using CCstHandler_CustomForm::CCstHandler_CustomForm;
  // False only when the change is refused.
  bool CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                          CWhyCstInfo& why) override;
  bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                     CFinalSolutionsInfo& solutions) override;

 private:
  bool CommonFullWithLocalRoom(bool sharing) const;
};

// Sharing is dimmed on a read-only forms database, and while a new form can
// only go to the local store.
class CCstHandler_ShareCustomForm : public CCstHandler_CustomForm {
 public:
  using CCstHandler_CustomForm::CCstHandler_CustomForm;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
};

// Delete is dimmed for a common form the user may not delete.
class CCstHandler_DeleteCustomForm : public CCstHandler_CustomForm {
 public:
  using CCstHandler_CustomForm::CCstHandler_CustomForm;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
};

// The size boxes are dimmed while a stored form that may not be rewritten
// is chosen.
class CCstHandler_Decimal_CustomForm : public CCstHandler_CustomForm {
 public:
  using CCstHandler_CustomForm::CCstHandler_CustomForm;
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;
};

// The messages of the Add rule by name, the standard ones otherwise.
class CCstMessageCreator_AddCustomForm : public CCstMessageCreator {
 public:
  using CCstMessageCreator::CCstMessageCreator;
  std::unique_ptr<CCstMessage> Create(DWORD kind, const std::string& name) override;
};

// Binds a control of the dialog with its own rule of kind Handler, made on
// the first call over the data manager's handler; false, the control
// hidden, when it is unavailable.
template <class Handler>
bool BindOwnHandler(CCtrlBase& control, std::unique_ptr<Handler>& handler, CToolTip* toolTip) {
  if (control.HasDspInfo()) return true;
  CDataMgr& dataMgr = *control.GetDataMgr();
  if (!handler) handler = std::make_unique<Handler>(dataMgr.GetCstHandler(), &dataMgr, FormsOf(dataMgr));
  return BindWithHandler(control, handler.get(), toolTip);
}

}  // namespace Qvpf
