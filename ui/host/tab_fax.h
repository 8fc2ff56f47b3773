// The fax page: while it shows, "IsOpenFaxTab" reads "True", which the fax
// job's prompts read.
#pragma once

#include "ui/host/dsp_base.h"

namespace Qvpf {

class CTabFax : public CDspTab {
 public:
  using CDspTab::CDspTab;

  LRESULT OnSetActive(CMsgInfo& message) override;
  // "False" only once the page may be left.
  LRESULT OnKillActive(CMsgInfo& message) override;
};

void RegisterFaxPage();

}  // namespace Qvpf
