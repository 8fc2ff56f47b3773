// The density dialog's picture and boxes: three rows (low, middle, high) of
// seven cells for the levels -3 to +3, filled in the target colour's shade
// up to each row's level; the density, lightness, contrast and saturation
// spin boxes, whose out-of-range message names only their caption's first
// line; and the colour-correction choice, shown but locked in the general
// graphics mode.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "ui/controls/bitmap_ctrl.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/spin_edit_box.h"

namespace Qvpf {

class CBitmapCtrl_Indicator : public CBitmapCtrl {
 public:
  static constexpr int kRows = 3;
  static constexpr int kColumns = 7;

  using CBitmapCtrl::CBitmapCtrl;

  // Builds the picture and the cell table once, then refreshes; later calls
  // return at once.
  void RefreshFromSetting(CMsgInfo* message) override;
  // Paints the target colour's three levels into the picture.
  LRESULT Refresh(CMsgInfo* message) override;
  // Copies the picture to the window.
  LRESULT OnPaint() override;

  const std::array<RECT, kRows * kColumns>& GetCells() const { return m_cells; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool Build();

  std::array<RECT, kRows * kColumns> m_cells{};
  bool m_built = false;
  CMemoryBitmap m_picture;
};

class CSpinEditBox_Density : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;

  // Message 01 with the caption's first line, without leading blanks.
  void ShowInputWarning() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CComboBox_RGBColorCorrection : public CComboBox {
 public:
  using CComboBox::CComboBox;

  void RefreshState() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
