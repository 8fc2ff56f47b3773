// The constraint rules of the custom paper forms dialog's own controls,
// which the description cannot express: store limits and forms rights.
#include "ui/dialogs/custom_form_handlers.h"

#include "framework/constraints/cst_infos.h"
#include "framework/constraints/cst_message_kinds.h"
#include "framework/constraints/final_solutions_info.h"
#include "framework/model/forms/form.h"
#include "ui/dialogs/custom_form_fields.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Adds the store limits and forms rights to the rules of a wrapped constraint handler. The dimming
// rules take the wrapped handler's level first and can only raise it. Starting a new form goes
// through two steps: CheckChangeDefault weighs the room in both stores and the access to the
// database, and ResolveChange then puts the matching share choice into the solutions. Settings and
// counts are read again on each call, so the answers follow the current state of the dialog.
struct FormRoom {
  bool commonFull = false;
  bool localFull = false;
};

FormRoom RoomOf(CForm& forms, CDataMgr& dataMgr) {
  // A store that has just reached its limit counts as full: 10 forms with a limit of 10 leave no
  // room.
  return {static_cast<LONG>(forms.GetCommonFormCount()) >= forms.GetMaxCommonForms(&dataMgr),
          static_cast<LONG>(forms.GetLocalFormCount()) >= forms.GetMaxLocalForms(&dataMgr)};
}

bool IsReadOnlyDatabase(CForm& forms) { return forms.GetFormDbAccess() == CForm::kFormDbReadOnly; }

}  // namespace

bool CCstHandler_CustomForm::FindSelectedForm(PaperFormInfo& form) const {
  const std::string selected = ReadOptionText(*m_pDataMgr, "CustomFormListView");
  // The checks run from left to right, so true also proves that the collection is not null; the
  // callers below rely on this when they dereference Forms().
  return m_pForms != nullptr && !selected.empty() && selected != "None" && m_pForms->FindFormByOption(selected, form);
}

bool CCstHandler_AddCustomForm::CommonFullWithLocalRoom(bool sharing) const {
  const FormRoom room = RoomOf(*Forms(), Data());
  return room.commonFull && !room.localFull && sharing;
}

bool CCstHandler_AddCustomForm::CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                                   const std::string& value, CWhyCstInfo& why) {
  // A refusal by the wrapped handler stands, and the rules below are not consulted.
  if (!GetInnerHandler()->CheckChangeDefault(context1, context2, feature, value, why)) return false;
  // Only switching a new form on is examined.
  if (Forms() == nullptr || ReadOptionText(Data(), "AddCustomForm") == "On") return true;
  const bool sharing = ReadOptionText(Data(), "ShareCustomForm") == "On";
  const FormRoom room = RoomOf(*Forms(), Data());
  // With the common store at 10 of 10 and the local one at 3 of 10, a shared form gets message 99
  // and a form that is already local goes on to the next tests.
  if (CommonFullWithLocalRoom(sharing)) {
    why.SetLevel(kCstSelection);
    why.AddSolution("ShareCustomForm", "Off", kCstSelection);
    why.SetMessageName("WARNING_99");
  } else if ((room.commonFull && room.localFull) || (room.localFull && !sharing)) {
    why.SetLevel(kCstNotAllow);
    why.SetMessageName("WARNING_100");
  } else if (IsReadOnlyDatabase(*Forms())) {
    why.SetLevel(kCstSilentChange);
    why.AddSolution("ShareCustomForm", "Off", kCstSilentChange);
  }
  return why.GetLevel() != kCstNotAllow;
}

bool CCstHandler_AddCustomForm::ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature,
                                              const std::string& value, CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::ResolveChange(context1, context2, feature, value, solutions)) return false;
  if (Forms() == nullptr) return true;
  const bool sharing = ReadOptionText(Data(), "ShareCustomForm") == "On";
  // The conditions are tested again because the solutions found by CheckChangeDefault are not
  // passed in here.
  if (CommonFullWithLocalRoom(sharing) || IsReadOnlyDatabase(*Forms())) solutions.SetSolution("ShareCustomForm", "Off");
  return true;
}

DWORD CCstHandler_ShareCustomForm::GetFeatureConstraintLevel(const std::string& feature) {
  const DWORD level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  if (Forms() == nullptr) return level;
  const FormRoom room = RoomOf(*Forms(), Data());
  // The room matters only while a new form is being started; a stored form on show does not dim
  // the box for this reason.
  const bool localOnly = room.commonFull && !room.localFull && ReadOptionText(Data(), "AddCustomForm") == "On";
  return DimmedLevel(level, IsReadOnlyDatabase(*Forms()) || localOnly);
}

DWORD CCstHandler_DeleteCustomForm::GetFeatureConstraintLevel(const std::string& feature) {
  const DWORD level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  PaperFormInfo form;
  if (!FindSelectedForm(form)) return level;
  const DWORD access = Forms()->GetFormDbAccess();
  // Read-only access protects the forms of the common store; add-and-delete access still refuses
  // those whose flags are exactly FORM_PRINTER.
  const bool refused = (access == CForm::kFormDbReadOnly && form.formType == kFormTypeCommon) ||
                       (access == CForm::kFormDbAddDelete && form.formFlags == FORM_PRINTER);
  return DimmedLevel(level, refused);
}

DWORD CCstHandler_Decimal_CustomForm::GetFeatureConstraintLevel(const std::string& feature) {
  const DWORD level = CCstHandler_Override::GetFeatureConstraintLevel(feature);
  PaperFormInfo form;
  return DimmedLevel(level, FindSelectedForm(form) && !CanOverwriteForm(*Forms(), form));
}

std::unique_ptr<CCstMessage> CCstMessageCreator_AddCustomForm::Create(DWORD kind, const std::string& name) {
  // These names are the ones CheckChangeDefault puts into the reason, so both places must change
  // together.
  if (name == "WARNING_99") return Make<CCstMessage_99>();
  if (name == "WARNING_100") return Make<CCstMessage_100>();
  return CCstMessageCreator::Create(kind, name);
}

}  // namespace Qvpf
