// A list box over a pick-one feature: the options that are not hidden, the
// stored one selected; a pick goes through the constraint message and the
// page's refresh shows the stored option again. An owner-drawn list keeps
// an icon column on the left, where a warned option (state 4) shows the
// system's warning icon.
#pragma once

#include <memory>
#include <string>

#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CListBox : public CCtrlBase {
 public:
  CListBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT OnCommand(CMsgInfo* message) override;
  LRESULT OnDrawItem(DRAWITEMSTRUCT* item) override;
  void UpdateEnableState() override;
  void Update(BYTE flags, bool valueChanged) override;

  virtual LRESULT OnSelChange(CMsgInfo* message);
  virtual void SetItemTextColor(DRAWITEMSTRUCT* item);
  virtual void FillItemBackground(DRAWITEMSTRUCT* item);
  virtual void DrawStateIcon(DRAWITEMSTRUCT* item);
  virtual void DrawItemText(DRAWITEMSTRUCT* item);
  // The context's character height less 3, scaled from 96 dots per inch.
  virtual void ApplyItemHeight(HDC dc);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  int OptionOfItem(const DRAWITEMSTRUCT& item) const;

  // Shared by the system: never destroyed.
  HICON m_hWarningIcon = nullptr;
};

}  // namespace Qvpf
