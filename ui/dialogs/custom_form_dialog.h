// The custom paper forms dialog ("DLG_D052_CustomForm"): the user types a
// size, saves it as a named form in the local or the common store, picks or
// deletes stored forms, and on the printing preferences makes the chosen
// form, or the typed size as a custom size, the job's paper size. All its
// state lives in settings; forms saved or deleted stay so after Cancel.
#pragma once

#include <string>

#include "ui/host/dsp_base.h"

namespace Qvpf {

class CForm;

class CDlgCustomForm : public CDspDlg {
 public:
  CDlgCustomForm(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name);

  // Shows the current paper's stored form, or a new form of the current
  // size, before the controls are made.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  // Keeps the dialog open on any refusal; otherwise applies the chosen form
  // or the typed custom size and ends with IDOK.
  void OnOK() override;

 private:
  DWORD SheetKind() const;
  void ApplyStoredForm(const std::string& option);
  // False when the user declined to use the size unsaved.
  bool ApplyCustomSize();
  void PostRefresh();

  CForm* m_pForm;  // the process's collection, never freed here
};

// Claims the dialog's layout name with the dialog factory.
void RegisterCustomFormDialog();

}  // namespace Qvpf
