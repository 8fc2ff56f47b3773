// The Add Covers dialog ("DLG_D035_AddCovers"): which covers the document
// has and their paper, edited in ordinary settings and turned into the
// special-pages list's covers only when OK is accepted. While it is open
// "IsOpenAddCoversDialog" is "True", so that the description's rules can
// follow it. A refused OK keeps the dialog open, marked open, and the list
// as it was; Cancel leaves the list alone (the opening command puts the
// settings back).
#pragma once

#include <string>

#include "ui/host/dsp_base.h"

namespace Qvpf {

class CSPElement;

class CDlgAddCovers : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;

  LRESULT OnInitDialog(CMsgInfo& message) override;
  void OnOK() override;
  void OnCancel() override;

  // The change with the solutions the rules give; a refused change writes
  // nothing.
  void ApplyChange(const std::string& feature, const std::string& option);
  void ApplyNumberChange(const std::string& feature, int value);
  // The dialog edits the selected covers rather than adding new ones.
  bool IsEditMode() const;
  // The list starts with a front cover or ends with a back cover.
  bool HasCovers() const;
  // The list's end covers into the dialog's settings.
  void Load();
  void SetCaptionText(UINT id);

 private:
  void LoadPaper(const CSPElement& cover, bool front);
};

}  // namespace Qvpf
