// The option lists of the paper menu ("MN_SelectPaper"): the paper sizes,
// the custom size showing its width and length, and the user's forms after
// one separator; the trays, each followed by the paper the tray settings
// give it.
#pragma once

#include <string>

#include "ui/host/ctr_creator.h"
#include "ui/host/menu_items.h"

namespace Qvpf {

class CMenuItems_PaperSize : public CMenuItems {
 public:
  using CMenuEntry::Init;
  using CMenuEntry::OnCommand;
  using CMenuItems::CMenuItems;

  // "SpecifySize" opens its dialog and leaves the paper size alone; any
  // other item selects its size through the constraint messages.
  bool OnCommand(UINT id) override;
  // "SpecifySize" fills the two "%s" of its menu text with the custom width
  // and length in millimetres; other options show their display text whole.
  std::u16string GetItemText(int index) override;
  // Once, between the last of the description's sizes and a following
  // user's form.
  bool HasSeparatorAfter(int index) override;
  int IdToIndex(UINT id) const override;

  WORD GetSeparatorId() const { return m_separatorId; }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  // The option's "FormType"; false when it cannot be read.
  bool ReadFormType(int index, int32_t& formType) const;

  WORD m_separatorId = 0;
};

class CMenuItems_InputBin : public CMenuItems {
 public:
  using CMenuEntry::Init;
  using CMenuEntry::OnCommand;
  using CMenuItems::CMenuItems;

  // A tray shows "name - size, direction, type, colour" from its tray
  // settings; the automatic choices and the bypass tray their names alone.
  std::u16string GetItemText(int index) override;

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);
};

}  // namespace Qvpf
