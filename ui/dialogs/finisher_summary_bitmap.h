// The two pictures of the finished output beside the finishing summary:
// the first shows folding, Z-folding, booklets, staples or, without any
// finishing, collation; the second shows the punched holes. Each is chosen
// anew from the settings whenever the picture is drawn, and both repaint at
// every refresh of the page.
#pragma once

#include <memory>

#include "ui/controls/bitmap_ctrl.h"

namespace Qvpf {

class IDataMgr;

// The picture ids, 0 when no picture applies; `mixedSize` is whether
// mixed-size printing is active.
DWORD SelectFinisherPictureA(IDataMgr& data, bool mixedSize);
DWORD SelectFinisherPictureB(IDataMgr& data, bool mixedSize);

class CBitmapCtrl_FinisherSummaryA : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  bool NeedsRepaint(BYTE /*flags*/, bool /*valueChanged*/) override { return true; }
  DWORD SelectBitmap() override;

  bool IsMixedSize() const { return m_mixedSize; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  bool m_mixedSize = false;
};

class CBitmapCtrl_FinisherSummaryB : public CBitmapCtrl_FinisherSummaryA {
 public:
  using CBitmapCtrl_FinisherSummaryA::CBitmapCtrl_FinisherSummaryA;

  DWORD SelectBitmap() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
