// The Add Exceptions dialog ("DLG_D037_AddExceptions"): page ranges printed
// on other paper and sides. It adds exceptions or edits the selected ones
// of special-pages data set 0 and is marked open in
// "IsOpenAddExceptionsDialog" until OK or Cancel. More than 250 exceptions
// are refused with the dialog left open with its settings.
#pragma once

#include "ui/specialpages/sp_dialog.h"

namespace Qvpf {

class CDlgAddExceptions : public CSPDlg {
 public:
  using CSPDlg::CSPDlg;

  LRESULT OnInitDialog(CMsgInfo& message) override;
  void OnOK() override;
  void OnCancel() override;

  // Edit mode, or the one selected element is an exception.
  virtual bool ShouldLoadSelection() const;
  // The selected exceptions into the dialog's settings; a value they do
  // not share shows its default with its no-change flag "On".
  virtual void Load();
};

}  // namespace Qvpf
