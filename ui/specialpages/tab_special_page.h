// The special-pages page ("TAB_T010_SpecialPages"): each time it becomes
// the page shown, the options the dialogs' rules dim or hide are collected
// and the shared special-pages data set is loaded again from
// "SpecialPagesSummary" (unchanged bytes keep the selection and the undo);
// each time it is left, the special-page rules set their flags from the
// list before the page's controls are checked and committed.
#pragma once

#include "ui/host/dsp_base.h"

namespace Qvpf {

class CTabSepcialPage : public CDspTab {
 public:
  using CDspTab::CDspTab;

  LRESULT OnSetActive(CMsgInfo& message) override;
  LRESULT OnKillActive(CMsgInfo& message) override;
};

// The page and dialog classes register with the page factory, their
// controls and menu entries with the control factory.
void RegisterSpecialPagesPages();

}  // namespace Qvpf
