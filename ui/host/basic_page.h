// The Basic page of the printing preferences: a tab page whose tooltips
// show whatever the model says about them, and which keeps the user on the
// page while the job type's settings are incomplete.
#pragma once

#include <string>

#include "ui/host/tab_paper_output.h"

namespace Qvpf {

class CCtrlBase;

// The control's setting reads exactly `option`; an unreadable one does not.
bool IsControlFeatureValue(const CCtrlBase& control, const std::string& feature, const std::string& option);

// Opened first, it does what the Paper/Output page does: it starts the
// device-status tool and keeps the settings in use as "Previous" at OK.
class CTabBasic : public CTabPaperOutput {
 public:
  using CTabPaperOutput::CTabPaperOutput;

  bool IsToolTipEnabled() override { return true; }
  // The controls' checks, then the job type's; a refused job type shows
  // its message and refreshes the page.
  bool Validate() override;
};

// Registers the page with the page factory.
void RegisterBasicPage();

}  // namespace Qvpf
