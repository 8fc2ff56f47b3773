#include "ui/controls/poster_booklet_controls.h"

#include <string>

#include "ui/host/data_mgr.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

LRESULT CStaticText_CenterMarginInfo::Refresh(CMsgInfo* /*message*/) {
  CDataMgr& data = *GetDataMgr();
  std::u16string text;
  std::string limit;
  if (data.GetCurrentOptionA("MaxBookletNumber", limit) == S_OK) {
    std::u16string name;
    data.GetOptionDisplayNameW("MaxBookletNumber", limit, name);
    data.GetFeatureDisplayNameW("CenterMarginInfo", text);
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, name);
  }
  SetDlgItemTextW(GetDlgHwnd(), GetResourceId(), text.c_str());
  RefreshState();
  return 1;
}

CRadioButtons_PageLayoutMRQ::~CRadioButtons_PageLayoutMRQ() { SetDspInfo(nullptr); }

bool CRadioButtons_PageLayoutMRQ::Init(CToolTip* toolTip) {
  if (GetDspInfo() != nullptr) return true;
  if (!CRadioButtons::Init(toolTip)) return false;
  CDataMgr* data = GetDataMgr();
  auto poster = std::make_unique<CCstHandler_Poster>(data->GetCstHandler(), data, GetDlgHwnd());
  std::string keyword;
  if (!data->GetFeature(GetName(), keyword)) keyword.clear();
  SetDspInfo(CreateDspInfo(data, keyword, poster.get()));
  m_pPoster = std::move(poster);
  return true;
}

}  // namespace Qvpf
