// The installable-options dialog's controls: the two-column list of the
// printer's installable options with their current values (a double-click
// steps one to its next option), the driver's name, and the button that
// restores the options' defaults. A change by hand clears the stored
// network address, so that the next read-back starts afresh.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/button.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/list_box.h"
#include "ui/controls/static_text.h"

namespace Qvpf {

class CListBox_OptionList : public CListBox {
 public:
  using CListBox::CListBox;

  void RefreshState() override;
  LRESULT OnCommand(CMsgInfo* message) override;
  void Update(BYTE flags, bool valueChanged) override;
  // The option's name on the left half, the current value of the feature
  // it names on the right.
  void DrawItemText(DRAWITEMSTRUCT* item) override;
  // Steps the selected option's feature to its next selectable option
  // through the constraint message; 1 when nothing changed.
  virtual LRESULT OnItemActivate(CMsgInfo* message);

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  int m_rowHeight = 0;
};

class CStaticText_ProductName : public CStaticText {
 public:
  using CStaticText::CStaticText;
  // The printer's driver name; the text stays when the printer cannot be read.
  LRESULT Refresh(CMsgInfo* message) override;
};

// One installable option chosen by hand: the stored network address is
// cleared first, and the title follows every update.
class CComboBox_SettingsToChange : public CComboBox {
 public:
  using CComboBox::CComboBox;

  LRESULT OnCommand(CMsgInfo* message) override;
  void Update(BYTE flags, bool valueChanged) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

class CButton_DefaultOptions : public CButton {
 public:
  using CButton::CButton;
  // The page's defaults, the creep sizes' defaults and the changes the
  // opening rules force.
  LRESULT ApplyDefaults() override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
