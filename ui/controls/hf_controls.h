// The header/footer dialog's list of the items that can be printed: one
// row an item with its name, whether it prints and where; a double click
// switches the item on or off.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/list_box.h"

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

}  // namespace Qvpf
