#include "ui/host/dsp_base.h"

#include <utility>

#include "framework/description/layout_handler.h"
#include "ui/host/data_mgr.h"
#include "ui/host/dsp_creator.h"

namespace Qvpf {

CDspBase::CDspBase(CSystemUIInfo* info, CDataMgr* dataMgr, bool editable, std::string name)
    : m_info(info), m_dataMgr(dataMgr), m_name(std::move(name)), m_editable(editable) {}

void CDspPropSheet::CreateSubPages() {
  m_startPage = 0;
  ILayoutHandler* layout = GetDataMgr() == nullptr ? nullptr : GetDataMgr()->GetLayoutHandler();
  LayoutNames names;
  if (layout == nullptr || !layout->EnumDescendants(GetName(), names, false)) return;
  const CDspCreator creator;
  for (const auto& name : names) {
    if (auto page = creator.CreateSubPage(GetUIInfo(), GetDataMgr(), IsEditable(), name))
      m_subPages.push_back(std::move(page));
  }
}

}  // namespace Qvpf
