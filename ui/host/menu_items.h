// A menu entry that lists the options of its setting, one item per option a
// person may see (hidden options take no id): the current one checked, the
// ones the constraints or the user's rights forbid in grey. Choosing an item
// selects its option through the constraint messages, then runs the
// option's "*Action:".
#pragma once

#include <string>

#include "ui/host/menu_entry.h"

namespace Qvpf {

class CMenuItems : public CMenuEntry {
 public:
  using CMenuEntry::CMenuEntry;
  using CMenuEntry::Init;
  using CMenuEntry::OnCommand;

  void Prepare() override;
  bool OnCommand(UINT id) override;
  void Init() override;
  // The option's display text as the control shows it.
  virtual std::u16string GetItemText(int index);
  virtual bool HasSeparatorAfter(int /*index*/) { return false; }
  // The shown option's position of a command id.
  virtual int IdToIndex(UINT id) const { return static_cast<int>(id) - GetFirstId(); }
};

}  // namespace Qvpf
