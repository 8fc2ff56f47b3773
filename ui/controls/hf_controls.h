// The header/footer dialog's controls: the list of the items that can be
// printed (one row an item with its name, whether it prints and where; a
// double click switches the item on or off) and the header's font, style
// and colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/controls/check_box.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/list_box.h"
#include "ui/host/disp_info.h"

namespace Qvpf {

class CListBox_HFPrintedItems : public CListBox {
 public:
  using CListBox::CListBox;

  LRESULT OnCommand(CMsgInfo* message) override;
  void DrawItemText(DRAWITEMSTRUCT* item) override;

  // The chosen item's "ToPrint" setting steps to its next option; true
  // when the setting changed.
  virtual bool OnItemActivate(CMsgInfo* message);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The header's font: the installed TrueType faces, then the printer's
// device fonts, each an option of its own name. The setting is a text, so
// an option is matched and stored by its name.
class CDspInfo_HFFont : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;

  bool BuildOptionList(std::vector<DspOption>& options) override;
  bool ReadValue() override;
  bool Select(CCstMessageCreator* creator, int position) override;

 private:
  // The stored face; an empty one becomes the model's default face.
  std::u16string CurrentFont();
};

class CComboBox_HFFont : public CComboBox {
 public:
  using CComboBox::CComboBox;

  bool Init(CToolTip* toolTip) override;
  std::u16string GetToolTipText() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

// The bold and italic boxes show their caption in the style they set.
class CCheckBox_HFFontBoldItalic : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  ~CCheckBox_HFFontBoldItalic() override;

  void RefreshFromSetting(CMsgInfo* message) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  HFONT m_hCaptionFont = nullptr;
};

// A swatch of each colour before its name; an unknown colour is black.
class CComboBox_HFFontColor : public CComboBox {
 public:
  using CComboBox::CComboBox;

  void DrawItemImage(DRAWITEMSTRUCT* item) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
