// The poster and booklet dialog's centre-margin hint and page-layout
// buttons.
#include "ui/controls/poster_booklet_controls.h"

#include <string>

#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

// Fills the hint by fetching the display name of the current MaxBookletNumber option and putting
// it into the CenterMarginInfo text; if the option cannot be read, the empty text is still
// written, so no earlier hint stays on the dialog.
LRESULT CStaticText_CenterMarginInfo::Refresh(CMsgInfo* /*message*/) {
  CDataMgr& data = *GetDataMgr();
  std::u16string text;
  std::string limit;
  if (data.GetCurrentOptionA("MaxBookletNumber", limit) == S_OK) {
    std::u16string name;
    data.GetOptionDisplayNameW("MaxBookletNumber", limit, name);
    data.GetFeatureDisplayNameW("CenterMarginInfo", text);
    // The 2 is the length of the placeholder; a text without one is shown as it stands.
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, name);
  }
  SetDlgItemTextW(GetDlgHwnd(), GetResourceId(), text.c_str());
  RefreshState();
  return 1;
}

}  // namespace Qvpf
