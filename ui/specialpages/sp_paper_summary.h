// The paper of a special page as the special-page dialogs show it: a
// read-only box that lists the chosen size, colour and type (or names the
// inserter when a cover comes from it, or tells that each edited element
// keeps its own paper), beside the button that opens the paper menu. The
// job's own paper is summed up the same way for reference.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/edit_box.h"

namespace Qvpf {

class CEditBox_SPPaperSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;

  LRESULT Refresh(CMsgInfo* message) override;
  // The box's paper menu, none while its select-paper button is grey.
  std::string GetMenuName() const override;

  // The text for the box's name: the job's paper, the second paper or the
  // first.
  std::u16string BuildText();

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::u16string BuildJobPaperSummary();
  // `second` picks the back cover's settings.
  std::u16string BuildSPPaperSummary(bool second);
  // "Name: Option\r\n" of the setting.
  void AppendSettingLine(const std::string& keyword, std::u16string& text);
  std::u16string FeatureName(const std::string& keyword);
};

// The select-paper button of a special-page dialog, its menu shown under
// its summary box.
class CButton_SPSelectPaper : public CButtonSummary {
 public:
  using CButtonSummary::CButtonSummary;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
