// Value boxes with an up-down control beside them (the layout's
// "SubResource" item): a click steps the value by one unit of the last
// shown digit and never leaves the feature's range.
#pragma once

#include <win/commctrl.h>

#include "ui/controls/edit_box.h"

namespace Qvpf {

// What both spin boxes share, over the value box they extend.
template <class Box>
class CSpinBuddy : public Box {
 public:
  using Box::Box;

  bool Init(CToolTip* toolTip) override;
  void RefreshState() override;
  bool IsControlWindow(HWND window) const override;
  bool HasResourceId(int id) const override;

  virtual int GetBuddyId() const { return m_buddyId; }

 protected:
  HWND Buddy() const { return m_buddyId == 0 ? nullptr : GetDlgItem(this->GetDlgHwnd(), m_buddyId); }
  void ReadBuddyId();
  void SetBuddyRange(int minimum, int maximum) const;

 private:
  int m_buddyId = 0;
};

class CSpinEditBox : public CSpinBuddy<CEditBox_Value> {
 public:
  CSpinEditBox(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);

  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  LRESULT OnSpin(CMsgInfo* message) override;
  LRESULT OnChange(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CSpinEditBox_Decimal : public CSpinBuddy<CEditBox_Decimal> {
 public:
  CSpinEditBox_Decimal(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name, WORD places, int scale,
                       int unitFlag);

  bool Validate() override;
  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  LRESULT OnSpin(CMsgInfo* message) override;
  // The display value one click of the notification leads to.
  virtual int ComputeSpinValue(const NMUPDOWN& notification);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
