// The Add Inserts dialog ("DLG_D036_AddInserts"): sheets inserted before
// the first page or after the pages of a page list, on their own paper. It
// adds new inserts or edits the selected ones of special-pages data set 0,
// and is marked open in "IsOpenAddInsertsDialog" until OK or Cancel. A
// refused OK (the page list, or more than 250 inserts) keeps the dialog
// open with its settings and the list unchanged.
#pragma once

#include "ui/specialpages/sp_dialog.h"

namespace Qvpf {

class CDlgAddInserts : public CSPDlg {
 public:
  using CSPDlg::CSPDlg;

  LRESULT OnInitDialog(CMsgInfo& message) override;
  void OnOK() override;
  void OnCancel() override;

  // Edit mode, or the one selected element is an insert.
  virtual bool ShouldLoadSelection() const;
  // The selected inserts into the dialog's settings; a value they do not
  // share shows its default with its no-change flag "On".
  virtual void Load();
};

}  // namespace Qvpf
