// The covers' choice in the Add Covers dialog: switching from one cover, or
// from two covers on their own papers, to one paper for both gives the back
// cover the front cover's paper, silently, as part of the same change.
#pragma once

#include <memory>
#include <string>

#include "framework/constraints/cst_handler_override.h"
#include "ui/controls/combo_box.h"

namespace Qvpf {

class CCstHandler_CoverOptions : public CCstHandler_Override {
 public:
  CCstHandler_CoverOptions(ICstHandler* inner, IDataMgr* data) : CCstHandler_Override(inner), m_pData(data) {}

  bool CheckChangeDefault(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                          CWhyCstInfo& why) override;
  bool ResolveChange(DWORD_PTR context1, DWORD_PTR context2, const std::string& feature, const std::string& value,
                     CFinalSolutionsInfo& solutions) override;

  // "CoverOptions" goes from "FrontOnly" or "BothDifferent" to "Both".
  bool IsCoverChangeToBoth(const std::string& feature, const std::string& value);

 private:
  IDataMgr* m_pData;
};

class CComboBox_CoverOptions : public CComboBox {
 public:
  using CComboBox::CComboBox;

  // Binds the covers' setting through the handler above.
  bool Init(CToolTip* toolTip) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::unique_ptr<CCstHandler_CoverOptions> m_pHandler;
};

}  // namespace Qvpf
