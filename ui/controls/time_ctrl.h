// A date-time picker for a time of day: the feature's value carries the
// hour in bits 8 to 15 and the minute in bits 0 to 7.
#pragma once

#include <memory>

#include "ui/host/ctr_creator.h"
#include "ui/host/ctrl_base.h"

namespace Qvpf {

inline constexpr int TimeValue(int hour, int minute) { return (hour << 8) | minute; }

class CTimeCtrl : public CCtrlBase {
 public:
  using CCtrlBase::CCtrlBase;

  void RefreshFromSetting(CMsgInfo* message) override { Refresh(message); }
  void UpdateDisplay(BYTE flags, bool valueChanged) override;
  void UpdateEnableState() override;
  // The picker or the edit window inside it.
  bool IsControlWindow(HWND window) const override;
  LRESULT OnDateTimeNotify(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  HWND m_hInner = nullptr;
};

}  // namespace Qvpf
