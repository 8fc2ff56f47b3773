// The paper-size list of the advanced paper selection, which shows the
// custom size with its current width and length and opens the custom
// size's dialog without the constraint question whenever the rules allow
// it, and the line beside it that tells which paper is printed at what
// scale.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/combo_box.h"
#include "ui/controls/static_text.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

class CMsgInfo;

// The custom size's display name with its two "%s" filled, in every part of
// a multi-part name, by "CustomPageWidth" and "CustomPageLength" in whole
// millimetres (the settings are tenths); each part is cut at 260
// characters.
std::u16string FillCustomSizeName(CDataMgr& dataMgr, const std::u16string& name);

class CDspInfo_PaperSize : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;

  // "SpecifySize" reads with the current width and length; built anew at
  // every call, so a changed size shows at the next refill.
  const std::u16string& GetOptionDisplayName(int index) const override;

 private:
  mutable std::u16string m_customSizeLabel;
};

// Chooses "SpecifySize" at the box's selection without the constraint
// question when the rules let the paper size take it (kinds up to 3): the
// option's dialog opens at once and stores the size. False, with nothing
// done, for another option or a refused check.
bool ChooseCustomSizeDirectly(CComboBox& box, CMsgInfo* message);

class CComboBox_PaperSize : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Init(CToolTip* toolTip) override;
  LRESULT OnSelChange(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// "100%" or the layout's string 13501 (short form), or the paper names
// with the output paper and the zoom (long form, the MRQ language's).
class CStaticText_ZoomInfo_AdvancePaperSelection : public CStaticText {
 public:
  using CStaticText::CStaticText;

  LRESULT Refresh(CMsgInfo* message) override;
  LRESULT OnGetToolTipText(CMsgInfo* message) override;
  bool UseToolTip() override;

  const std::u16string& GetZoomText() const { return m_zoomText; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  std::u16string ShortZoomText();
  std::u16string LongZoomText();
  // N-up, or a booklet without N-up, decides the scale.
  bool IsLayoutInForce() const;

  std::u16string m_zoomText;
};

}  // namespace Qvpf
