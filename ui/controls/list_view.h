// The base of the pages' list views (custom forms, special pages): bound to
// a feature for its caption and state only, it answers the list's clicks
// and selection changes without doing anything; its subclasses fill and
// read the list.
#pragma once

#include <memory>
#include <string>

#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CListView : public CCtrlBase {
 public:
  CListView(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, int textId);
  ~CListView() override;

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT OnListClick(CMsgInfo* /*message*/) override { return 1; }
  LRESULT OnListDoubleClick(CMsgInfo* /*message*/) override { return 1; }
  LRESULT OnListSelectionChanged(CMsgInfo* /*message*/) override { return 1; }
  // A changed keyword or state; the options' states are the subclasses'.
  BYTE GetUpdateFlags() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
