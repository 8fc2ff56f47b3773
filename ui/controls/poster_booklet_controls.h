// Two controls of the poster and booklet dialog: the centre-margin hint,
// which names the most sheets the finisher staples, and the page-layout
// buttons, whose changes the poster check (the zoomed page against the
// poster's sheets) follows.
#pragma once

#include <memory>

#include "framework/constraints/cst_poster.h"
#include "ui/controls/radio_buttons.h"
#include "ui/controls/static_text.h"

namespace Qvpf {

// "CenterMarginInfo"'s text with its first "%s" replaced by the display
// name of "MaxBookletNumber"; empty while that cannot be read.
class CStaticText_CenterMarginInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
  LRESULT Refresh(CMsgInfo* message) override;
};

class CRadioButtons_PageLayoutMRQ : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  // The display information goes before the poster handler it points to.
  ~CRadioButtons_PageLayoutMRQ() override;

  bool Init(CToolTip* toolTip) override;

 private:
  std::unique_ptr<CCstHandler_Poster> m_pPoster;
};

}  // namespace Qvpf
