// The Add Covers dialog ("DLG_D035_AddCovers"): which covers the document
// has and their paper, edited in ordinary settings and turned into the
// special-pages list's covers only when OK is accepted. While it is open
// "IsOpenAddCoversDialog" is "True", so that the description's rules can
// follow it. A refused OK keeps the dialog open, marked open, and the list
// as it was; Cancel leaves the list alone (the opening command puts the
// settings back).
#pragma once

#include "ui/specialpages/sp_dialog.h"

namespace Qvpf {

class CSPElement;

class CDlgAddCovers : public CSPDlg {
 public:
  using CSPDlg::CSPDlg;

  LRESULT OnInitDialog(CMsgInfo& message) override;
  void OnOK() override;
  void OnCancel() override;

  // The list starts with a front cover or ends with a back cover.
  bool HasCovers() const;
  // The list's end covers into the dialog's settings.
  void Load();

 private:
  void LoadPaper(const CSPElement& cover, bool front);
};

}  // namespace Qvpf
