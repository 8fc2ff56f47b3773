// A track bar for a number between the feature's limits: a page step is
// the feature's "*Frequency:", and the value never leaves the limits.
#pragma once

#include <memory>

#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

class CSliderCtrl : public CCtrlBase {
 public:
  using CCtrlBase::CCtrlBase;

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  LRESULT OnScroll(CMsgInfo* message) override;
  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  void UpdateEnableState() override;

  virtual LRESULT OnPositionChanged(CMsgInfo* message);
  virtual int PositionToValue(int position) const { return position; }
  virtual int ValueToPosition(int value) const { return value; }
  virtual LRESULT OnPageIncrease(CMsgInfo* message);
  virtual LRESULT OnPageDecrease(CMsgInfo* message);
  // The step from "*Frequency:"; unchanged without one.
  virtual void ReadFrequency();
  virtual int GetFrequency() const { return m_step; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  LRESULT StepBy(CMsgInfo* message, int step);

  int m_step = 1;
};

}  // namespace Qvpf
