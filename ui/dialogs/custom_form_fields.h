// The settings the custom paper forms dialog and its controls share: the
// form being edited ("CustomFormName", "CustomFormWidth", "CustomFormLength"
// in tenths of a millimetre, "ShareCustomForm", "AddCustomForm"), the stored
// form chosen ("CustomFormListView", "CustomFormSizeInfo") and whether the
// fields hold an unsaved edit ("SaveCustomForm"). Stored forms keep their
// sizes in thousandths of a millimetre.
#pragma once

#include <string>

#include <win/windows.h>

#include "framework/model/forms/paper_form_info.h"

namespace Qvpf {

class CCtrlBase;
class CDataMgr;
class CForm;
class CToolTip;
class ICstHandler;

// Stored forms hold thousandths of a millimetre, the fields tenths.
inline constexpr LONG kFormUnitsPerField = 100;

// The process's forms collection, bound to the data manager's printer.
CForm* FormsOf(CDataMgr& dataMgr);
// The description's string module.
std::u16string StringModuleOf(CDataMgr& dataMgr);
// The name a new form starts with (string 20504).
std::u16string DefaultFormName(CDataMgr& dataMgr);

// The fields show a stored form, unchanged, as no new form.
void ShowFormInDialog(CDataMgr& dataMgr, const PaperFormInfo& form);
// A new A4 form of the default name, shared, nothing chosen in the list.
void ResetFormFields(CDataMgr& dataMgr);
// The fields at opening without a stored form: the custom size when it is
// the paper size, else A4; on the printing preferences a new form when the
// common store has room, kept local when the forms database is read-only.
void InitNewFormFields(CDataMgr& dataMgr, DWORD sheetKind);
// False when the width is greater than the length: the two are swapped
// (after message 87 with `owner`) so the user confirms the turned size.
// False without a message when either cannot be read.
bool CheckPortraitForm(CDataMgr& dataMgr, HWND owner);

// Binds the control as its Init would, with its own constraint handler
// deciding the states: false, the control hidden, when it is unavailable.
bool BindWithHandler(CCtrlBase& control, ICstHandler* handler, CToolTip* toolTip);

// Whether the stored form may be rewritten with the user's rights on the
// forms database.
bool CanOverwriteForm(CForm& forms, const PaperFormInfo& form);

// A constraint level raised to dim-out, never lowered.
DWORD DimmedLevel(DWORD level, bool dim);

}  // namespace Qvpf
