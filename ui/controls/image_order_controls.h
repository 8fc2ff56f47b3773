// The order of the pages on a sheet. With two pages a sheet the two
// horizontal orders read as the model's own wording of left to right and
// right to left; every other case shows the description's names.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/combo_box.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

class CDspInfo_ImageOrder : public CDspInfo_Select {
 public:
  CDspInfo_ImageOrder(CDataMgr* dataMgr, std::u16string regularHorizontal2Up, std::u16string converseHorizontal2Up);

  const std::u16string& GetOptionDisplayName(int index) const override;
  // A change between two pages a sheet and any other count renames two
  // options, which the box takes as a change of its options.
  bool ReadOptionStates() override;

 private:
  bool IsTwoUp() const;

  bool m_twoUpShown = false;
  std::u16string m_regularHorizontal2Up;
  std::u16string m_converseHorizontal2Up;
};

class CComboBox_ImageOrder : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Init(CToolTip* toolTip) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CIconicComboBox_ImageOrder : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;

  bool Init(CToolTip* toolTip) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
