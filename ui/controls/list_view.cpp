// The base of the pages' list views, which leaves filling and reading the
// list to its subclasses.
#include "ui/controls/list_view.h"

#include "ui/host/disp_info.h"

namespace Qvpf {

CListView::CListView(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, int textId)
    : CCtrlBase(info, dataMgr, dialog, std::move(name), textId) {}

CListView::~CListView() = default;

std::unique_ptr<CCtrlBase> CListView::Make(const CCtrlArgs& args) {
  return std::make_unique<CListView>(args.info, args.dataMgr, args.dialog, args.name, args.textId);
}

BYTE CListView::GetUpdateFlags() {
  BYTE flags = 0;
  if (ResetDspInfo()) flags |= kUpdateKeyword;
  if (GetDspInfo()->ReadState()) flags |= kUpdateState;
  return flags;
}

}  // namespace Qvpf
