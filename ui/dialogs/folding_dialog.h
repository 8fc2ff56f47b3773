// The folding dialog ("DLG_D014_Folding", "DLG_D014_FoldingWithTrimmer"),
// and the transparency separators' that marks itself open the same way:
// the folding type in four groups under their titles. Bi-fold and staple of
// a booklet in more sheets per subset than the finisher staples asks to
// lower the sheets under the PS language; a group's title dims only when
// both of its choices are dimmed.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/cst_wrapped_control.h"
#include "ui/controls/radio_buttons.h"
#include "ui/controls/static_text.h"
#include "ui/dialogs/booklet_rules.h"
#include "ui/dialogs/marked_open_dialog.h"
#include "ui/host/dsp_base.h"

namespace Qvpf {

// "PDLKind" "PS", the change "FoldingType" to "BiFoldAndStapleMultiple",
// a booklet in custom subsets and more sheets per subset than the limit
// (a limit the finisher did not tell holds nothing back).
bool IsSubsetLimitExceeded(CDataMgr& data, const std::string& feature, const std::string& option);

class CCstHandler_FoldingType : public CCstHandler_SheetLimit {
 public:
  using CCstHandler_SheetLimit::CCstHandler_SheetLimit;
  // A group title: DIMOUT when both options of its group are; any other
  // keyword: the wrapped handler's answer.
  DWORD GetFeatureConstraintLevel(const std::string& feature) override;

 protected:
  bool Applies(const std::string& feature, const std::string& value) override;
  // The question of the constraint message.
  void MarkChange(CWhyCstInfo& why) override;
};

class CDlgFolding : public CMarkedOpenDialog<kFoldingDialogOpen> {
 public:
  using CMarkedOpenDialog::CMarkedOpenDialog;
};

// The poster and booklet dialogs.
class CDlgPosterBooklet : public CMarkedOpenDialog<kPosterBookletDialogOpen> {
 public:
  using CMarkedOpenDialog::CMarkedOpenDialog;
};

// The sheets put between transparencies; its controls are the ordinary
// ones. Its tips show under the MRQ language whatever the user chose.
class CDlgTransparencySeparators : public CMarkedOpenDialog<kTransparencySeparatorsDialogOpen> {
 public:
  using CMarkedOpenDialog::CMarkedOpenDialog;
  bool IsToolTipEnabled() override;
};

class CRadioButtons_FoldingType : public CCstWrappedControl<CRadioButtons, CCstHandler_FoldingType> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

class CStaticTextTitle_FoldingType : public CCstWrappedControl<CStaticTextTitle, CCstHandler_FoldingType> {
 public:
  using CCstWrappedControl::CCstWrappedControl;
};

}  // namespace Qvpf
