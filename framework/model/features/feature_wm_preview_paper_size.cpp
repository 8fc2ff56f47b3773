// "wmPreviewPaperSize".
#include "framework/model/features/feature_wm_preview_paper_size.h"

#include <algorithm>
#include <string>
#include <vector>

#include "framework/model/device_model_mgr.h"
#include "framework/model/features/feature_paper_size.h"
#include "framework/model/macro_options.h"

namespace Qvpf {

CFeature_wmPreviewPaperSize::CFeature_wmPreviewPaperSize(CDeviceModelMgr* manager, CDeviceModelContainer* models,
                                                         LPCSTR keyword, const DDNodeRef* node)
    : CFeature_PaperSize_Common(manager, models, keyword, node, true) {}

HRESULT CFeature_wmPreviewPaperSize::GetOptionList(LPCSTR** options, DWORD* count, DWORD) {
  if (!options || !count) return E_FAIL;
  std::vector<std::string> papers;
  if (FAILED(GetPaperSizeOptions(
          m_pManager, kPaperListDescription | kPaperListCustom | kPaperListCommon | kPaperListLocal, papers)))
    return E_FAIL;
  std::vector<std::string> tooLong;
  EvaluateMacroOptions(*m_pManager, "@CM_PaperSize_LONGX", "", tooLong);
  std::erase_if(papers, [&](const std::string& paper) {
    return std::find(tooLong.begin(), tooLong.end(), paper) != tooLong.end();
  });
  if (const auto custom = std::find(papers.begin(), papers.end(), "SpecifySize"); custom != papers.end())
    papers.erase(custom);
  m_optionList.clear();
  for (const std::string& paper : papers) m_optionList.push_back(KeepText(paper));
  *options = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

HRESULT CFeature_wmPreviewPaperSize::GetOptionAttribute(LPCSTR option, LPCSTR name, DWORD* type, const void** value,
                                                        DWORD* size) {
  return GetPaperSizeOptionAttribute(m_pManager, option, name, type, value, size);
}

}  // namespace Qvpf
