// The watermark a job prints, chosen by name on the layout page: the
// summary box that shows the chosen name, the menu its button opens (the
// predefined and the user's watermarks, then New, Edit and Delete), the
// check that runs whenever the layout or the watermark-and-form page is
// shown, and the two page classes that run it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/edit_box.h"
#include "ui/host/disp_info.h"
#include "ui/host/dsp_base.h"
#include "ui/host/menu_action.h"
#include "ui/host/menu_items.h"

namespace Qvpf {

class CDataMgr;
class CWaterMarkList;

// The settings name a watermark that this user's list does not know: it
// is added as a user watermark (message 32), or cleared when the list is
// full. A chosen user watermark whose settings were changed elsewhere is
// saved or brought back, as the answer to message 31 says.
void CheckSelectedWatermark(CDataMgr& dataMgr, HWND owner);

// The editor's preview starts from the job's paper and orientation and the
// default colour mode.
void ResetWatermarkPreviewDefaults(CDataMgr& dataMgr);

// The watermarks by name: option 0 the feature's default (no watermark),
// then the predefined and the user's names; the selection follows "wmName".
class CDspInfo_WaterMarkList : public CDspInfo_Select {
 public:
  explicit CDspInfo_WaterMarkList(CDataMgr* dataMgr);

  bool BuildOptionList(std::vector<DspOption>& options) override;
  // The list follows watermarks added or deleted meanwhile; true when it
  // was rebuilt.
  bool ReadOptionStates() override { return RefreshOptionsIfChanged(); }
  // A name in neither list clears the watermark and selects option 0.
  bool ReadValue() override;
  bool StoreValue() override { return false; }
  // Writes the chosen watermark into the settings, then runs the
  // constraint check of "Watermark".
  bool Select(CCstMessageCreator* creator, int position) override;

 private:
  CWaterMarkList& m_list;
};

class CMenuItems_Watermark : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;
  void Prepare() override;
};

// Opens the editor for a new watermark; with the user list full, message
// 29 instead.
class CMenuAction_NewWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  using CMenuAction::OnCommand;
  bool OnCommand(UINT id) override;
  UINT GetState() override;
};

class CMenuAction_EditWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  using CMenuAction::OnCommand;
  bool OnCommand(UINT id) override;
};

// Asks (message 36) and deletes the chosen user watermark; grey while a
// predefined one is chosen.
class CMenuAction_DelWM : public CMenuAction {
 public:
  using CMenuAction::CMenuAction;
  using CMenuAction::OnCommand;
  bool OnCommand(UINT id) override;
  UINT GetState() override;
};

// The chosen watermark's name, or the default option's display name when
// none is chosen.
class CEditBox_WatermarkSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;

  LRESULT Refresh(CMsgInfo* message) override;
  std::string GetMenuName() const override;
};

class CTabLayoutWatermark : public CDspTab {
 public:
  using CDspTab::CDspTab;
  LRESULT OnSetActive(CMsgInfo& message) override;
};

class CTabWatermarkForm : public CDspTab {
 public:
  using CDspTab::CDspTab;
  LRESULT OnSetActive(CMsgInfo& message) override;
};

}  // namespace Qvpf
